/*
 * Tests drainAndPost. It walks the pending drops, optionally routes each one, posts a finding
 * banner after claiming its id so only one drain shows it, and then settles the drop by deleting
 * it or moving it to missed. The fixture's collaborators record banners, can refuse every post,
 * note handovers to the assistant, filter by domain and route items. A posted set is shared
 * between passes. Tests check the pass's returned count, the recorded banners, the handovers, and
 * where each drop file ended up.
 */
#include "qevkit/notifications/queue/queue_drain.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/notifications/queue/notify_claim.h"
#include "queue_fixture.h"

namespace {

using namespace notifytest;
using namespace qevkit::QevNotifyQueue;

// Records what the system would have shown; refuses everything when asked.
struct BannerRecorder {
    std::vector<FindingBanner> banners;
    std::vector<std::string> handedOver;
    // When false, postFinding records nothing and returns false, like a refused post.
    bool accepting = true;
};

struct QueueDrainTest : ::testing::Test, QueueFixture {
    BannerRecorder recorder;
    // Keys carried between passes; a drop's key looks like "queue-" plus its file name.
    std::set<std::string> posted;

    // No router is set here, so drops take the unrouted path. routed() adds a router that ignores
    // the time.
    DrainCollaborators direct() {
        DrainCollaborators c;
        c.postFinding = [this](const FindingBanner& b) {
            if (recorder.accepting) recorder.banners.push_back(b);
            return recorder.accepting;
        };
        c.handToAssistant = [this](const Item& item) { recorder.handedOver.push_back(item.id); };
        return c;
    }
    DrainCollaborators routed(std::function<Route(const Item&)> route) {
        DrainCollaborators c = direct();
        c.router = [route](const Item& item, TimePoint) { return route(item); };
        return c;
    }
    void dropJson(const std::string& name, nlohmann::json object) { drop(name, object.dump()); }
    int pass(bool post, const DrainCollaborators& c) { return drainAndPost(support, posted, post, c, now); }
    bool inMissed(const std::string& name) { return exists(folders.missed + "/" + name); }
    bool inQueue(const std::string& name) { return exists(folders.queue + "/" + name); }
};

// The banner id, r1-1 here, is the key claimed. It uses the "qev-findings" thread with sound on,
// and the item is handed to the assistant. The drop is deleted, and a second pass finds nothing.
TEST_F(QueueDrainTest, ADirectHighIsPostedOnceClaimedAndDeleted) {
    dropJson("1.json", {{"id", "r1"}, {"title", "2 HIGH"}, {"body", "b"}, {"deepLink", "findings"}});
    EXPECT_EQ(pass(true, direct()), 1);
    ASSERT_EQ(recorder.banners.size(), 1u);
    const auto& b = recorder.banners[0];
    EXPECT_EQ(b.id, "r1-1");
    EXPECT_EQ(b.requestIdentifier, std::nullopt);
    EXPECT_TRUE(b.sound);
    EXPECT_EQ(b.deepLink, "findings");
    EXPECT_EQ(b.thread, "qev-findings");
    EXPECT_EQ(recorder.handedOver, (std::vector<std::string>{"r1"}));
    EXPECT_FALSE(inQueue("1.json"));
    EXPECT_FALSE(inMissed("1.json"));
    EXPECT_EQ(pass(true, direct()), 0);
    EXPECT_EQ(recorder.banners.size(), 1u);
}

// With nothing to show it on, a banner was never shown: the drop is kept.
TEST_F(QueueDrainTest, AFailedPostingSendsAHighToMissed) {
    // On a refused post the HIGH drop goes to missed, the LOW one is deleted and nothing is handed
    // over. Both drops still count.
    recorder.accepting = false;
    dropJson("1.json", {{"id", "r1"}, {"title", "HIGH"}});
    dropJson("2.json", {{"id", "r2"}, {"title", "LOW"}, {"severity", "LOW"}});
    EXPECT_EQ(pass(true, direct()), 2);
    EXPECT_TRUE(inMissed("1.json"));
    EXPECT_FALSE(inQueue("2.json"));
    EXPECT_FALSE(inMissed("2.json"));
    EXPECT_TRUE(recorder.handedOver.empty());
    // The claim was taken back, so another drain may still show it.
    EXPECT_EQ(qevkit::QevNotifyClaim::claim("r1-1", support), qevkit::QevNotifyClaim::Outcome::claimed);

    DrainCollaborators none;  // no notification service at all
    dropJson("3.json", {{"id", "r3"}, {"title", "HIGH"}});
    // Collaborators with no postFinding at all leave a HIGH drop in missed, as a refusal does.
    pass(true, none);
    EXPECT_TRUE(inMissed("3.json"));
}

// Two long ids alike in their first two hundred characters are two
// banners: neither claim stands for the other.
TEST_F(QueueDrainTest, LongIdsAlikeAtTheStartAreEachPosted) {
    // 220 shared characters pass the claim name's 200-character cut, so only the hashed suffix
    // keeps the two claims apart.
    const std::string stem(220, 'r');
    dropJson("1.json", {{"id", stem + "-first"}, {"title", "HIGH"}});
    dropJson("2.json", {{"id", stem + "-second"}, {"title", "HIGH"}});
    EXPECT_EQ(pass(true, direct()), 2);
    EXPECT_EQ(recorder.banners.size(), 2u);
    EXPECT_EQ(recorder.handedOver.size(), 2u);
}

TEST_F(QueueDrainTest, AnExistingClaimPostsNothingButFinishesTheDrop) {
    // This creates the folders first, because claim fails when the support folder is missing.
    ensureQueueDirectory(support);
    ASSERT_EQ(qevkit::QevNotifyClaim::claim("r1-1", support), qevkit::QevNotifyClaim::Outcome::claimed);
    dropJson("1.json", {{"id", "r1"}, {"title", "HIGH"}});
    // The existing claim means another drain showed the banner. Nothing is posted or handed over,
    // and the drop is deleted rather than kept as missed.
    EXPECT_EQ(pass(true, direct()), 1);
    EXPECT_TRUE(recorder.banners.empty());
    EXPECT_TRUE(recorder.handedOver.empty());
    EXPECT_FALSE(inQueue("1.json"));
    EXPECT_FALSE(inMissed("1.json"));
}

TEST_F(QueueDrainTest, PostingOffSettlesWithoutShowing) {
    dropJson("1.json", {{"id", "g"}, {"title", "HIGH"}});
    dropJson("2.json", {{"id", "l"}, {"title", "x"}, {"severity", "LOW"}});
    // With posting off, the HIGH drop goes to missed and the LOW one is deleted. Both count, so
    // the next pass finds nothing to show.
    EXPECT_EQ(pass(false, direct()), 2);
    EXPECT_TRUE(inMissed("1.json"));
    EXPECT_FALSE(inQueue("2.json"));
    EXPECT_FALSE(inMissed("2.json"));
    EXPECT_EQ(pass(true, direct()), 0);
    EXPECT_TRUE(recorder.banners.empty());
}

TEST_F(QueueDrainTest, DomainsEmptyTitlesAndDuplicatesAreSettledUncounted) {
    auto c = direct();
    // The filter rejects only the docs domain.
    c.domainFilter = [](const std::string& domain) { return domain != "docs"; };
    dropJson("1.json", {{"id", "a"}, {"title", "HIGH"}, {"payload", {{"domain", "docs"}}}});
    dropJson("2.json", {{"id", "b"}, {"title", "  \n"}});
    dropJson("3.json", {{"id", "c"}, {"title", "HIGH"}});
    dropJson("4.json", {{"id", "c"}, {"title", "HIGH again"}});
    // The docs drop and the blank-titled drop both go to missed uncounted, yet the filtered drop's
    // key still lands in posted. Only the first drop with id c is shown.
    EXPECT_EQ(pass(true, c), 1);
    EXPECT_TRUE(posted.contains("queue-1.json"));
    EXPECT_TRUE(inMissed("1.json"));
    EXPECT_TRUE(inMissed("2.json"));
    EXPECT_EQ(recorder.banners.size(), 1u);
    // The duplicate of a shown id is deleted, not kept as missed.
    EXPECT_FALSE(inQueue("4.json"));
    EXPECT_FALSE(inMissed("4.json"));
}

// All three routes share one request key, so a single banner goes out with c's title and id. Its
// sound and badge come from a's route. Unshown, a goes to missed, the LOW b is deleted and c is
// deleted as shown.
TEST_F(QueueDrainTest, RoutedBannersShareOneRequestPerKey) {
    dropJson("1.json", {{"id", "a"}, {"title", "HIGH"}});
    dropJson("2.json", {{"id", "b"}, {"title", "x"}, {"severity", "LOW"}});
    dropJson("3.json", {{"id", "c"}, {"title", "HIGH"}});
    std::map<std::string, Route> routes{
        {"a", Route::banner("ta", "ba", "notify-high-p", true, 1)},
        {"b", Route::banner("tb", "bb", "notify-high-p", false, std::nullopt)},
        {"c", Route::banner("tc", "bc", "notify-high-p", false, std::nullopt)},
    };
    EXPECT_EQ(pass(true, routed([&](const Item& item) { return routes.at(item.id); })), 3);
    ASSERT_EQ(recorder.banners.size(), 1u);
    const auto& b = recorder.banners[0];
    EXPECT_EQ(b.title, "tc");
    EXPECT_EQ(b.requestIdentifier, "notify-high-p");
    EXPECT_EQ(b.id, "c-3");
    EXPECT_TRUE(b.sound);
    EXPECT_EQ(b.badge, 1);
    EXPECT_TRUE(inMissed("1.json"));
    EXPECT_FALSE(inMissed("2.json"));
    EXPECT_FALSE(inQueue("3.json"));
    EXPECT_FALSE(inMissed("3.json"));
}

// The non-partial q is routed before the partial p, although p's file sorts first. Route::later
// keeps p in the queue and out of posted. On the next pass noBanner settles it to missed.
TEST_F(QueueDrainTest, LaterLeavesTheDropForTheNextPassAndNonPartialGoFirst) {
    dropJson("1.json", {{"id", "p"}, {"title", "HIGH"}, {"partial", true}});
    dropJson("2.json", {{"id", "q"}, {"title", "HIGH"}});
    std::vector<std::string> order;
    bool hold = true;
    auto c = routed([&](const Item& item) {
        order.push_back(item.id);
        if (item.id == "p" && hold) return Route::later();
        return Route::noBanner();
    });
    EXPECT_EQ(pass(true, c), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"q", "p"}));
    EXPECT_TRUE(inQueue("1.json"));
    EXPECT_FALSE(posted.contains("queue-1.json"));
    hold = false;
    pass(true, c);
    EXPECT_EQ(order.back(), "p");
    EXPECT_TRUE(inMissed("1.json"));
}

// The second drop with the same id is not routed in this pass. It is deleted once the first is
// shown, and the pass counts one.
TEST_F(QueueDrainTest, TheSameIdTwiceInOnePassIsHeldBehindTheFirst) {
    dropJson("1.json", {{"id", "same"}, {"title", "HIGH"}});
    dropJson("2.json", {{"id", "same"}, {"title", "HIGH"}});
    int routedCount = 0;
    EXPECT_EQ(pass(true, routed([&](const Item&) {
                       ++routedCount;
                       return Route::banner("t", "b", "k", true, std::nullopt);
                   })),
              1);
    EXPECT_EQ(routedCount, 1);
    EXPECT_FALSE(inQueue("2.json"));
    EXPECT_FALSE(inMissed("2.json"));
}

// With 401 keys, past the limit, the pass clears the set completely even though it has no drops to
// post.
TEST_F(QueueDrainTest, TheKeySetIsEmptiedPastItsLimit) {
    for (int i = 0; i < 401; ++i) posted.insert("x" + std::to_string(i));
    pass(true, direct());
    EXPECT_TRUE(posted.empty());
}

}  // namespace
