/*
 * Reads and updates the lane bus mailbox on disk. Lanes come from the folders under the root.
 * Unread messages are each lane's .md files not listed in its seen marks, parsed through a memo
 * keyed by full path. Marking done moves a file into the lane's done folder without replacing
 * anything, then records it as seen. The broadcast lane instead uses this application's own
 * read-marks file in the support folder. Every folder is opened by descriptor relative to its
 * parent, and two mutexes guard the shared state: one for the parse memo and one for the broadcast
 * marks file.
 */
#include "qevkit/lanes/bus/lane_bus_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/no_replace_move.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/lanes/bus/lane_names.h"

namespace qevkit {

namespace {

// Folders are opened without following a final link, and O_DIRECTORY makes anything that is not a
// folder fail to open.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr const char* kDoneFolder = "done";

std::unexpected<OnboardingFileIO::Failure> failure(OnboardingFileIO::Failure::Kind kind, int error) {
    return std::unexpected(OnboardingFileIO::Failure{kind, error});
}

// One folder entry as listed: its name, and whether it is a folder or a link, never both.
struct Entry {
    std::string name;
    bool folder = false;
    bool link = false;
};

// The entries of an open folder; `fd` stays open.
std::vector<Entry> entriesOf(int fd) {
    std::vector<Entry> entries;
    // A second descriptor on the same folder is opened because fdopendir takes the one it gets and
    // closedir closes it; the caller's `fd` must stay usable.
    const int listingFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return entries;
    DIR* listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return entries;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        Entry e{std::string(name)};
        unsigned char type = entry->d_type;
        // Some file systems give no type from readdir; fstatat without following links fills it
        // in, and a failed stat leaves the entry neither folder nor link.
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        e.folder = type == DT_DIR;
        e.link = type == DT_LNK;
        entries.push_back(std::move(e));
    }
    ::closedir(listing);
    return entries;
}

// A lane's folder below the root, never through a link.
std::expected<UniqueFd, OnboardingFileIO::Failure> openLane(int rootFd, const std::string& lane) {
    UniqueFd fd(::openat(rootFd, lane.c_str(), kFolderFlags));
    // ELOOP, which O_NOFOLLOW gives when the lane is a link, is reported as ENOTDIR, so a linked
    // lane reads as not a folder.
    if (!fd) return failure(OnboardingFileIO::Failure::Kind::folder, errno == ELOOP ? ENOTDIR : errno);
    return fd;
}

}  // namespace

std::string LaneBusPlaces::root() const { return laneBusRoot(home); }
std::string LaneBusPlaces::broadcastReadMarks() const { return supportFolder + "/lane-bus-broadcast-read.txt"; }

// root_ is computed from places_ after the move; places_ is declared before root_, so it is
// already set.
LaneBusReader::LaneBusReader(LaneBusPlaces places, std::shared_ptr<const Clock> clock)
    : places_(std::move(places)), root_(places_.root()), clock_(std::move(clock)) {}

std::expected<UniqueFd, LaneBusReader::Failure> LaneBusReader::openRoot(bool createMissing) const {
    // Every reader path passes false, so reading the bus never asks for the root to be made.
    return OnboardingFileIO::openFolder(root_, places_.home, createMissing);
}

std::vector<std::string> LaneBusReader::lanesIn(int rootFd) const {
    std::vector<std::string> repoLanes;
    bool unscoped = false;
    // Only folders count; files, links and names that are neither the unscoped lane nor a
    // repository lane are skipped.
    for (const Entry& entry : entriesOf(rootFd)) {
        if (!entry.folder) continue;
        if (entry.name == LaneNames::kUnscoped)
            unscoped = true;
        else if (LaneNames::isRepoLane(entry.name))
            repoLanes.push_back(entry.name);
    }
    // Repository lanes are sorted so the list does not depend on readdir order: the fixed lanes,
    // then e.g. "a" and "b", then the unscoped lane last.
    std::sort(repoLanes.begin(), repoLanes.end());
    std::vector<std::string> lanes(LaneNames::kFixed.begin(), LaneNames::kFixed.end());
    lanes.insert(lanes.end(), repoLanes.begin(), repoLanes.end());
    if (unscoped) lanes.emplace_back(LaneNames::kUnscoped);
    return lanes;
}

std::vector<std::string> LaneBusReader::lanes() const {
    auto root = openRoot(false);
    // Without a readable root, only the fixed lanes are offered.
    if (!root) return {LaneNames::kFixed.begin(), LaneNames::kFixed.end()};
    return lanesIn(root->get());
}

