#pragma once
#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/files/no_replace_move.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/lanes/bus/lane_marks.h"
#include "qevkit/lanes/bus/lane_message.h"

namespace qevkit {

// Where the mailbox lives: the lanes under <home>/.tessary/lane-bus, and
// this application's broadcast read marks in its support folder.
struct LaneBusPlaces {
    std::string home;
    std::string supportFolder;

    std::string root() const;
    std::string broadcastReadMarks() const;  // <support>/lane-bus-broadcast-read.txt
};

// Reads the mailbox: the lanes, the unread messages of all of them, and the
// seen and done marks. Agents write the same folders at any time, so every
// folder is opened below the home refusing links, and what cannot be read
// counts as empty. One reader serves the whole process: it keeps the parse
// cache (a name is parsed once while its entry lives) and serialises the
// read-modify-writes of the broadcast read marks. Safe to share between
// threads.
class LaneBusReader {
public:
    using Failure = OnboardingFileIO::Failure;
    static constexpr std::size_t kParseMemoLimit = 20'000;
    static constexpr int kMaxDoneSuffix = 999;

    LaneBusReader(LaneBusPlaces places, std::shared_ptr<const Clock> clock);

    const LaneBusPlaces& places() const { return places_; }

    // The fixed lanes, the repository lanes found (sorted), then the
    // unscoped lane when its folder exists. Never fails.
    std::vector<std::string> lanes() const;
    // The unread messages of every lane, newest first (ties keep lane order,
    // then name order). Never fails.
    std::vector<LaneMessage> unreadMessages() const;
    // Moves a message to its lane's done folder under a free name and marks
    // it seen; a broadcast message only gets this application's read mark.
    std::expected<void, Failure> markDone(const LaneMessage& message) const;
    // Adds the message to its lane's seen marks; failures are ignored.
    void markSeen(const LaneMessage& message) const;

    // The name `fileName` may take in the done folder: itself when free,
    // else "<stem>-2.<ext>" up to "-999"; EEXIST when all are taken.
    static std::expected<std::string, Failure> freeDoneName(int doneFolderFd, const std::string& fileName);

    // This application's broadcast read marks; unreadable counts as empty.
    LaneMarks::Lines loadVantorelBroadcastReads() const;
    // Adds one; the file is rewritten only when the mark is new.
    std::expected<void, Failure> writeVantorelBroadcastRead(const LaneMessage& message) const;

    std::size_t parseMemoSize() const;

    // The calls the done move makes; the system's unless a test stands in
    // for a file system without the no-replace rename.
    void setMoveCalls(NoReplaceMove::Calls calls) { moveCalls_ = std::move(calls); }

private:
    std::expected<UniqueFd, Failure> openRoot(bool createMissing) const;
    std::vector<std::string> lanesIn(int rootFd) const;
    std::optional<LaneMessage> parsed(const std::string& fileName, const std::string& lane,
                                      const std::vector<std::string>& knownLanes) const;

    LaneBusPlaces places_;
    std::string root_;
    std::shared_ptr<const Clock> clock_;
    mutable std::mutex parseLock_;
    mutable std::unordered_map<std::string, std::optional<LaneMessage>> parseMemo_;
    mutable std::mutex broadcastReadLock_;
    NoReplaceMove::Calls moveCalls_ = NoReplaceMove::system();
};

}  // namespace qevkit
