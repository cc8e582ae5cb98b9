/*
 * Loads and saves settings.json through the JSON form of IvuSettings and describes the file's
 * entry on disk. load tells a missing file (fresh) apart from one that cannot be read, parsed or
 * decoded (unreadable); both give defaults. Two signatures compare equal only when device, inode,
 * size and modification time all match.
 */
#include "ivukit/voice/settings/ivu_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

std::pair<IvuSettings, IvuSettingsStore::Outcome> IvuSettingsStore::load() const {
    const qevkit::QevSafeRead::Outcome read = qevkit::QevSafeRead::regularFileOutcome(file_, kMaxBytes);
    // Only an absent file is fresh; any other read result that carries no data is unreadable.
    if (read.kind == qevkit::QevSafeRead::Outcome::Kind::absent) return {IvuSettings{}, Outcome::fresh};
    if (!read.isData()) return {IvuSettings{}, Outcome::unreadable};
    const nlohmann::json value = qevkit::BoundedJson::parse(read.bytes);
    if (value.is_discarded()) return {IvuSettings{}, Outcome::unreadable};
    std::optional<IvuSettings> settings = IvuSettings::decode(value);
    if (!settings) return {IvuSettings{}, Outcome::unreadable};
    return {std::move(*settings), Outcome::loaded};
}

std::optional<std::string> IvuSettingsStore::save(const IvuSettings& settings) const {
    // Indented by two, with invalid UTF-8 replaced rather than thrown, and ended by a newline.
    const std::string text = settings.encode().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const auto written = qevkit::OnboardingFileIO::writePrivately(text, file_);
    if (written) return std::nullopt;
    return qevkit::PrivateWriteReason::of(written.error());
}

// None when the entry cannot be stat'ed, which includes a missing file.
std::optional<IvuSettingsStore::Signature> IvuSettingsStore::signature() const {
    struct stat st {};
    // The entry itself: a link in the file's place gives the link's status.
    if (::fstatat(AT_FDCWD, file_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return Signature{static_cast<std::int64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace ivukit
