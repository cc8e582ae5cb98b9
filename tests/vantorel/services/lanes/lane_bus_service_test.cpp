// The hub's lane-bus driver over a real mailbox in the test's home: reads on
// the worker pool, the baseline, at most three announcements a pass, and
// reads overtaken by later ones or by a done mark.
#include "vantorel/services/lanes/lane_bus_service.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "qevkit/lanes/bus/lane_mailbox.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/lanes/lane_bus_state.h"

namespace {

namespace fs = std::filesystem;

// The real mailbox; a read can be held after it has read, so a test can let
// a later read or a done mark overtake it.
class HeldMailbox : public qevkit::LaneBus {
public:
    // HeldMailbox wraps another LaneBus. lanes and send pass straight through, so only unread and
    // markDone behave differently from the wrapped mailbox.
    explicit HeldMailbox(std::shared_ptr<qevkit::LaneBus> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> lanes() const override { return inner_->lanes(); }
    std::expected<std::string, std::string> send(const std::string& lane, const std::string& subject,
                                                 const std::string& body) override {
        return inner_->send(lane, subject, body);
    }
    // The inner mailbox is read before any hold. The list returned after release() is therefore
    // what the mailbox held when the read happened, and a held read delivers an older result late.
    std::vector<qevkit::LaneMessage> unread() const override {
        auto list = inner_->unread();
        std::unique_lock lock(mutex_);
        // holdNext_ is cleared before the wait, so each holdNextRead call holds exactly one read.
        // Any read that starts while that one waits passes straight through.
        if (holdNext_) {
            holdNext_ = false;
            ++held_;
            changed_.notify_all();
            // The mutex is released while waiting until release() sets released_. The notify_all
            // just above wakes waitUntilHeld.
            changed_.wait(lock, [&] { return released_; });
        }
        return list;
    }
    std::expected<void, std::string> markDone(const qevkit::LaneMessage& message) override {
        // With failDone set, the inner mailbox is never called, so the message file stays where it
        // was and the caller gets this error text.
        if (failDone) return std::unexpected(std::string("No space left on device"));
        return inner_->markDone(message);
    }

    // Arms the next unread call, so it must run before the read is started. released_ is reset
    // here so that a release left over from an earlier hold does not let the new hold pass at
    // once.
    void holdNextRead() {
        std::lock_guard lock(mutex_);
        holdNext_ = true;
        released_ = false;
    }
    // Returns false if no read has been held within ten seconds. held_ only ever grows, so after
    // the first hold this returns true at once.
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ > 0; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool failDone = false;

private:
    std::shared_ptr<qevkit::LaneBus> inner_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    // These fields are mutable because unread() is const yet records and clears the hold.
    mutable bool holdNext_ = false;
    mutable int held_ = 0;
    bool released_ = false;
};

// The hub gets a HeldMailbox over a real LaneMailbox rooted at the hub's home. The neighbour hooks
// record every announced id in announced and every sender in told.
struct LaneBusDriver : ::testing::Test {
    hubtest::Hub hub;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::shared_ptr<HeldMailbox> mailbox;
    std::vector<std::string> announced;
    std::vector<std::string> told;
    std::string root;

