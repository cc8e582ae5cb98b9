/*
 * Reads and writes the shared language file, a versioned JSON object whose "language" member is a
 * locale raw value or "system". read() runs a fixed chain of checks (file state, JSON object,
 * version, string language, known tag) and stops at the first failure with a localised reason.
 * save() reads first and refuses to overwrite a file that read() judges unreadable.
 * explicitChoice() and resolvedLocale() are built on read(), so each call reads the file afresh.
 */
#include "qevkit/foundation/settings/shared_language.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_json.h"

namespace qevkit {

namespace {
constexpr const char* kSystem = "system";
}  // namespace

SharedLanguage::SharedLanguage(std::string path) : path_(std::move(path)) {}

SharedLanguage SharedLanguage::inSupportFolder(const std::string& supportFolder) {
    return SharedLanguage(supportFolder + "/" + fileName);
}

SharedLanguage::Reading SharedLanguage::read() const {
    const QevSafeRead::Outcome outcome = QevSafeRead::regularFileOutcome(path_, maxBytes);
    const L10n& l10n = L10n::shared();
    if (outcome.kind == QevSafeRead::Outcome::Kind::absent) return Reading::absent();
    // Every outcome other than absent or data, such as too large, not a regular file or a read
    // error, gets the same cannot-read reason.
    if (!outcome.isData()) return Reading::unreadable(l10n.t("qev.language.unreadable.cannotRead"));

    const std::optional<nlohmann::json> parsed = SharedJson::parse(outcome.bytes);
    if (!parsed || !parsed->is_object()) return Reading::unreadable(l10n.t("qev.language.unreadable.notObject"));

    const auto stamped = parsed->find("version");
    if (stamped == parsed->end() || !SharedJson::isNumberEqualTo(*stamped, version)) {
        // A missing version is named by L10n::missingArgument, and a wrong one by its described
        // value, for example "2" against the expected 1.
        const std::string found =
            stamped == parsed->end() ? std::string(L10n::missingArgument) : SharedJson::describe(*stamped);
        return Reading::unreadable(
            l10n.t("qev.language.unreadable.version", {{"found", found}, {"expected", std::to_string(version)}}));
    }

    const auto language = parsed->find("language");
    if (language == parsed->end() || !language->is_string()) {
        return Reading::unreadable(l10n.t("qev.language.unreadable.noLanguage"));
    }
    const std::string& tag = language->get_ref<const std::string&>();
    // "system" is checked before the tag is tried as a locale raw value.
    if (tag == kSystem) return Reading::matchesThisMac();
    if (auto locale = fromRawValue<AppLocale>(tag)) return Reading::ofLanguage(*locale);
    return Reading::unreadable(l10n.t("qev.language.unreadable.unknownTag", {{"tag", tag}}));
}

std::expected<void, SharedLanguage::WriteError> SharedLanguage::save(std::optional<AppLocale> locale) const {
    // An absent file counts as writable, so the first save creates it; an unreadable file's reason
    // is passed back unchanged in the WriteError.
    const Reading current = read();
    if (current.kind == Reading::Kind::unreadable) {
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, current.reason});
    }
    // Only version and language are written, so any other members of the old file are dropped.
    const nlohmann::json object{{"version", version}, {"language", locale ? std::string(rawValue(*locale)) : kSystem}};
    auto bytes = SharedJson::prettySorted(object);
    if (!bytes) return std::unexpected(WriteError{WriteError::Kind::io, bytes.error()});
    if (auto written = OnboardingFileIO::writePrivately(*bytes, path_); !written) {
        return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(written.error())});
    }
    return {};
}

std::optional<AppLocale> SharedLanguage::explicitChoice() const {
    const Reading reading = read();
    // "system", an absent file and an unreadable file all give none.
    if (reading.kind == Reading::Kind::language) return reading.locale;
    return std::nullopt;
}

AppLocale SharedLanguage::resolvedLocale(const std::vector<std::string>& preferred) const {
    return AppLocales::resolve(explicitChoice(), preferred);
}

}  // namespace qevkit
