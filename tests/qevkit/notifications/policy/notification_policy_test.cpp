/*
 * Checks NotificationPolicy::route, which decides for each event whether to post, hold for the
 * digest or drop, and records the outcome in the NotificationMemory it is given. The fixture keeps
 * prefs and memory across calls in a test, so each step sees what earlier steps recorded: HIGH
 * episodes, recent alerts, standing incomplete reviews and digest lines. Other tests cover
 * pruneCap, effectiveDelivery with per-project overrides, digestDue and takeDigest, and
 * stableSlug, which forms the route keys.
 */
#include "qevkit/notifications/policy/notification_policy.h"

#include <gtest/gtest.h>

namespace {

using namespace qevkit;
using namespace std::chrono_literals;

// 10:00 in a zone where the minute of the day is read from UTC.
const TimePoint kTen = TimePoint{std::chrono::sys_days{std::chrono::year{2027} / 1 / 4}} + 10h;
// Minute of the day read from UTC and passed to route as its clock, so results don't depend on the
// machine's zone. For kTen, 10 hours since midnight gives 600.
int utcMinute(TimePoint t) {
    auto since = t - std::chrono::floor<std::chrono::days>(t);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(since).count());
}

// An examined findingHigh for one project. Fingerprints are set only when some are given, so an
// empty list leaves them absent.
NotificationEvent high(std::string project, std::string detail = "HIGH", std::vector<std::string> prints = {}) {
    NotificationEvent e;
    e.kind = NotificationKind::findingHigh;
    e.project = std::move(project);
    e.detail = std::move(detail);
    e.examined = true;
    if (!prints.empty()) e.highFingerprints = std::move(prints);
    return e;
}

NotificationEvent ofKind(NotificationKind kind, std::optional<std::string> project = std::nullopt) {
    NotificationEvent e;
    e.kind = kind;
    e.project = std::move(project);
    return e;
}

struct PolicyTest : ::testing::Test {
    NotificationPreferences prefs = NotificationPreferences::calm();
    NotificationMemory memory;
    // Routes through the fixture's prefs and memory, so state carries over from call to call.
    NotificationRoute route(const NotificationEvent& e, TimePoint t) {
        return NotificationPolicy::route(e, prefs, memory, t, utcMinute);
    }
};

// Within the episode only an escalation posts, silently, under the same id.
TEST_F(PolicyTest, HighEpisodeAsATable) {
    struct Step {
        const char* what;
        std::chrono::seconds at;
        NotificationEvent event;
        NotificationRoute expected;
    };
    // A fresh HIGH posts with both flags set, and the same HIGH within the episode is held. A new
    // fingerprint or a rise to CRITICAL posts with both flags clear under the same key, and a
    // repeat CRITICAL is held. By 900 seconds the episode has ended and a HIGH posts as fresh
    // again. The key notify-high-shopapi uses the slug of shop-api.
    const Step steps[] = {
        {"fresh high", 0s, high("shop-api", "HIGH", {"loc1.HIGH.a"}),
         NotificationRoute::post(true, true, "notify-high-shopapi")},
        {"same high", 600s, high("shop-api", "HIGH", {"loc1.HIGH.a"}), NotificationRoute::holdForDigest()},
        {"new print", 610s, high("shop-api", "HIGH", {"loc1.HIGH.b"}),
         NotificationRoute::post(false, false, "notify-high-shopapi")},
        {"critical", 620s, high("shop-api", "CRITICAL"), NotificationRoute::post(false, false, "notify-high-shopapi")},
        {"critical again", 630s, high("shop-api", "CRITICAL"), NotificationRoute::holdForDigest()},
        {"episode over", 900s, high("shop-api"), NotificationRoute::post(true, true, "notify-high-shopapi")},
    };
    for (const auto& s : steps) EXPECT_EQ(route(s.event, kTen + s.at), s.expected) << s.what;
    // Only the two fresh posts count as unseen, and the later one sets lastHighAlert. The two held
    // repeats make one digest line with count 2.
    EXPECT_EQ(memory.unseenAlerts, 2);
    EXPECT_EQ(memory.lastHighAlert.at("shop-api"), kTen + 900s);
    EXPECT_EQ(memory.digest.at("findings|findingHigh|shop-api").count, 2);
}

TEST_F(PolicyTest, APartialFreshHighLeavesRoomForTheCompleteOne) {
    auto partial = high("p");
    partial.partial = true;
    // A partial fresh HIGH posts but leaves completeBanner unset. So the complete result five
    // minutes later still posts, with both flags clear, and records its banner.
    EXPECT_EQ(route(partial, kTen).kind, NotificationRoute::Kind::post);
    EXPECT_FALSE(memory.completeBanner);
    EXPECT_EQ(route(high("p"), kTen + 300s), NotificationRoute::post(false, false, "notify-high-p"));
    EXPECT_EQ(memory.completeBanner->at("p"), "HIGH");
    // A partial within the episode is held, its prints remembered.
    EXPECT_EQ(route(
                  [&] {
                      auto e = high("p", "HIGH", {"loc1.HIGH.z"});
                      e.partial = true;
                      return e;
                  }(),
                  kTen + 400s),
              NotificationRoute::holdForDigest());
    EXPECT_TRUE(memory.seenHighFingerprints->at("p").contains("loc1.HIGH.z"));
}

