/*
 * Tests IvuCoordinator. For each notified drop it decides whether to speak at once, hold the drop
 * for a summary after coalesceWindow, or let it go. It also queues lines so the speaker says one
 * at a time. CoordinatorRig wires it to a manual clock and scheduler, settings read at each use, a
 * call flag and a fixed minute of day. Its speaker either finishes at once or parks its done
 * callback until finishLine. KeyNarrator words each utterance from its drop keys, so the spoken
 * list shows exactly which drops were grouped.
 */
#include "ivukit/voice/coordinator/ivu_coordinator.h"

#include <gtest/gtest.h>

namespace {

using ivukit::IvuCoordinator;
using ivukit::IvuDrop;
using ivukit::IvuLine;
using ivukit::IvuNotifyUtterance;
using ivukit::IvuSettings;

// Words an utterance as "one:<key>", "summary:<key>,<key>" or "overflow".
struct KeyNarrator final : ivukit::IvuNotifyNarrating {
    std::optional<IvuLine> line(const IvuNotifyUtterance& utterance, const IvuSettings&) override {
        std::string text = utterance.kind == IvuNotifyUtterance::Kind::one       ? "one:"
                           : utterance.kind == IvuNotifyUtterance::Kind::summary ? "summary:"
                                                                                 : "overflow";
        for (std::size_t i = 0; i < utterance.drops.size(); ++i) text += (i ? "," : "") + utterance.drops[i].key;
        return IvuLine{text, "", {}};
    }
};

struct CoordinatorRig {
    // The scheduler shares the clock, so advancing the scheduler moves the time the coordinator
    // reads.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    IvuSettings settings;
    bool inCall = false;
    // Noon lies outside the 23:00 that the quiet-hour cases use.
    int minute = 12 * 60;
    bool speakerAnswersAtOnce = true;
    std::vector<std::string> said;
    std::vector<std::function<void()>> pending;
    int cancels = 0;
    std::unique_ptr<IvuCoordinator> coordinator;

