#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "qevkit/lanes/bus/lane_message.h"

namespace qevkit {

// What the hub keeps of the lane bus between reads: the unread messages of
// the last applied read and the ids already announced. Reads overlap (the
// loop, a one-shot read, a done mark meanwhile), so each read takes a
// generation and its list is applied only while no later read or done mark
// has started. The first applied list is the baseline and announces nothing;
// later ones announce at most three new messages, newest first, and every
// further new one is recorded unannounced, for good.
class LaneBusFeed {
public:
    static constexpr std::size_t kAnnouncedPerPass = 3;

    struct Applied {
        bool messagesChanged = false;
        bool countChanged = false;
        std::vector<LaneMessage> announce;  // in the reader's order
    };

    // A read starts: the generation its list must still hold.
    std::uint64_t startRead() { return ++generation_; }
    // The list of the read that took `generation`; none when it was dropped.
    std::optional<Applied> finishRead(std::uint64_t generation, std::vector<LaneMessage> messages);
    // A done mark was saved: the message leaves the list at once and every
    // read in flight is dropped, so it cannot come back from one. Whether
    // the list changed.
    bool markedDone(const std::string& id);

    const std::vector<LaneMessage>& messages() const { return messages_; }
    std::size_t unreadCount() const { return unreadCount_; }
    bool baselineTaken() const { return baselineTaken_; }
    bool wasNotified(const std::string& id) const { return notified_.contains(id); }
    std::uint64_t generation() const { return generation_; }

private:
    std::vector<LaneMessage> messages_;
    std::size_t unreadCount_ = 0;
    std::unordered_set<std::string> notified_;
    std::uint64_t generation_ = 0;
    bool baselineTaken_ = false;
};

}  // namespace qevkit
