/*
 * Holds the helpers every radar adapter shares: SHA-256 hex fingerprints and row ids, file stamps
 * read with lstat, redacted and shortened row text, and the bookkeeping of a run against the
 * index. An adapter computes a fingerprint and asks skipIfUnchanged whether the index's last run
 * for that adapter and root had the same one. If not, it builds its rows and hands them to record,
 * which replaces the root's rows whole. folderRefusal and recordFolderRefusal end a run early for
 * a folder that is missing, linked or unreadable.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/history/records/user_characters.h"
#include "qevkit/radar/adapters/radar_adapter.h"

namespace qevkit {

namespace RadarFingerprint {

// Each part is followed by 0x1F, so ["ab","c"] and ["a","bc"] hash differently.
std::string of(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        joined += part;
        joined += '\x1f';
    }
    return sha256Hex(joined);
}

}  // namespace RadarFingerprint

namespace RadarAdapterSupport {

std::string projection(std::string_view text, std::size_t limit, const std::string& home) {
    // The home prefix is redacted before secrets. The cut to limit characters comes last, so
    // redaction sees the whole text.
    return history::UserCharacters::prefix(IvuRedaction::redactSecrets(IvuRedaction::redactHomePrefix(text, home)),
                                           limit);
}

std::string digest(std::string_view bytes) { return sha256Hex(bytes); }

// The id depends only on adapter and pointer, so a row keeps its id across runs while its content
// changes.
std::string rowID(std::string_view adapter, std::string_view pointer) {
    std::string text;
    text.reserve(adapter.size() + pointer.size() + 5);
    text.append(adapter).append("|").append(pointer).append("|row");
    return sha256Hex(text);
}

std::optional<std::string> stamp(const std::string& path) {
    struct stat status {};
    // lstat describes the path itself, so a symlink's own size and time are used. Any change in
    // size or in nanosecond modification time changes the stamp, and a path that cannot be statted
    // has none.
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return std::to_string(status.st_size) + "|" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

std::optional<TimePoint> modified(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    // Seconds and nanoseconds are added before conversion to the clock's duration, which drops
    // precision finer than its tick.
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{status.st_mtim.tv_sec} +
                                                                     std::chrono::nanoseconds{status.st_mtim.tv_nsec})};
}

std::optional<RadarIngestOutcome> folderRefusal(const std::string& folder, const ProjectDiscovery& fs,
                                                const std::string& home) {
    const std::string shown = IvuRedaction::redactHomePrefix(folder, home);
    // A missing folder is no store. A directory is read only when access grants read permission. A
    // symlink is refused, and any other kind is unreadable. The detail shown hides the home
    // prefix.
    switch (fs.kind(folder)) {
        case ProjectDiscovery::EntryKind::missing: return RadarIngestOutcome::noStore();
        case ProjectDiscovery::EntryKind::directory:
            if (::access(folder.c_str(), R_OK) == 0) return std::nullopt;
            return RadarIngestOutcome::unreadable(shown);
        case ProjectDiscovery::EntryKind::symlink: return RadarIngestOutcome::refused(shown);
        case ProjectDiscovery::EntryKind::other:
        case ProjectDiscovery::EntryKind::unreadable: return RadarIngestOutcome::unreadable(shown);
    }
    return RadarIngestOutcome::unreadable(shown);
}

std::optional<RadarIngestReport> skipIfUnchanged(const std::string& adapter, const std::string& rootID,
                                                 const std::optional<std::string>& fingerprint,
                                                 const RadarIndex& index) {
    if (!fingerprint) return std::nullopt;
    const auto last = index.lastRun(adapter, rootID);
    // No fingerprint, no stored one, or a different one lets the run go ahead; a run without a
    // fingerprint is therefore never skipped.
    if (!last || !last->fingerprint || *last->fingerprint != *fingerprint) return std::nullopt;
    // The skipped report repeats the last run's row count and is marked skipped. A stored
    // "no_store" stays no store, and every other stored outcome is reported as read.
    return RadarIngestReport{adapter, rootID,
                             last->outcome == "no_store" ? RadarIngestOutcome::noStore() : RadarIngestOutcome::read(),
                             last->rows, true};
}

RadarIngestReport record(const std::string& adapter, const std::string& rootID, const std::vector<RadarRow>& rows,
                         const RadarIngestOutcome& outcome, RadarIndex& index, TimePoint now,
                         const std::optional<std::string>& fingerprint) {
    index.replaceRows(adapter, rootID, rows, outcome, now, fingerprint);
    return RadarIngestReport{adapter, rootID, outcome, static_cast<long long>(rows.size()), false};
}

RadarIngestReport recordFolderRefusal(const std::string& adapter, const std::string& rootID,
                                      const RadarIngestOutcome& refusal, RadarIndex& index, TimePoint now) {
    // Only a missing folder gets a fingerprint, a constant one, so a folder that stays missing is
    // skipped after its first run. Refused and unreadable folders are recorded with no rows on
    // every run.
    if (refusal.kind != RadarIngestOutcome::Kind::noStore) return record(adapter, rootID, {}, refusal, index, now, {});
    const std::string fingerprint = RadarFingerprint::of({"no_store"});
    if (auto skipped = skipIfUnchanged(adapter, rootID, fingerprint, index)) return *skipped;
    return record(adapter, rootID, {}, refusal, index, now, fingerprint);
}

std::string utf8(std::string_view bytes) { return repairedUtf8(bytes); }

}  // namespace RadarAdapterSupport

}  // namespace qevkit