    CoordinatorRig() {
        settings.speak = IvuSettings::Speak::headlineOnly;
        IvuCoordinator::Collaborators c;
        // Returns the settings by value on every call, so changes a test makes after construction
        // take effect.
        c.settings = [this] { return settings; };
        c.narrator = std::make_shared<KeyNarrator>();
        // With speakerAnswersAtOnce false, done is kept, and the coordinator must not start
        // another line until the test calls finishLine.
        c.speaker = [this](const IvuLine& line, std::function<void()> done) {
            said.push_back(line.text);
            if (speakerAnswersAtOnce) {
                done();
            } else {
                pending.push_back(std::move(done));
            }
        };
        c.isInCall = [this] { return inCall; };
        c.clock = clock;
        c.minuteOfDay = [this](qevkit::TimePoint) { return minute; };
        c.onCancel = [this] { ++cancels; };
        coordinator = std::make_unique<IvuCoordinator>(std::move(c), scheduler);
    }
    // Ends the oldest waiting line, then runs due tasks so anything the coordinator scheduled on
    // completion happens before the test checks.
    void finishLine() {
        ASSERT_FALSE(pending.empty());
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done();
        scheduler->runDue();
    }
};

// reviewed stays unknown unless given.
IvuDrop dropOf(std::string key, std::optional<std::string> severity, std::optional<bool> reviewed = std::nullopt) {
    IvuDrop drop;
    drop.key = std::move(key);
    drop.severity = std::move(severity);
    drop.reviewed = reviewed;
    return drop;
}

TEST(IvuCoordinator, EachDropIsSaidAtOnceHeldForASummaryOrLetGo) {
    struct DropCase {
        const char* name;
        std::function<void(CoordinatorRig&)> setUp;
        IvuDrop drop;
        std::vector<std::string> atOnce;
        std::vector<std::string> afterWindow;
    };
    const auto quiet = [](bool guarded) {
        return [guarded](CoordinatorRig& rig) {
            rig.settings.quietHoursEnabled = true;
            rig.settings.speakGuardedDuringQuietHours = guarded;
            rig.minute = 23 * 60;
        };
    };
    const auto nothing = [](CoordinatorRig&) {};
    const std::vector<DropCase> cases = {
        {"high", nothing, dropOf("a", "HIGH"), {"one:a"}, {"one:a"}},
        {"noSeverity", nothing, dropOf("a", std::nullopt), {"one:a"}, {"one:a"}},
        {"blankSeverity", nothing, dropOf("a", "  "), {"one:a"}, {"one:a"}},
        {"mediumWithSpaces", nothing, dropOf("a", " medium "), {}, {"summary:a"}},
        {"lowButNotReviewed", nothing, dropOf("a", "LOW", false), {"one:a"}, {"one:a"}},
        {"silent",
         [](CoordinatorRig& rig) { rig.settings.speak = IvuSettings::Speak::silent; },
         dropOf("a", "HIGH"),
         {},
         {}},
        {"quietUnguardedHigh", quiet(false), dropOf("a", "HIGH"), {}, {}},
        {"quietGuardedHigh", quiet(true), dropOf("a", "HIGH"), {"one:a"}, {"one:a"}},
        {"quietGuardedLow", quiet(true), dropOf("a", "LOW"), {}, {}},
        {"inCallHigh",
         [](CoordinatorRig& rig) {
             rig.settings.callAwareness = true;
             rig.inCall = true;
         },
         dropOf("a", "HIGH"),
         {},
         {}},
        {"callNotMinded", [](CoordinatorRig& rig) { rig.inCall = true; }, dropOf("a", "HIGH"), {"one:a"}, {"one:a"}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorRig rig;
        c.setUp(rig);
        rig.coordinator->notify(c.drop);
        // Running due tasks without moving time shows what is said immediately; the advance below
        // shows what the window releases.
        rig.scheduler->runDue();
        EXPECT_EQ(rig.said, c.atOnce);
        rig.scheduler->advance(IvuCoordinator::coalesceWindow);
        EXPECT_EQ(rig.said, c.afterWindow);
    }
}

TEST(IvuCoordinator, ACallHoldsTheBatchUntilItEndsThenOneSummary) {
    CoordinatorRig rig;
    rig.settings.callAwareness = true;
    rig.inCall = true;
    rig.coordinator->notify(dropOf("a", "HIGH"));
    rig.coordinator->notify(dropOf("b", "LOW"));
    // Ninety seconds in a call, even a HIGH drop that would normally be said at once stays
    // unspoken.
    rig.scheduler->advance(std::chrono::seconds(90));
    EXPECT_TRUE(rig.said.empty());
    rig.inCall = false;
    rig.scheduler->advance(IvuCoordinator::coalesceWindow);
    // Once the call ends, one window later both drops come out together in a single summary.
    EXPECT_EQ(rig.said, std::vector<std::string>{"summary:a,b"});
}

TEST(IvuCoordinator, AKeyIsTakenOnceWhileRemembered) {
    CoordinatorRig rig;
    rig.settings.speak = IvuSettings::Speak::silent;
    // A key seen while silent is still remembered, so the same key right after is ignored.
    rig.coordinator->notify(dropOf("first", "HIGH"));
    rig.settings.speak = IvuSettings::Speak::headlineOnly;
    rig.coordinator->notify(dropOf("first", "HIGH"));
    EXPECT_TRUE(rig.said.empty());
    // After 1024 other keys, the first key is accepted again and spoken.
    for (int i = 0; i < 1024; ++i) rig.coordinator->notify(dropOf("k" + std::to_string(i), "LOW"));
    rig.coordinator->notify(dropOf("first", "HIGH"));
    EXPECT_EQ(rig.said, std::vector<std::string>{"one:first"});
}

TEST(IvuCoordinator, SixLinesInTenMinutesThenOneOverflowLine) {
    CoordinatorRig rig;
    // Eight HIGH drops 10 s apart: six lines are said, then one overflow line stands for the rest.
    for (int i = 0; i < 8; ++i) {
        rig.coordinator->notify(dropOf("d" + std::to_string(i), "HIGH"));
        rig.clock->advance(std::chrono::seconds(10));
    }
    rig.scheduler->runDue();
    EXPECT_EQ(rig.said,
              (std::vector<std::string>{"one:d0", "one:d1", "one:d2", "one:d3", "one:d4", "one:d5", "overflow"}));
    // At the end of the loop, now is the start plus 80 s; this sets it to the start plus
    // rateWindow. Only d0 is then a full window old, so one slot frees: "later" is said and
    // "again" becomes overflow.
    rig.clock->set(rig.clock->now() - std::chrono::seconds(80) + IvuCoordinator::rateWindow);
    rig.coordinator->notify(dropOf("later", "HIGH"));
    rig.coordinator->notify(dropOf("again", "HIGH"));
    rig.scheduler->runDue();
    EXPECT_EQ(rig.said.back(), "overflow");
    EXPECT_EQ(rig.said[rig.said.size() - 2], "one:later");
}

TEST(IvuCoordinator, QuietHoursCrossMidnight) {
    IvuSettings s;
    s.quietHoursEnabled = true;
    s.quietHoursStartMinute = 1320;
    s.quietHoursEndMinute = 420;
    // With quiet from minute 1320 to 420, the start is inclusive and the end exclusive across
    // midnight, so 1410 and 419 are quiet while 420 and 1319 are not.
    for (const auto& [minute, quiet] :
         std::vector<std::pair<int, bool>>{{1410, true}, {419, true}, {420, false}, {1319, false}})
        EXPECT_EQ(IvuCoordinator::isQuiet(minute, s), quiet) << minute;
    s.quietHoursEndMinute = 1320;
    // Equal start and end gives no quiet time, and disabled quiet hours are never quiet.
    EXPECT_FALSE(IvuCoordinator::isQuiet(1320, s));
    s.quietHoursEndMinute = 420;
    s.quietHoursEnabled = false;
    EXPECT_FALSE(IvuCoordinator::isQuiet(1410, s));
}

TEST(IvuCoordinator, LinesGoOneAtATimeAndACancelSkipsThoseWaiting) {
    CoordinatorRig rig;
    rig.speakerAnswersAtOnce = false;
    bool idleAtOnce = false;
    // With nothing queued, an idle callback runs at once.
    rig.coordinator->idle([&] { idleAtOnce = true; });
    EXPECT_TRUE(idleAtOnce);
    rig.coordinator->say({"first", "", {}});
    rig.coordinator->say({"second", "", {}});
    rig.coordinator->say({"third", "", {}});
    rig.coordinator->notify(dropOf("n", "HIGH"));
    // Only the first line has started; the other lines and the drop wait their turn.
    EXPECT_EQ(rig.said, std::vector<std::string>{"first"});
    bool idle = false;
    rig.coordinator->idle([&] { idle = true; });
    // cancelAll calls onCancel once and skips every waiting line, but the one being spoken runs
    // on. The idle callback registered before the cancel is kept.
    rig.coordinator->cancelAll();
    EXPECT_EQ(rig.cancels, 1);
    rig.coordinator->say({"after", "", {}});
    rig.finishLine();
    EXPECT_EQ(rig.said, (std::vector<std::string>{"first", "after"}));
    // The new line "after" started once "first" ended, so the coordinator is not yet idle.
    EXPECT_FALSE(idle);
    // A notification whose turn comes after speaking went silent is not said.
    rig.coordinator->notify(dropOf("m", "HIGH"));
    // The drop is queued, then speech goes silent. When its turn comes the drop is skipped, while
    // a line given straight to say is still spoken.
    rig.settings.speak = IvuSettings::Speak::silent;
    rig.coordinator->say({"said anyway", "", {}});
    rig.finishLine();
    EXPECT_EQ(rig.said.back(), "said anyway");
    rig.finishLine();
    // Idle fires only once the last line has ended.
    EXPECT_TRUE(idle);
}

}  // namespace
