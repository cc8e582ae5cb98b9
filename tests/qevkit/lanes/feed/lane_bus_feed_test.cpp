// Which lane-bus reads are applied and which new messages are announced.
#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/lanes/feed/lane_bus_feed.h"
#include "qevkit/lanes/feed/lane_message_banner.h"

using qevkit::LaneBusFeed;
using qevkit::LaneMessage;

namespace {

// Newest first, as the reader gives them: m<n> was sent at minute n.
std::vector<LaneMessage> messages(std::initializer_list<int> minutes) {
    std::vector<LaneMessage> out;
    // Message m<n> gets the id "repo-app/m<n>.md", sender agent7, the subject "subject <n>" and a
    // sentAt n minutes after the clock's epoch.
    for (int n : minutes)
        out.push_back({"repo-app/m" + std::to_string(n) + ".md", "repo-app", "agent7", "subject " + std::to_string(n),
                       qevkit::TimePoint{std::chrono::minutes(n)}, "/bus/repo-app/m" + std::to_string(n) + ".md"});
    return out;
}

// Keeps the order, so comparisons check both which messages are present and their order.
std::vector<std::string> messageIds(const std::vector<LaneMessage>& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m.id);
    return out;
}

}  // namespace

TEST(LaneBusFeed, TheFirstReadOnlyRecordsWhatIsThere) {
    LaneBusFeed feed;
    // startRead hands out a token that must go back to finishRead. An empty result means the read
    // was not applied.
    auto applied = feed.finishRead(feed.startRead(), messages({5, 4, 3, 2, 1}));
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->messagesChanged);
    EXPECT_TRUE(applied->countChanged);
    EXPECT_TRUE(applied->announce.empty());
    // Every message from the baseline counts as unread, yet none of them is announced.
    EXPECT_EQ(feed.unreadCount(), 5u);
    EXPECT_TRUE(feed.baselineTaken());
    // Baseline messages are marked as notified, so no later read announces them.
    EXPECT_TRUE(feed.wasNotified("repo-app/m1.md"));
}

TEST(LaneBusFeed, FourNewMessagesAnnounceTheThreeNewestAndTheFourthNever) {
    LaneBusFeed feed;
    // A baseline holding only m1, so that m9 to m6 arrive as new.
    feed.finishRead(feed.startRead(), messages({1}));
    auto applied = feed.finishRead(feed.startRead(), messages({9, 8, 7, 6, 1}));
    ASSERT_TRUE(applied);
    EXPECT_EQ(messageIds(applied->announce),
              (std::vector<std::string>{"repo-app/m9.md", "repo-app/m8.md", "repo-app/m7.md"}));
    // m6 is marked as notified without a banner, which is why it stays silent afterwards.
    EXPECT_TRUE(feed.wasNotified("repo-app/m6.md"));
    // Still unread on the next read, it is not announced then either.
    applied = feed.finishRead(feed.startRead(), messages({9, 8, 7, 6, 1}));
    ASSERT_TRUE(applied);
    // An identical list leaves both change flags false.
    EXPECT_FALSE(applied->messagesChanged);
    EXPECT_FALSE(applied->countChanged);
    EXPECT_TRUE(applied->announce.empty());
}

TEST(LaneBusFeed, AReadOvertakenByALaterOneIsDropped) {
    LaneBusFeed feed;
    // An empty baseline, so that anything read later counts as new.
    feed.finishRead(feed.startRead(), {});
    const auto older = feed.startRead();
    const auto newer = feed.startRead();
    // The older token is refused even though it finishes first, and the feed keeps its empty list.
    EXPECT_FALSE(feed.finishRead(older, messages({3, 2})));
    EXPECT_TRUE(feed.messages().empty());
    auto applied = feed.finishRead(newer, messages({2}));
    ASSERT_TRUE(applied);
    EXPECT_EQ(messageIds(feed.messages()), std::vector<std::string>{"repo-app/m2.md"});
    // m2 is announced because it was not in the empty baseline.
    EXPECT_EQ(applied->announce.size(), 1u);
}

TEST(LaneBusFeed, ADoneMarkDropsTheReadInFlightSoTheMessageStaysGone) {
    LaneBusFeed feed;
    feed.finishRead(feed.startRead(), messages({3, 2, 1}));
    const auto inFlight = feed.startRead();
    // markedDone drops the message at once and also voids every read started before it.
    EXPECT_TRUE(feed.markedDone("repo-app/m2.md"));
    EXPECT_EQ(messageIds(feed.messages()), (std::vector<std::string>{"repo-app/m3.md", "repo-app/m1.md"}));
    EXPECT_EQ(feed.unreadCount(), 2u);
    // The read in flight would bring m2 back, so it is refused and the count stays at two.
    EXPECT_FALSE(feed.finishRead(inFlight, messages({3, 2, 1})));
    EXPECT_EQ(feed.unreadCount(), 2u);
    // An id the feed does not hold gives false.
    EXPECT_FALSE(feed.markedDone("repo-app/gone.md"));
}

TEST(LaneBusFeed, AnUnappliedFirstReadLeavesTheBaselineForTheNext) {
    LaneBusFeed feed;
    const auto first = feed.startRead();
    const auto second = feed.startRead();
    // The dropped first read leaves no baseline behind.
    EXPECT_FALSE(feed.finishRead(first, messages({1})));
    EXPECT_FALSE(feed.baselineTaken());
    auto applied = feed.finishRead(second, messages({2, 1}));
    ASSERT_TRUE(applied);
    // The second read becomes the baseline, so neither of its two messages is announced.
    EXPECT_TRUE(applied->announce.empty());
}

TEST(LaneMessageBanner, AgentTextsStayLiteral) {
    // The subject holds template braces, HTML and an ampersand, none of which the banner may
    // interpret.
    LaneMessage message{"repo-app/x.md", "repo-app", "agent7", "{{lane}} <b>now</b> & then", {}, "/x.md"};
    auto banner = qevkit::LaneMessageBanner::of(message, qevkit::L10n::shared());
    // The request identifier is "lanebus-" followed by the message id.
    EXPECT_EQ(banner.requestIdentifier, "lanebus-repo-app/x.md");
    EXPECT_EQ(banner.title, "New message from agent7: {{lane}} <b>now</b> & then");
    // The body names the lane, and the sender goes in the title.
    EXPECT_EQ(banner.body, "Lane bus → repo-app");
    EXPECT_EQ(banner.deepLink, "findings");
}