TEST_F(PolicyTest, QuietHoursHoldUnlessHighIsLetThrough) {
    // Quiet hours run from minute 540 to 1020, and kTen at minute 600 falls inside them. The last
    // field starts false.
    prefs.quietHours = {true, 9 * 60, 17 * 60, false};
    EXPECT_EQ(route(high("p"), kTen), NotificationRoute::holdForDigest());
    EXPECT_TRUE(memory.digest.contains("findings|findingHigh|p"));
    prefs.quietHours.letHighThrough = true;
    auto partial = high("q");
    partial.partial = true;
    // With HIGH let through even a partial HIGH posts, while other kinds stay held. Eight hours
    // later, at minute 1080, bylawDrift posts under the slug none, given for no project.
    EXPECT_EQ(route(partial, kTen).kind, NotificationRoute::Kind::post);
    EXPECT_EQ(route(ofKind(NotificationKind::bylawDrift), kTen), NotificationRoute::holdForDigest());
    EXPECT_EQ(route(ofKind(NotificationKind::bylawDrift), kTen + 8h),
              NotificationRoute::post(false, false, "notify-bylawDrift-none"));
}

TEST_F(PolicyTest, TheRecentLimitHoldsAllButBylawDrift) {
    // Makes laneBus an alert, so only the recent-alert limit can hold it.
    prefs.set({NotificationDelivery::alert, false, false}, NotificationKind::laneBus);
    // Four alerts within the last 500 seconds are enough to hold the lane event, while bylawDrift
    // posts anyway. With a single recent alert the lane event posts, keyed by the slug of its
    // detail.
    memory.recentAlerts = {kTen - 500s, kTen - 400s, kTen - 300s, kTen - 200s};
    auto lane = ofKind(NotificationKind::laneBus);
    lane.detail = "Alice";
    EXPECT_EQ(route(lane, kTen), NotificationRoute::holdForDigest());
    EXPECT_EQ(route(ofKind(NotificationKind::bylawDrift), kTen).kind, NotificationRoute::Kind::post);
    memory.recentAlerts = {kTen - 100s};
    EXPECT_EQ(route(lane, kTen), NotificationRoute::post(false, false, "notify-laneBus-alice"));
}

TEST_F(PolicyTest, PruneDropsOldAndFarFutureTimes) {
    // After pruning, recent times 600 seconds back or 90 seconds ahead are gone, and those 599
    // seconds back and 50 seconds ahead stay. In lastHighAlert the entry 90 seconds ahead is
    // removed, while the one 100 hours old is kept.
    memory.recentAlerts = {kTen - 600s, kTen - 599s, kTen + 50s, kTen + 90s};
    memory.lastHighAlert = {{"a", kTen + 90s}, {"b", kTen - 100h}};
    NotificationPolicy::pruneCap(memory, kTen);
    EXPECT_EQ(memory.recentAlerts, (std::vector<TimePoint>{kTen - 599s, kTen + 50s}));
    EXPECT_EQ(memory.lastHighAlert.size(), 1u);
    EXPECT_TRUE(memory.lastHighAlert.contains("b"));
}

TEST_F(PolicyTest, AStandingIncompleteReviewIsToldOnceAndItsEndOnce) {
    auto stuck = ofKind(NotificationKind::reviewIncomplete, "p");
    stuck.reason = IncompleteReason::keyLimit;
    // The first report is held and the four repeats are dropped, yet all five are counted in
    // standing. A later examined finding ends the condition, adding a resumed line that keeps the
    // old reason beside the began line.
    EXPECT_EQ(route(stuck, kTen), NotificationRoute::holdForDigest());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(route(stuck, kTen + i * 10s), NotificationRoute::drop());
    EXPECT_EQ(memory.standing.at("p").count, 5);
    auto med = ofKind(NotificationKind::findingMed, "p");
    med.examined = true;
    EXPECT_EQ(route(med, kTen + 100s), NotificationRoute::holdForDigest());
    EXPECT_FALSE(memory.standing.contains("p"));
    EXPECT_EQ(memory.digest.at("reviewResumed|reviewIncomplete|p").reason, IncompleteReason::keyLimit);
    EXPECT_EQ(memory.digest.at("reviewIncompleteBegan|reviewIncomplete|p").count, 1);
}