std::optional<LaneMessage> LaneBusReader::parsed(const std::string& fileName, const std::string& lane,
                                                 const std::vector<std::string>& knownLanes) const {
    // The full path is the memo key, so one file name in two lanes is parsed once for each lane.
    std::string path = root_ + "/" + lane + "/" + fileName;
    {
        std::lock_guard lock(parseLock_);
        // A memoised nullopt is returned too: a file that failed to parse is not parsed again
        // while its entry lives.
        if (auto it = parseMemo_.find(path); it != parseMemo_.end()) return it->second;
    }
    // Parsed outside the lock: two reads may parse one name, the later wins.
    auto message = LaneMessage::parse(fileName, lane, path, false, knownLanes, clock_->now());
    std::lock_guard lock(parseLock_);
    // At the limit the whole memo is dropped rather than trimmed, so memory stays bounded at the
    // cost of parsing everything again.
    if (parseMemo_.size() >= kParseMemoLimit) parseMemo_.clear();
    parseMemo_[std::move(path)] = message;
    return message;
}

std::vector<LaneMessage> LaneBusReader::unreadMessages() const {
    auto root = openRoot(false);
    if (!root) return {};
    // The lanes found now are also the known lanes handed to the parser.
    const std::vector<std::string> lanes = lanesIn(root->get());
    std::vector<LaneMessage> unread;
    for (const std::string& lane : lanes) {
        auto laneFd = openLane(root->get(), lane);
        // A lane folder that cannot be opened, a link among them, is skipped instead of failing
        // the whole read.
        if (!laneFd) continue;
        // A missing or unreadable seen file counts as nothing seen.
        LaneMarks::Lines seen =
            LaneMarks::readLinesIn(laneFd->get(), LaneMarks::kSeenFile).value_or(LaneMarks::Lines{});
        // The broadcast lane is shared, so this application's own read marks from the support
        // folder are added to the lane's seen marks.
        if (lane == LaneNames::kBroadcast) seen.merge(loadVantorelBroadcastReads());
        std::vector<std::string> names;
        for (Entry& entry : entriesOf(laneFd->get()))
            if (!entry.folder && entry.name.ends_with(".md")) names.push_back(std::move(entry.name));
        // Name order within a lane, which the stable sort below keeps for messages sent at the
        // same time.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (seen.contains(name)) continue;
            auto message = parsed(name, lane, lanes);
            // A lane's own notes to itself are not mail.
            if (!message || message->sender == lane) continue;
            // Set on the returned copy only, so the memo entry is untouched.
            message->isDone = false;
            unread.push_back(std::move(*message));
        }
    }
    // Newest first by sentAt; the stable sort keeps lane order, then name order, among equal
    // times.
    std::stable_sort(unread.begin(), unread.end(),
                     [](const LaneMessage& a, const LaneMessage& b) { return a.sentAt > b.sentAt; });
    return unread;
}

