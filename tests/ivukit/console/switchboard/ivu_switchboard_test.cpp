/*
 * Tests the switchboard, which hands yielded host events to the installed target through a
 * scheduler, one call at a time and in yield order. A recorder target holds each call's done
 * callback until the test finishes it, so overlapping calls would raise its peak count. A rig
 * pairs a manual clock and scheduler with the board, so the test decides when scheduled work runs.
 * Events stay with the target that was installed when they were yielded. Yields with no target are
 * dropped and schedule nothing, and a done called twice releases only one event.
 */
#include "ivukit/console/switchboard/ivu_switchboard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records each call; holds the `done` of the call under way until the test
// lets it finish, so overlapping calls would show.
struct SwitchboardRecorder final : ivukit::IvuHostTarget {
    std::string name;
    std::vector<std::string> calls;
    // Wraps the done of the call under way; empty when no call is waiting to finish.
    std::function<void()> pending;
    // underWay counts calls begun and not yet finished, and mostAtOnce keeps its peak, which stays
    // 1 only if the board never starts a call before the last one ends.
    int underWay = 0;
    int mostAtOnce = 0;

    explicit SwitchboardRecorder(std::string n) : name(std::move(n)) {}
    // Only one done is held. A second begin before finish would replace it, but underWay would
    // reach 2 and show up in mostAtOnce.
    void begin(std::string call, std::function<void()> done) {
        calls.push_back(std::move(call));
        mostAtOnce = std::max(mostAtOnce, ++underWay);
        pending = [this, done = std::move(done)] {
            --underWay;
            done();
        };
    }
    void notify(const ivukit::IvuDrop& drop, std::function<void()> done) override {
        begin("drop:" + drop.key, std::move(done));
    }
    void laneMessage(const std::string& sender, std::function<void()> done) override {
        begin("lane:" + sender, std::move(done));
    }
    // Takes pending out before running it, so a call begun from inside the done is not wiped
    // afterwards. Returns false when no call is under way.
    bool finish() {
        if (!pending) return false;
        auto call = std::exchange(pending, nullptr);
        call();
        return true;
    }
};

struct SwitchboardRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    ivukit::IvuSwitchboard board{scheduler};

    // Runs the consumer and finishes every call it makes, on this thread.
    void drain(SwitchboardRecorder& target) {
        // Capped at 100 rounds so a board that never settles cannot hang the test. Each round runs
        // due work and finishes the call under way. When nothing was pending, it runs due work
        // once more and stops only if that started no new call.
        for (int guard = 0; guard < 100; ++guard) {
            scheduler->runDue();
            if (!target.finish()) {
                scheduler->runDue();
                if (!target.pending) return;
            }
        }
    }
};

ivukit::IvuHostEvent switchboardDrop(const std::string& key) {
    ivukit::IvuDrop drop;
    drop.key = key;
    return ivukit::IvuHostEvent::drop(drop);
}

TEST(IvuSwitchboard, TenYieldsArriveInOrderOneAtATime) {
    SwitchboardRig rig;
    auto target = std::make_shared<SwitchboardRecorder>("first");
    rig.board.install(target);
    std::vector<std::string> expected;
    // Yielded from another thread, as the review drain does.
    std::thread producer([&] {
        for (int i = 0; i < 10; ++i) {
            if (i % 3 == 2)
                rig.board.yield(ivukit::IvuHostEvent::lane("lane" + std::to_string(i)));
            else
                rig.board.yield(switchboardDrop("k" + std::to_string(i)));
        }
    });
    // Joined before any scheduled work runs, so all ten events are already waiting when delivery
    // starts.
    producer.join();
    // Events at i = 2, 5 and 8 are lane messages and the rest are drops, so the expected list
    // mixes both kinds in yield order.
    for (int i = 0; i < 10; ++i)
        expected.push_back(i % 3 == 2 ? "lane:lane" + std::to_string(i) : "drop:k" + std::to_string(i));

    rig.scheduler->runDue();
    ASSERT_EQ(target->calls.size(), 1u);  // the second waits for the first's end
    // Running due work again without finishing the first call still starts nothing.
    rig.scheduler->runDue();
    EXPECT_EQ(target->calls.size(), 1u);
    rig.drain(*target);
    EXPECT_EQ(target->calls, expected);
    EXPECT_EQ(target->mostAtOnce, 1);
}

TEST(IvuSwitchboard, WaitingEventsStayWithTheTargetTheyWereYieldedFor) {
    SwitchboardRig rig;
    auto first = std::make_shared<SwitchboardRecorder>("first");
    auto second = std::make_shared<SwitchboardRecorder>("second");
    rig.board.install(first);
    rig.board.yield(switchboardDrop("a"));
    rig.board.yield(switchboardDrop("b"));
    rig.scheduler->runDue();  // "a" under way, "b" waiting
    // Installing the second target leaves a and b with the first target; only c, yielded
    // afterwards, goes to the second.
    rig.board.install(second);
    rig.board.yield(switchboardDrop("c"));
    rig.drain(*first);
    rig.drain(*second);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"drop:a", "drop:b"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"drop:c"}));
}

TEST(IvuSwitchboard, YieldsWithoutATargetAreDropped) {
    SwitchboardRig rig;
    rig.board.yield(switchboardDrop("lost"));
    auto target = std::make_shared<SwitchboardRecorder>("late");
    rig.board.install(target);
    rig.drain(*target);
    EXPECT_TRUE(target->calls.empty());
    // Taken out again: later yields are lost too, and nothing is called.
    rig.board.install(nullptr);
    rig.board.yield(ivukit::IvuHostEvent::lane("x"));
    rig.drain(*target);
    EXPECT_TRUE(target->calls.empty());
    // The lost yields left no work on the scheduler.
    EXPECT_EQ(rig.scheduler->pending(), 0u);
}

TEST(IvuSwitchboard, ADoneCalledTwiceTakesOneEventOnly) {
    SwitchboardRig rig;
    std::vector<std::string> seen;
    // Calls done twice inside one delivery. All three drops are still seen once each and in order,
    // and nothing is left scheduled, so the extra call neither skips nor repeats an event.
    struct Twice final : ivukit::IvuHostTarget {
        std::vector<std::string>* seen;
        void notify(const ivukit::IvuDrop& drop, std::function<void()> done) override {
            seen->push_back(drop.key);
            done();
            done();
        }
        void laneMessage(const std::string&, std::function<void()> done) override { done(); }
    };
    auto target = std::make_shared<Twice>();
    target->seen = &seen;
    rig.board.install(target);
    for (const char* key : {"1", "2", "3"}) rig.board.yield(switchboardDrop(key));
    rig.scheduler->runDue();
    rig.scheduler->runDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(rig.scheduler->pending(), 0u);
}

}  // namespace