    // Pins the process time zone to UTC so local-time conversions give the same result on every
    // machine.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        root = qevkit::laneBusRoot(hub.home());
    }
    // The context lambda runs inside hub.make. The two hooks capture the fixture by reference, so
    // announced and told fill as the state announces.
    vantorel::AppState& make() {
        mailbox = std::make_shared<HeldMailbox>(std::make_shared<qevkit::LaneMailbox>(
            qevkit::LaneBusPlaces{hub.home(), testsupport::TestEnv::current().paths.supportFolder}, clock));
        return hub.make([&](vantorel::HubContext& context) {
            context.laneBus = mailbox;
            context.neighbours.announceLaneMessage = [&](const qevkit::LaneMessage& m) { announced.push_back(m.id); };
            context.neighbours.tellAssistantOfLaneMessage = [&](const qevkit::LaneMessage& m) {
                told.push_back(m.sender);
            };
        });
    }
    // Writes a message file straight into root/lane/name. The sender that told records is the
    // third dash-separated part of the name, so "20260102-0900-agent3-a.md" gives "agent3".
    void drop(const std::string& lane, const std::string& name) {
        testsupport::writeFile(root + "/" + lane + "/" + name, "body");
    }
    // Starts one refresh and waits for its completion callback. An ASSERT in a helper only returns
    // from the helper, so after a timeout the test goes on.
    static void readOnce(vantorel::AppState& state) {
        bool done = false;
        state.refreshLaneBus([&] { done = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    }
    // Ids of the messages the state currently publishes, in the state's own order.
    static std::vector<std::string> shown(vantorel::AppState& state) {
        std::vector<std::string> ids;
        for (const auto& m : state.laneBus().laneBusMessages()) ids.push_back(m.id);
        return ids;
    }
};

}  // namespace

// The first read is the baseline: the two existing files count as unread (2) but nothing is
// announced. Four new files then give six unread, and only the three newest are announced, newest
// first: 1100, 1000 and 0930. agent3's 0900 message is not announced.
TEST_F(LaneBusDriver, TheFirstReadAnnouncesNothingAndFourNewAnnounceTheThreeNewest) {
    drop("repo-app", "20260101-0900-agent1-old.md");
    drop("web-main", "20260101-0901-agent2-older.md");
    auto& state = make();
    int countSignals = 0;
    // Counts unread-count changes to show that an unchanged pass publishes nothing. The count is 1
    // after the baseline, 2 after the second pass, and still 2 after the third.
    QObject::connect(&state.laneBus(), &vantorel::LaneBusState::laneBusUnreadCountChanged, [&] { ++countSignals; });
    readOnce(state);
    EXPECT_EQ(state.laneBus().laneBusUnreadCount(), 2u);
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(told.empty());

    drop("repo-app", "20260102-0900-agent3-a.md");
    drop("web-main", "20260102-0930-agent4-b.md");
    drop("repo-app", "20260102-1000-agent5-c.md");
    drop("broadcast", "20260102-1100-agent6-d.md");
    readOnce(state);
    EXPECT_EQ(announced,
              (std::vector<std::string>{"broadcast/20260102-1100-agent6-d.md", "repo-app/20260102-1000-agent5-c.md",
                                        "web-main/20260102-0930-agent4-b.md"}));
    EXPECT_EQ(told, (std::vector<std::string>{"agent6", "agent5", "agent4"}));
    EXPECT_EQ(state.laneBus().laneBusUnreadCount(), 6u);

    // An unchanged mailbox publishes and announces nothing.
    readOnce(state);
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_EQ(countSignals, 2);
}

// The held older read saw an empty mailbox, and the newer read published the hello message. Once
// released, the empty result must not replace the newer one or announce again, so announced stays
// at 1.
TEST_F(LaneBusDriver, AResultArrivingAfterANewerReadStartedIsDropped) {
    auto& state = make();
    readOnce(state);
    mailbox->holdNextRead();
    bool olderDone = false;
    state.refreshLaneBus([&] { olderDone = true; });
    ASSERT_TRUE(mailbox->waitUntilHeld());  // it has read the empty mailbox
    drop("repo-app", "20260102-0900-agent3-hello.md");
    readOnce(state);
    EXPECT_EQ(shown(state), std::vector<std::string>{"repo-app/20260102-0900-agent3-hello.md"});
    mailbox->release();
    ASSERT_TRUE(hubtest::waitUntil([&] { return olderDone; }));
    EXPECT_EQ(shown(state), std::vector<std::string>{"repo-app/20260102-0900-agent3-hello.md"});
    EXPECT_EQ(announced.size(), 1u);
}

// The held read had already listed the message when markLaneBusDone moved it under done/. The
// state drops it at once, and the late result that still lists it must not bring it back or raise
// the count.
TEST_F(LaneBusDriver, AMessageMarkedDoneDuringAReadDoesNotComeBack) {
    drop("repo-app", "20260102-0900-agent3-hello.md");
    auto& state = make();
    readOnce(state);
    const auto message = state.laneBus().laneBusMessages().at(0);
    mailbox->holdNextRead();
    bool inFlightDone = false;
    state.refreshLaneBus([&] { inFlightDone = true; });
    ASSERT_TRUE(mailbox->waitUntilHeld());
    state.markLaneBusDone(message);
    EXPECT_TRUE(shown(state).empty());
    EXPECT_TRUE(fs::exists(root + "/repo-app/done/20260102-0900-agent3-hello.md"));
    mailbox->release();
    ASSERT_TRUE(hubtest::waitUntil([&] { return inFlightDone; }));
    EXPECT_TRUE(shown(state).empty());
    EXPECT_EQ(state.laneBus().laneBusUnreadCount(), 0u);
}

// A failed mark keeps the message shown and puts the reason in laneBusDoneNotSaved. A later
// successful mark clears the notice and removes the message.
TEST_F(LaneBusDriver, AFailedDoneMarkKeepsTheMessageAndSaysWhy) {
    drop("repo-app", "20260102-0900-agent3-hello.md");
    auto& state = make();
    readOnce(state);
    const auto message = state.laneBus().laneBusMessages().at(0);
    mailbox->failDone = true;
    state.markLaneBusDone(message);
    EXPECT_EQ(state.laneBus().laneBusDoneNotSaved(),
              "A lane message was not marked Done — not saved: No space left on device");
    EXPECT_EQ(shown(state).size(), 1u);
    mailbox->failDone = false;
    state.markLaneBusDone(message);
    EXPECT_FALSE(state.laneBus().laneBusDoneNotSaved());
    EXPECT_TRUE(shown(state).empty());
}

// Drives LaneBusService directly with a ManualScheduler. The first start runs a pass and returns
// true, and the second start returns false. After each pass exactly one timer is pending.
// Advancing 4999 ms runs nothing, and one more millisecond starts the second pass, which announces
// the file because the first pass was the baseline.
TEST(LaneBusLoop, ReadsEveryFiveSecondsAndStartsOnce) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::string home = testsupport::TestEnv::current().home;
    auto clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler(clock);
    vantorel::WorkerPool pool(2);
    vantorel::LaneBusState state;
    std::vector<std::string> announced;
    // Both mailbox places are the test home. The sixth hook is left empty.
    vantorel::LaneBusService service({state,
                                      pool,
                                      scheduler,
                                      std::make_shared<qevkit::LaneMailbox>(qevkit::LaneBusPlaces{home, home}, clock),
                                      [&](const qevkit::LaneMessage& m) { announced.push_back(m.id); },
                                      {}});
    int passes = 0;
    QObject::connect(&service, &vantorel::LaneBusService::laneBusPassFinished, [&] { ++passes; });
    EXPECT_TRUE(service.startLaneBusPolling());
    EXPECT_FALSE(service.startLaneBusPolling());
    ASSERT_TRUE(hubtest::waitUntil([&] { return passes == 1; }));
    EXPECT_EQ(scheduler.pending(), 1u);
    testsupport::writeFile(qevkit::laneBusRoot(home) + "/web-main/20260102-0900-agent3-hello.md", "x");
    scheduler.advance(std::chrono::milliseconds(4999));
    EXPECT_EQ(passes, 1);
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(hubtest::waitUntil([&] { return passes == 2; }));
    EXPECT_EQ(announced, std::vector<std::string>{"web-main/20260102-0900-agent3-hello.md"});
    EXPECT_EQ(state.laneBusUnreadCount(), 1u);
    EXPECT_EQ(scheduler.pending(), 1u);
}