TEST_F(PolicyTest, AMutedProjectStillTracksItsConditionButRecordsNothing) {
    prefs.projects["p"] = ProjectOverride::muted;
    // Muted: each event is dropped, but standing still counts. Nothing reaches the digest, and the
    // HIGH still clears the standing entry.
    auto stuck = ofKind(NotificationKind::reviewIncomplete, "p");
    EXPECT_EQ(route(stuck, kTen), NotificationRoute::drop());
    EXPECT_EQ(route(stuck, kTen), NotificationRoute::drop());
    EXPECT_EQ(memory.standing.at("p").count, 2);
    EXPECT_EQ(route(high("p"), kTen), NotificationRoute::drop());
    EXPECT_TRUE(memory.digest.empty());
    EXPECT_FALSE(memory.standing.contains("p"));
}

TEST_F(PolicyTest, DeadSeatsMergeIntoOneLine) {
    auto dead = ofKind(NotificationKind::reviewIncomplete, "p");
    dead.panelIncomplete = true;
    dead.reason = IncompleteReason::keyLimit;
    // Three dead-seat events merge into one seatDied line. The reason from earlier events survives
    // one that has none, and no standing entry is created.
    route(dead, kTen);
    route(dead, kTen);
    dead.reason.reset();
    EXPECT_EQ(route(dead, kTen), NotificationRoute::holdForDigest());
    const auto& line = memory.digest.at("seatDied|reviewIncomplete|p");
    EXPECT_EQ(line.count, 3);
    EXPECT_EQ(line.reason, IncompleteReason::keyLimit);
    EXPECT_TRUE(memory.standing.empty());
}

TEST_F(PolicyTest, OverridesAsATable) {
    struct Case {
        ProjectOverride override;
        NotificationKind kind;
        NotificationDelivery delivery;
    };
    // onlyHigh lets findingHigh alert but sends other kinds to the digest, digestOnly sends
    // everything to the digest, and muted turns delivery off.
    const Case cases[] = {
        {ProjectOverride::followDefaults, NotificationKind::bylawDrift, NotificationDelivery::alert},
        {ProjectOverride::onlyHigh, NotificationKind::findingHigh, NotificationDelivery::alert},
        {ProjectOverride::onlyHigh, NotificationKind::bylawDrift, NotificationDelivery::digest},
        {ProjectOverride::digestOnly, NotificationKind::findingHigh, NotificationDelivery::digest},
        {ProjectOverride::digestOnly, NotificationKind::laneBus, NotificationDelivery::digest},
        {ProjectOverride::muted, NotificationKind::findingHigh, NotificationDelivery::off},
    };
    for (const auto& c : cases) {
        prefs.projects["p"] = c.override;
        auto e = ofKind(c.kind, "p");
        EXPECT_EQ(NotificationPolicy::effectiveDelivery(e, prefs).delivery, c.delivery);
        // An event with an empty project ignores the override and gets the calm default for its
        // kind.
        EXPECT_EQ(NotificationPolicy::effectiveDelivery(ofKind(c.kind, ""), prefs).delivery,
                  NotificationPreferences::calm().preference(c.kind).delivery);
    }
}

TEST_F(PolicyTest, TheDigestFallsDueAfterItsWindowAndComesOutRanked) {
    // An empty digest has nothing to take.
    EXPECT_FALSE(NotificationPolicy::takeDigest(memory));
    auto add = [&](NotificationKind kind, const char* key, int count) {
        memory.digest[key] = {
            NotificationDigestLine::Topic::findings, kind, std::nullopt, count, std::nullopt, kTen, kTen};
    };
    add(NotificationKind::laneBus, "a", 9);
    add(NotificationKind::findingMed, "b", 1);
    add(NotificationKind::findingHigh, "c", 2);
    // Lines first seen at kTen fall due at 60 minutes. takeDigest ranks them by kind, not by
    // count, and empties the digest.
    EXPECT_FALSE(NotificationPolicy::digestDue(memory, prefs, kTen + 59min));
    EXPECT_TRUE(NotificationPolicy::digestDue(memory, prefs, kTen + 60min));
    auto lines = NotificationPolicy::takeDigest(memory);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0].kind, NotificationKind::findingHigh);
    EXPECT_EQ((*lines)[1].kind, NotificationKind::findingMed);
    EXPECT_EQ((*lines)[2].kind, NotificationKind::laneBus);
    EXPECT_TRUE(memory.digest.empty());
}

TEST(StableSlug, KeepsLettersMarksAndNumbers) {
    // Lowercases, keeps letters with their marks and digits, drops spaces and punctuation, gives
    // none for empty input and caps the result at 64 characters.
    EXPECT_EQ(NotificationPolicy::stableSlug("Shop API (beta)"), "shopapibeta");
    EXPECT_EQ(NotificationPolicy::stableSlug(""), "none");
    EXPECT_EQ(NotificationPolicy::stableSlug("Ünïcode-2"), "ünïcode2");
    EXPECT_EQ(NotificationPolicy::stableSlug(std::string(70, 'a')), std::string(64, 'a'));
}

}  // namespace
