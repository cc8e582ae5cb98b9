/*
 * Applies a finished read to the feed only while its generation is still the latest, and picks
 * which new messages to announce. markedDone also advances the generation, so reads begun before a
 * done mark are dropped.
 */
#include "qevkit/lanes/feed/lane_bus_feed.h"

#include <algorithm>

namespace qevkit {

std::optional<LaneBusFeed::Applied> LaneBusFeed::finishRead(std::uint64_t generation,
                                                            std::vector<LaneMessage> messages) {
    // For example, startRead returns 5, markedDone moves the generation to 6, and finishRead(5)
    // then returns none.
    if (generation != generation_) return std::nullopt;
    Applied applied;
    if (messages != messages_) {
        messages_ = std::move(messages);
        applied.messagesChanged = true;
    }
    if (messages_.size() != unreadCount_) {
        unreadCount_ = messages_.size();
        applied.countChanged = true;
    }
    if (!baselineTaken_) {
        baselineTaken_ = true;
        for (const auto& message : messages_) notified_.insert(message.id);
        return applied;
    }
    for (const auto& message : messages_) {
        // Every new id is recorded even past the cap of three, so an id skipped now is never
        // announced later.
        const bool isNew = notified_.insert(message.id).second;
        if (isNew && applied.announce.size() < kAnnouncedPerPass) applied.announce.push_back(message);
    }
    return applied;
}

bool LaneBusFeed::markedDone(const std::string& id) {
    ++generation_;
    const auto removed = std::erase_if(messages_, [&](const LaneMessage& m) { return m.id == id; });
    unreadCount_ = messages_.size();
    return removed > 0;
}

}  // namespace qevkit