std::expected<std::string, LaneBusReader::Failure> LaneBusReader::freeDoneName(int doneFolderFd,
                                                                               const std::string& fileName) {
    // A name is taken when it exists, even as a link, or when the stat fails for any reason other
    // than ENOENT, so an unreadable slot is never chosen.
    auto taken = [doneFolderFd](const std::string& name) {
        struct stat st {};
        return ::fstatat(doneFolderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
    };
    if (!taken(fileName)) return fileName;
    const auto dot = fileName.rfind('.');
    // A leading dot is not an extension: ".hidden" becomes ".hidden-2", while "note.md" becomes
    // "note-2.md".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
    const std::string extension = hasExtension ? fileName.substr(dot) : std::string();
    // Tries -2 through -999 in order, 998 names, before giving up.
    for (int n = 2; n <= kMaxDoneSuffix; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + extension;
        if (!taken(candidate)) return candidate;
    }
    return failure(Failure::Kind::rename, EEXIST);
}

std::expected<void, LaneBusReader::Failure> LaneBusReader::markDone(const LaneMessage& message) const {
    // Broadcast messages stay in place for the other readers; only this application's read mark is
    // written.
    if (message.lane == LaneNames::kBroadcast) return writeVantorelBroadcastRead(message);
    // The message names its own file: it must be a message name directly in
    // the folder of its lane, whatever else the value says.
    const std::string fileName = LexicalPath::lastComponent(message.path);
    // Both paths are standardized before they are compared, so a path into a subfolder or another
    // lane is refused with EINVAL before any file is touched.
    if (!LaneNames::isLaneName(message.lane) || fileName.empty() || fileName == "." || fileName == ".." ||
        LexicalPath::standardize(message.path) != LexicalPath::standardize(root_ + "/" + message.lane + "/" + fileName))
        return failure(Failure::Kind::open, EINVAL);
    auto root = openRoot(false);
    if (!root) return std::unexpected(root.error());
    auto lane = openLane(root->get(), message.lane);
    if (!lane) return std::unexpected(lane.error());
    // The done folder is created with the private mode when missing; an existing one is accepted,
    // then opened without following a link.
    if (::mkdirat(lane->get(), kDoneFolder, OnboardingFileIO::kPrivateFolderMode) != 0 && errno != EEXIST)
        return failure(Failure::Kind::folder, errno);
    auto done = openLane(lane->get(), kDoneFolder);
    if (!done) return std::unexpected(done.error());
    // A name taken between the look and the move is never replaced: the
    // move fails with EEXIST and the next free name is tried.
    for (int attempt = 0; attempt < kMaxDoneSuffix; ++attempt) {
        auto destination = freeDoneName(done->get(), fileName);
        if (!destination) return std::unexpected(destination.error());
        // Returns 0 on success or an errno value; moveCalls_ holds the system's calls unless a
        // test has set others.
        const int error = NoReplaceMove::move(lane->get(), fileName, done->get(), *destination, moveCalls_);
        if (error == 0) {
            // The seen mark follows the move and its failures are ignored, so a moved message is
            // reported done either way.
            markSeen(message);
            return {};
        }
        // Any error other than EEXIST ends the attempt, and the message stays in its lane.
        if (error != EEXIST) return failure(Failure::Kind::rename, error);
    }
    // After kMaxDoneSuffix lost races, the move gives up with EEXIST.
    return failure(Failure::Kind::rename, EEXIST);
}

void LaneBusReader::markSeen(const LaneMessage& message) const {
    const std::string fileName = LexicalPath::lastComponent(message.path);
    if (message.lane == LaneNames::kBroadcast) {
        (void)writeVantorelBroadcastRead(message);
        return;
    }
    // A lane name that is not valid, or an empty file name, is ignored silently.
    if (!LaneNames::isLaneName(message.lane) || fileName.empty()) return;
    auto root = openRoot(false);
    if (!root) return;
    auto lane = openLane(root->get(), message.lane);
    if (!lane) return;
    auto seen = LaneMarks::readLinesIn(lane->get(), LaneMarks::kSeenFile);
    // An unreadable seen file is left alone; writing a single mark over it would lose the others.
    if (!seen) return;
    seen->insert(fileName);
    // Written whole every time, as the private writes are: the folder is the
    // owner's alone, the file replaced atomically.
    struct stat st {};
    // A lane folder with any other mode is narrowed to the private mode before its seen file is
    // written.
    if (::fstat(lane->get(), &st) == 0 && (st.st_mode & 07777) != OnboardingFileIO::kPrivateFolderMode)
        ::fchmod(lane->get(), OnboardingFileIO::kPrivateFolderMode);
    (void)OnboardingFileIO::replaceAtomically(LaneMarks::format(*seen), LaneMarks::kSeenFile, lane->get(),
                                              OnboardingFileIO::kPrivateFileMode);
}

LaneMarks::Lines LaneBusReader::loadVantorelBroadcastReads() const {
    // A missing or unreadable marks file counts as no marks.
    return LaneMarks::readLines(places_.broadcastReadMarks()).value_or(LaneMarks::Lines{});
}

std::expected<void, LaneBusReader::Failure> LaneBusReader::writeVantorelBroadcastRead(
    const LaneMessage& message) const {
    // The lock makes read, insert and write one step within this process, so two marks added at
    // once both survive.
    std::lock_guard lock(broadcastReadLock_);
    const std::string path = places_.broadcastReadMarks();
    auto marks = LaneMarks::readLines(path);
    if (!marks) return std::unexpected(marks.error());
    // insert reports false when the mark is already there, and then nothing is written.
    if (!marks->insert(LexicalPath::lastComponent(message.path)).second) return {};
    return OnboardingFileIO::writePrivately(LaneMarks::format(*marks), path);
}

std::size_t LaneBusReader::parseMemoSize() const {
    std::lock_guard lock(parseLock_);
    return parseMemo_.size();
}

}  // namespace qevkit
