#pragma once
#include <expected>
#include <string>
#include <vector>

#include "qevkit/lanes/bus/lane_message.h"

namespace qevkit {

// What the review console and the hub need of the lane bus: the lanes a
// message may go to, writing one message, the unread messages and marking
// one done. The console holds none while the bus is not part of the
// application, and then says so instead of offering lanes.
class LaneBus {
public:
    virtual ~LaneBus() = default;

    // The known lanes: the fixed ones first, then those found on disk.
    virtual std::vector<std::string> lanes() const = 0;
    // Writes `body` as one message to `lane`; the file's path, or why nothing
    // was written (an unknown lane, a refused write), in the user's language.
    virtual std::expected<std::string, std::string> send(const std::string& lane, const std::string& subject,
                                                         const std::string& body) = 0;
    // The unread messages, newest first. Safe to call off the GUI thread.
    virtual std::vector<LaneMessage> unread() const = 0;
    // Moves a message out of the unread ones; why it could not, otherwise
    // (the plain reason).
    virtual std::expected<void, std::string> markDone(const LaneMessage& message) = 0;
};

// The root the lane bus keeps its lanes under: <home>/.tessary/lane-bus.
std::string laneBusRoot(const std::string& home);

}  // namespace qevkit
