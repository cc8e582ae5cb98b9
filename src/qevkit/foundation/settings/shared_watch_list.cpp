/*
 * Keeps the shared list of watched roots, a versioned JSON object whose "roots" array of strings
 * is stored normalised, sorted and free of duplicates. readingOf() maps each file state to a
 * reading, with a reason for any failure. Writers take the lock file beside the list. saveLocked()
 * then re-reads the file, refuses one that is unreadable, and writes only when the bytes or the
 * file's mode would change. add() reads under that same lock, so two programs adding at once both
 * keep their roots; load() gives the list or none.
 */
#include "qevkit/foundation/settings/shared_watch_list.h"

#include <sys/stat.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/file_lock.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_json.h"

namespace qevkit {

namespace {

using json = nlohmann::json;
using Kind = QevSafeRead::Outcome::Kind;

// Read and written by its owner alone, as our writes leave it.
bool isPrivateFile(const std::string& path) {
    // lstat does not follow a final link, so a link to a private file fails the check. All mode
    // bits, including setuid, setgid and sticky, must be exactly 0600.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0600;
}

}  // namespace

SharedWatchList::SharedWatchList(std::string path, std::string home) : path_(std::move(path)), home_(std::move(home)) {}

SharedWatchList SharedWatchList::inSupportFolder(const std::string& supportFolder, const std::string& home) {
    return SharedWatchList(supportFolder + "/" + fileName, home);
}

SharedWatchList::Reading SharedWatchList::read() const {
    return readingOf(QevSafeRead::regularFileOutcome(path_, maxBytes));
}

SharedWatchList::Reading SharedWatchList::readingOf(const QevSafeRead::Outcome& outcome) const {
    const L10n& l10n = L10n::shared();
    // Each non-data file state returns here with its own localised reason, with the error number
    // or the byte cap passed into the text.
    switch (outcome.kind) {
        case Kind::absent: return Reading::absent();
        case Kind::unreadable:
            return Reading::unreadable(
                l10n.t("qev.settings.watchList.unreadable.cannotRead", {{"errno", std::to_string(outcome.error)}}));
        case Kind::notARegularFile: return Reading::unreadable(l10n.t("qev.settings.watchList.unreadable.notRegular"));
        case Kind::tooLarge:
            return Reading::unreadable(
                l10n.t("qev.settings.watchList.unreadable.tooLarge", {{"bytes", std::to_string(maxBytes)}}));
        case Kind::data: break;
    }

    // These three reasons are fixed English: the sibling tools report the
    // same words.
    const std::optional<json> parsed = SharedJson::parse(outcome.bytes);
    if (!parsed || !parsed->is_object()) return Reading::unreadable("not a JSON object");
    const auto version = parsed->find("version");
    if (version == parsed->end() || !SharedJson::isNumberEqualTo(*version, SharedWatchList::version)) {
        const std::string found = version == parsed->end() ? "missing" : SharedJson::describe(*version);
        // A version of 2 gives "version 2, expected 1"; a missing one gives "version missing,
        // expected 1".
        return Reading::unreadable("version " + found + ", expected 1");
    }
    const auto roots = parsed->find("roots");
    if (roots == parsed->end() || !roots->is_array()) return Reading::unreadable("no roots list");
    std::vector<std::string> list;
    for (const json& entry : *roots) {
        // A single non-string entry makes the whole file unreadable, with the same reason as a
        // missing list; the entry is not skipped.
        if (!entry.is_string()) return Reading::unreadable("no roots list");
        list.push_back(entry.get<std::string>());
    }
    // Roots are normalised on read as well, so a hand-edited file still yields the sorted,
    // deduplicated form.
    return Reading::ofRoots(normalised(list, home_));
}

std::optional<std::vector<std::string>> SharedWatchList::load() const {
    Reading reading = read();
    if (reading.kind != Reading::Kind::roots) return std::nullopt;
    return std::move(reading.roots);
}

std::expected<UniqueFd, SharedWatchList::WriteError> SharedWatchList::lock() const {
    auto held = FileLock::beside(path_);
    if (!held) return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(held.error())});
    return std::move(*held);
}

SharedWatchList::WriteResult SharedWatchList::save(const std::vector<std::string>& roots) const {
    // held lives until save returns, so it covers both the read and the write in saveLocked().
    auto held = lock();
    if (!held) return std::unexpected(held.error());
    return saveLocked(roots);
}

SharedWatchList::WriteResult SharedWatchList::saveLocked(const std::vector<std::string>& roots) const {
    // The raw outcome is kept alongside the reading so its bytes can be compared with the new text
    // below.
    const QevSafeRead::Outcome outcome = QevSafeRead::regularFileOutcome(path_, maxBytes);
    const Reading current = readingOf(outcome);
    if (current.kind == Reading::Kind::unreadable) {
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, current.reason});
    }
    // Roots {"b","a","a"} are stored as ["a","b"].
    const json object{{"version", version}, {"roots", normalised(roots, home_)}};
    auto bytes = SharedJson::prettySorted(object);
    if (!bytes) return std::unexpected(WriteError{WriteError::Kind::io, bytes.error()});
    // Every start publishes the list, most often unchanged: a private file
    // holding these very bytes is left as it is, without the wait for the
    // disk a replace costs.
    if (outcome.isData() && outcome.bytes == *bytes && isPrivateFile(path_)) return {};
    if (auto written = OnboardingFileIO::writePrivately(*bytes, path_); !written) {
        return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(written.error())});
    }
    return {};
}

SharedWatchList::WriteResult SharedWatchList::add(const std::string& root) const {
    auto held = lock();
    if (!held) return std::unexpected(held.error());
    // Read under the lock: another writer's list is the one added to.
    const Reading current = read();
    switch (current.kind) {
        case Reading::Kind::unreadable:
            return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, current.reason});
        // Unlike a failed read, an absent file is not an error: it starts a list that holds just
        // this root.
        case Reading::Kind::absent: return saveLocked({root});
        case Reading::Kind::roots: break;
    }
    std::vector<std::string> candidate = current.roots;
    candidate.push_back(root);
    // Normalising after the append collapses a root that is already listed, so the equality check
    // below skips the write.
    candidate = normalised(candidate, home_);
    if (candidate == current.roots) return {};
    return saveLocked(candidate);
}

// Standardises each root lexically against home, keeps relative parent steps as written and turns
// a root with nothing left into ".". It then sorts the list and drops repeats, so input order
// never matters: ["b","a","b"] becomes ["a","b"].
std::vector<std::string> SharedWatchList::normalised(const std::vector<std::string>& roots, const std::string& home) {
    std::vector<std::string> out;
    out.reserve(roots.size());
    for (const std::string& root : roots) {
        // A "." root stays "."; only an empty entry is dropped.
        std::string path =
            LexicalPath::standardize(root, {.home = home,
                                            .relativeParents = LexicalPath::RelativeParents::keptAsWritten,
                                            .nothingLeft = LexicalPath::NothingLeft::dot});
        if (!path.empty()) out.push_back(std::move(path));
    }
    // std::unique removes only adjacent repeats, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace qevkit
