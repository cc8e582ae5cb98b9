/*
 * Housekeeping for a .qev folder. Each target folder is first opened by a walk below a root that
 * refuses links, and every later stat, listing, rename and create then goes through that folder's
 * descriptor with the *at calls. rotateLog shifts numbered copies of the log and makes a fresh
 * empty one. archiveStaleFindings moves old .json records into an archive subfolder, sparing the
 * names retainedRecords picks. runOnce derives the root from the .qev path and rotates before
 * archiving, and eventBusHook wraps runOnce with a shared clock.
 */
#include "qevkit/review/hygiene/qev_operational_hygiene.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "qevkit/foundation/core/file_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace qevkit::QevOperationalHygiene {

namespace {

constexpr const char* kArchiveName = "archive";

// `folder` below `root`: every component between them must be a real
// folder, never a link, whoever made it; the walk itself refuses links too.
std::optional<UniqueFd> openBelow(const std::string& root, const std::string& folder) {
    // Both paths are split lexically; folder must start with all of root's components and be
    // strictly deeper. With root /a/b, /a/b/.qev/logs passes, while /a/b itself and /a/bc return
    // nullopt.
    const auto rootParts = LexicalPath::absoluteComponents(root);
    const auto parts = LexicalPath::absoluteComponents(folder);
    if (parts.size() <= rootParts.size() || !std::equal(rootParts.begin(), rootParts.end(), parts.begin()))
        return std::nullopt;
    // The walk starts at root itself, which is not checked; only the components added below it are
    // lstat'ed.
    std::string path = LexicalPath::joinAbsolute(rootParts);
    for (std::size_t i = rootParts.size(); i < parts.size(); ++i) {
        // Avoids a double slash when the root is "/".
        path += (path == "/" ? "" : "/") + parts[i];
        struct stat st {};
        // lstat does not follow a final link, so a link to a folder fails S_ISDIR and ends the
        // walk, and so does a missing component.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    }
    // The lstat walk only checks the path; the descriptor returned here is what every later step
    // uses.
    auto fd = OnboardingFileIO::openFolder(folder, root, false);
    if (!fd) return std::nullopt;
    return std::move(*fd);
}

std::optional<struct stat> entryStat(int folderFd, const std::string& name) {
    struct stat st {};
    // With AT_SYMLINK_NOFOLLOW a link entry is described itself, so callers see S_ISLNK rather
    // than the target's type; any failure, including a missing name, gives nullopt.
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st;
}

// A dangling link still counts as existing, because the link itself is stat'ed.
bool exists(int folderFd, const std::string& name) { return entryStat(folderFd, name).has_value(); }

TimePoint modified(const struct stat& st) { return timePointOf(st.st_mtim); }

// Opens "." again rather than handing folderFd to fdopendir, because closedir closes the
// descriptor it was given; the caller's descriptor stays open. Any failure gives an empty list.
std::vector<std::string> entryNames(int folderFd) {
    std::vector<std::string> names;
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return names;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    // Names come in readdir order, unsorted, without "." and "..".
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// A fresh empty log, never over one that is there.
void createEmptyLog(int folderFd, const std::string& name) {
    // O_EXCL makes this a no-op when anything, even a link, already holds the name. A failed open
    // is ignored, and the umask further reduces the mode.
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
}

void rotateIn(int folderFd, const std::string& name, std::uint64_t maxBytes, int maxRotated) {
    // A maxRotated of zero or less is treated as one slot, so the log can still move to .1.
    const int slots = std::max(maxRotated, 1);
    auto rotated = [&](int n) { return name + "." + std::to_string(n); };

    const auto log = entryStat(folderFd, name);
    if (!log) {
        // Moved to .1 by a pass that stopped before making the fresh log.
        if (exists(folderFd, rotated(1))) createEmptyLog(folderFd, name);
        return;
    }
    // Only a regular file of at least maxBytes rotates. With maxBytes 1'000'000, a 999'999-byte
    // log stays and a 1'000'000-byte log rotates; a link or folder at the name is left alone.
    if (!S_ISREG(log->st_mode) || static_cast<std::uint64_t>(log->st_size) < maxBytes) return;

    // Shift only up to the first free number, so that a pass interrupted
    // between two moves leaves a gap the next pass fills, never a file that
    // a later move would overwrite.
    int free = slots;
    // Finds the lowest free number. When all slots are taken, free stays at slots, so with 3 slots
    // .2 is renamed onto .3 and the old .3 is replaced.
    for (int n = 1; n <= slots; ++n) {
        if (!exists(folderFd, rotated(n))) {
            free = n;
            break;
        }
    }
    for (int n = free - 1; n >= 1; --n) {
        // Moves run from the highest number down, so each target is free, or is the oldest slot,
        // when it is written. A failed rename ends the pass with the live log untouched.
        if (::renameat(folderFd, rotated(n).c_str(), folderFd, rotated(n + 1).c_str()) != 0) return;
    }
    // When this move fails the live log stays as it is: nothing is made over it.
    if (::renameat(folderFd, name.c_str(), folderFd, rotated(1).c_str()) != 0) return;
    // If this create fails, .1 exists while the log does not; the missing-log branch above makes
    // the log on the next pass.
    createEmptyLog(folderFd, name);
}

// Needs at least one character before the suffix, so ".json" alone is not a record name.
bool isJsonName(const std::string& name) { return name.size() > 5 && name.ends_with(".json"); }

// Picks at most two names to spare: the newest parseable qev_*.json and the newest parseable one
// with a complete panel that is not a seed. Both can be the same file.
std::set<std::string> retainedRecords(int folderFd, const std::string& folder, const std::vector<std::string>& names,
                                      TimePoint now) {
    struct Candidate {
        std::string name;
        TimePoint modified;
    };
    std::vector<Candidate> candidates;
    for (const auto& name : names) {
        if (!name.starts_with("qev_") || !isJsonName(name)) continue;
        if (const auto st = entryStat(folderFd, name)) candidates.push_back({name, modified(*st)});
    }
    // Newest modification time first, with ties broken by name descending, so equal times give the
    // same order on every run.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.name > b.name;
    });

    // Every candidate is parsed against the same fixed instant, now.
    const ManualClock clock(now);
    std::set<std::string> kept;
    bool haveNewest = false;
    bool haveComplete = false;
    for (const auto& candidate : candidates) {
        // Reads go through the folder descriptor under the record byte cap. Anything the read does
        // not return as data, or that parseReview rejects, is skipped and can never be the kept
        // newest.
        const auto read = QevSafeRead::regularFileOutcomeInFolder(folderFd, candidate.name, QevService::kRecordByteCap);
        if (!read.isData()) continue;
        const auto review = QevService::parseReview(read.bytes, folder + "/" + candidate.name, {}, clock);
        if (!review) continue;
        if (!haveNewest) {
            kept.insert(candidate.name);
            haveNewest = true;
        }
        if (!haveComplete && review->panelComplete && !review->isSeed()) {
            kept.insert(candidate.name);
            haveComplete = true;
        }
        // Stops once both picks are made, so older records are not read.
        if (haveNewest && haveComplete) break;
    }
    return kept;
}

}  // namespace

