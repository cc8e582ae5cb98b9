/*
 * Tests the drift alert sweep as a user would meet it. DriftHome wires an in-memory defaults
 * store, a manual clock and a document store over the test home, then builds the two callbacks
 * that Drift::tick takes: measure, which takes a reach snapshot of the stored document, and post,
 * which routes each event through a recording policy and records the banners shown. The tests show
 * that tick keeps a per-target memory under kMemoryKey, so each drift alerts once until it is
 * repaired. Further tests cover evaluate, banner wording, memory decoding, body clamping, held
 * events and the watcher's timing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"
#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using qevkit::BylawInstallTarget;
namespace Drift = qevkit::BylawDriftAlerts;
namespace BylawService = qevkit::BylawService;

// The notification side as the user sees it: what the policy was asked and
// what reached the desktop.
struct RecordingNotifications {
    // Every event handed to the policy, in order; tests compare its size with shown to tell routed
    // events from displayed ones.
    std::vector<qevkit::NotificationEvent> routed;
    // Only the banners that the post callback went on to display.
    std::vector<Drift::ShownBanner> shown;
    // The policy below returns this route for every event, and in these tests each routed event is
    // also shown.
    qevkit::NotificationRoute route = qevkit::NotificationRoute::post(false, false, "id");
};

// Per-test home whose places point at the test environment's home and support folder; the store
// shares the same defaults and clock that each sweep uses.
struct DriftHome {
    qevkit::BylawPlaces places{testsupport::TestEnv::current().home,
                               testsupport::TestEnv::current().paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    // Shared so that the store, the post callback and the test all advance one clock; banner
    // request identifiers embed its seconds.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    BylawService::DocumentStore store = BylawService::DocumentStore::over(defaults, places, clock);
    RecordingNotifications notifications;

    // Only ~/.claude is created, so installAll writes vlMirror, claudeGlobal and agentsMdHome, and
    // the memory then holds exactly those three as written.
    DriftHome() { fs::create_directories(places.home + "/.claude"); }

    // Reloads the document from the store on every call, so a saved or repaired law is measured
    // fresh; only the snapshot rows are kept.
    Drift::Measure measure() {
        return [this] {
            return qevkit::BylawReachSnapshot::capture(BylawService::loadDocument(store), places, clock->now(), nullptr)
                .rows;
        };
    }
    // Each event is recorded before the set route is returned, so routed fills even when the route
    // holds the banner back.
    Drift::Post post() {
        return Drift::postThroughPolicy(
            [this](const qevkit::NotificationEvent& e, qevkit::TimePoint) {
                notifications.routed.push_back(e);
                return notifications.route;
            },
            [this](const Drift::ShownBanner& b) { notifications.shown.push_back(b); }, clock);
    }
    // One sweep at the clock's current time, built from fresh callbacks on each call.
    std::vector<Drift::Alert> sweep() { return Drift::tick(defaults, measure(), post(), places.home, clock->now()); }
    // Replaces CLAUDE.md with a marker block whose body and all-'e' hash differ from the installed
    // law, which the sweep sees as drift.
    void editClaude() {
        testsupport::writeFile(places.resolvedPath(BylawInstallTarget::claudeGlobal),
                               BylawService::markerBlock("my own edit", "1", std::string(64, 'e')) + "\n");
    }
};

// The first sweep after install stays silent and only records each written target in memory.
TEST(BylawDriftAlerts, OneBannerPerDriftOnTheManualClock) {
    DriftHome h;
    ASSERT_TRUE(BylawService::installAll(BylawService::loadDocument(h.store), {}, h.store).has_value());
    EXPECT_TRUE(h.sweep().empty());
    EXPECT_EQ(Drift::loadMemory(h.defaults), (Drift::Memory{{"vlMirror", Drift::Seen::written},
                                                            {"claudeGlobal", Drift::Seen::written},
                                                            {"agentsMdHome", Drift::Seen::written}}));

    // After the edit and 300 seconds, one alert gives exactly one banner and one routed event of
    // kind bylawDrift.
    h.editClaude();
    h.clock->advance(std::chrono::seconds(300));
    const auto alerts = h.sweep();
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_EQ(h.notifications.shown.size(), 1u);
    const Drift::ShownBanner& banner = h.notifications.shown[0];
    EXPECT_EQ(banner.title, "The law drifted on this computer");
    EXPECT_EQ(banner.body, "Claude Code: the copy at ~/.claude/CLAUDE.md no longer matches the law.");
    EXPECT_EQ(banner.deepLink, "bylaw");
    EXPECT_EQ(banner.thread, "bylaw-drift");
    // The identifier ends in the clock's seconds since the epoch, so alerts at different times get
    // different identifiers.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(h.clock->now().time_since_epoch()).count();
    EXPECT_EQ(banner.requestIdentifier, "bylaw-drift-claudeGlobal-" + std::to_string(seconds));
    ASSERT_EQ(h.notifications.routed.size(), 1u);
    EXPECT_EQ(h.notifications.routed[0].kind, qevkit::NotificationKind::bylawDrift);

    // The same drift on a later sweep is silent, because the memory already holds it as drifted.
    h.clock->advance(std::chrono::seconds(300));
    EXPECT_TRUE(h.sweep().empty());
    EXPECT_EQ(h.notifications.shown.size(), 1u);

    // Repair makes the memory written again, so a new edit alerts a second time.
    ASSERT_TRUE(BylawService::repairDrift({}, h.store).has_value());
    EXPECT_TRUE(h.sweep().empty());
    h.editClaude();
    EXPECT_EQ(h.sweep().size(), 1u);
    EXPECT_EQ(h.notifications.shown.size(), 2u);

    // Alerts off: nothing measured, memory unchanged.
    ASSERT_TRUE(BylawService::repairDrift({}, h.store).has_value());
    // With kEnabledKey false, tick returns empty without calling measure, leaves the stored memory
    // as it was and shows nothing.
    h.defaults.set(Drift::kEnabledKey, false);
    const auto before = h.defaults.value(Drift::kMemoryKey);
    int measured = 0;
    const auto none = Drift::tick(
        h.defaults,
        [&] {
            ++measured;
            return std::vector<qevkit::BylawReachRow>{};
        },
        h.post(), h.places.home, h.clock->now());
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(measured, 0);
    EXPECT_EQ(h.defaults.value(Drift::kMemoryKey), before);
    EXPECT_EQ(h.notifications.shown.size(), 2u);
}

// With nothing ever installed, both sweeps stay silent: a target that is missing but was never
// seen written does not alert.
TEST(BylawDriftAlerts, MissingAfterWrittenAlertsOnceAndNeverWrittenNever) {
    DriftHome h;
    EXPECT_TRUE(h.sweep().empty());  // nothing installed: missing, no memory of written
    EXPECT_TRUE(h.sweep().empty());
    ASSERT_TRUE(BylawService::installAll(BylawService::loadDocument(h.store), {}, h.store).has_value());
    EXPECT_TRUE(h.sweep().empty());
    // Removing AGENTS.md after install turns written into missing: one alert whose body names the
    // path under ~, then silence on the next sweep.
    fs::remove(h.places.resolvedPath(BylawInstallTarget::agentsMdHome));
    const auto alerts = h.sweep();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].seen, Drift::Seen::missing);
    EXPECT_EQ(h.notifications.shown.back().body, "AGENTS.md (shared): no Vantorel block could be read at ~/AGENTS.md.");
    EXPECT_TRUE(h.sweep().empty());
}

TEST(BylawDriftAlerts, EvaluateAndMemoryEdges) {
    // Builds a row directly; the path is the target's raw value under /home/u, so the banner shows
    // it as ~/claudeGlobal.
    auto r = [](BylawInstallTarget t, qevkit::BylawReachRow::Reach reach, qevkit::BylawReachRow::Match match) {
        qevkit::BylawReachRow row;
        row.target = t;
        row.path = "/home/u/" + std::string(qevkit::rawValue(t));
        row.reach = reach;
        row.match = match;
        return row;
    };
    using R = qevkit::BylawReachRow::Reach;
    using M = qevkit::BylawReachRow::Match;
    // claudeGlobal goes from written to drifted and cursorRulesHome is drifted with no memory, so
    // both alert; grok is vendorAbsent, so it gives no alert and its drifted memory is left out of
    // next.
    const auto judged =
        Drift::evaluate({{"claudeGlobal", Drift::Seen::written}, {"grokInstructionsHome", Drift::Seen::drifted}},
                        {r(BylawInstallTarget::claudeGlobal, R::reached, M::drifted),
                         r(BylawInstallTarget::cursorRulesHome, R::reached, M::drifted),
                         r(BylawInstallTarget::grokInstructionsHome, R::vendorAbsent, M::notApplicable)});
    ASSERT_EQ(judged.alerts.size(), 2u);
    EXPECT_FALSE(judged.next.contains("grokInstructionsHome"));  // skipped and forgotten
    // Paths under the given home are shortened to ~; two alerts give a counted title and one body
    // line each, joined by a newline.
    const auto banner = Drift::banner(judged.alerts, "/home/u");
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->title, "The law drifted in 2 places on this computer");
    EXPECT_EQ(banner->body,
              "Claude Code: the copy at ~/claudeGlobal no longer matches the law.\n"
              "Cursor: the copy at ~/cursorRulesHome no longer matches the law.");

    qevkit::InMemoryDefaults defaults;
    // One entry that is not a string makes loadMemory return an empty memory; an unknown state
    // string drops only that entry.
    defaults.set(Drift::kMemoryKey, nlohmann::json{{"claudeGlobal", 3}});
    EXPECT_TRUE(Drift::loadMemory(defaults).empty());
    defaults.set(Drift::kMemoryKey, nlohmann::json{{"claudeGlobal", "written"}, {"agentsMdHome", "gone"}});
    EXPECT_EQ(Drift::loadMemory(defaults), (Drift::Memory{{"claudeGlobal", Drift::Seen::written}}));
}

TEST(BylawDriftAlerts, LongBodiesAreClampedAndHeldEventsNotShown) {
    DriftHome h;
    auto clock = std::make_shared<qevkit::ManualClock>();
    std::vector<Drift::ShownBanner> shown;
    auto post =
        Drift::postThroughPolicy([](const qevkit::NotificationEvent&,
                                    qevkit::TimePoint) { return qevkit::NotificationRoute::post(true, false, "x"); },
                                 [&](const Drift::ShownBanner& b) { shown.push_back(b); }, clock);
    // A 300-character body is clamped to 239 characters plus an ellipsis, and the route's first
    // flag shows up as sound.
    post("id", "Title", std::string(300, 'a'));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].body, std::string(239, 'a') + "\u2026");
    EXPECT_TRUE(shown[0].sound);
    // A holdForDigest route is routed but never shown, so shown stays at one.
    auto held = Drift::postThroughPolicy(
        [](const qevkit::NotificationEvent&, qevkit::TimePoint) { return qevkit::NotificationRoute::holdForDigest(); },
        [&](const Drift::ShownBanner& b) { shown.push_back(b); }, clock);
    held("id", "Title", "Body");
    EXPECT_EQ(shown.size(), 1u);
}

// startWatching sweeps at once; a second call starts nothing more and leaves one pending timer.
// Then sweeps follow on kInterval, here 300 seconds: none at 299, one at 300, two more over the
// next 600.
TEST(BylawDriftWatcher, SweepsAtOnceThenOnTheIntervalAndStartsOnce) {
    DriftHome h;
    qevkit::ManualScheduler scheduler(h.clock);
    int sweeps = 0;
    // The second argument runs each sweep's work; the test counts each call and runs the work
    // inline.
    qevkit::BylawDriftWatcher watcher({scheduler,
                                       [&](std::function<void()> work) {
                                           ++sweeps;
                                           work();
                                       },
                                       h.defaults, h.measure(), h.post(), h.places.home, h.clock});
    watcher.startWatching(Drift::kInterval);
    watcher.startWatching(Drift::kInterval);
    EXPECT_EQ(sweeps, 1);
    EXPECT_EQ(scheduler.pending(), 1u);
    scheduler.advance(std::chrono::seconds(299));
    EXPECT_EQ(sweeps, 1);
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(sweeps, 2);
    scheduler.advance(std::chrono::seconds(600));
    EXPECT_EQ(sweeps, 4);
}

}  // namespace