void rotateLog(const std::string& root, const std::string& folder, const std::string& logFileName,
               std::uint64_t maxBytes, int maxRotated) {
    // An empty name or a name with a slash is refused, so the log always lies directly in the
    // walked folder.
    if (logFileName.empty() || logFileName.find('/') != std::string::npos) return;
    const auto fd = openBelow(root, folder);
    if (!fd) return;
    rotateIn(fd->get(), logFileName, maxBytes, maxRotated);
}

int archiveStaleFindings(const std::string& root, const std::string& folder, int archiveAgeDays, TimePoint now,
                         bool retainNewestRecord) {
    const auto fd = openBelow(root, folder);
    if (!fd) return 0;
    // archiveAgeDays is widened to 64 bits before it is multiplied by 86'400. With 30 days the
    // cutoff is now minus 2'592'000 seconds, and a file modified exactly at the cutoff is not
    // stale.
    const TimePoint cutoff = now - std::chrono::seconds(static_cast<std::int64_t>(archiveAgeDays) * 86'400);
    const auto names = entryNames(fd->get());

    auto isStale = [&](const std::string& name) {
        const auto st = entryStat(fd->get(), name);
        return st && !S_ISDIR(st->st_mode) && modified(*st) < cutoff;
    };
    // When no .json entry is stale, the pass returns before it parses any record or makes the
    // archive folder.
    if (std::none_of(names.begin(), names.end(), [&](const auto& n) { return isJsonName(n) && isStale(n); })) return 0;

    // Retained names are chosen from all qev_*.json records, stale or not, so a newest record that
    // is itself stale stays.
    const auto kept = retainNewestRecord ? retainedRecords(fd->get(), folder, names, now) : std::set<std::string>{};
    std::optional<UniqueFd> archive;
    int moved = 0;
    for (const auto& name : names) {
        // isStale rejects only folders, so a link with a .json name is moved as an entry, without
        // following it.
        if (!isJsonName(name) || kept.contains(name) || !isStale(name)) continue;
        if (!archive) {
            // Made when first needed; a link or a file in its place ends the pass.
            if (!exists(fd->get(), kArchiveName)) ::mkdirat(fd->get(), kArchiveName, 0777);
            const auto st = entryStat(fd->get(), kArchiveName);
            if (!st || !S_ISDIR(st->st_mode)) return moved;
            // O_NOFOLLOW also refuses the name if it became a link after the stat; the pass then
            // ends with the count so far.
            UniqueFd opened(::openat(fd->get(), kArchiveName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!opened) return moved;
            archive = std::move(opened);
        }
        // One atomic move: the record is in the findings folder or in the
        // archive, never in neither.
        if (::renameat(fd->get(), name.c_str(), archive->get(), name.c_str()) == 0) ++moved;
    }
    // Renames that fail are skipped and not counted.
    return moved;
}

void runOnce(const std::string& qevRoot, const Clock& clock) {
    // qevRoot is split lexically, and an empty result ends the pass. The walk's root is qevRoot
    // without its last component: /repo/.qev gives root /repo and folders /repo/.qev/logs and
    // /repo/.qev/findings.
    const auto parts = LexicalPath::absoluteComponents(qevRoot);
    if (parts.empty()) return;
    const std::string qev = LexicalPath::joinAbsolute(parts);
    const std::string root = LexicalPath::joinAbsolute(std::vector<std::string>(parts.begin(), parts.end() - 1));
    rotateLog(root, qev + "/logs", "qev.log", logMaxBytes, logMaxRotated);
    // Here archiving always spares the newest and the newest complete records; its count is
    // discarded.
    archiveStaleFindings(root, qev + "/findings", findingsArchiveAgeDays, clock.now(), true);
}

std::function<void(const std::string&)> eventBusHook(std::shared_ptr<const Clock> clock) {
    // The lambda holds its own copy of the shared_ptr, which keeps the clock alive as long as the
    // hook, and it reads now() afresh on every pass.
    return [clock](const std::string& qevFolder) { runOnce(qevFolder, *clock); };
}

}  // namespace qevkit::QevOperationalHygiene
