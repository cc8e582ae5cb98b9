/*
 * Runs the event bus over real inotify watching and checks that writing a record into a watched
 * findings folder reaches a subscriber as one batched scanCompleted event. The watcher thread
 * posts tasks to the scheduler. NotifyingScheduler forwards them to a manual scheduler and wakes
 * the test, which then runs the due tasks on its own thread, so delivery stays under the test's
 * control.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "bus_fixture.h"
#include "qevkit/foundation/files/inotify_folder_watching.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using qevkit::InotifyFolderWatching;

namespace {

// Deliveries come from the watcher thread; the test waits for them with a
// generous bound, never a sleep.
constexpr auto kBound = 20s;

// Creates and returns <test root>/<name>/.qev/findings, the folder layout the bus is given to
// watch.
std::string folder(const std::string& name) {
    std::string path = testsupport::TestEnv::current().root + "/" + name + "/.qev/findings";
    fs::create_directories(path);
    return path;
}

// Hands tasks to a manual scheduler and tells the test that one arrived.
class NotifyingScheduler final : public qevkit::Scheduler {
public:
    explicit NotifyingScheduler(qevkit::ManualScheduler& inner) : inner_(inner) {}
    TaskId post(Task task) override {
        // The task is forwarded before it is counted, so once waitForPost returns it is already
        // queued in the manual scheduler for runDue.
        const TaskId id = inner_.post(std::move(task));
        {
            std::lock_guard lock(mutex_);
            ++posts_;
        }
        cv_.notify_all();
        return id;
    }
    // Delayed posts are forwarded without being counted, so only an immediate post wakes the
    // waiter.
    TaskId postAfter(std::chrono::milliseconds delay, Task task) override {
        return inner_.postAfter(delay, std::move(task));
    }
    void cancel(TaskId id) override { inner_.cancel(id); }
    bool waitForPost() {
        std::unique_lock lock(mutex_);
        // The predicate covers a post that landed before the wait began, as well as spurious
        // wakeups. A false result means nothing arrived within kBound.
        return cv_.wait_for(lock, kBound, [&] { return posts_ > 0; });
    }

private:
    qevkit::ManualScheduler& inner_;
    std::mutex mutex_;
    std::condition_variable cv_;
    // Guarded by mutex_ because post runs on the watcher thread while the test thread reads it.
    int posts_ = 0;
};

TEST(InotifyEventBus, ARecordWrittenIntoAWatchedFolderReachesTheBusSubscribers) {
    const std::string dir = folder("live");
    auto clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler manual(clock);
    NotifyingScheduler scheduler(manual);
    qevkit::QevEventBus bus(scheduler, *clock, std::make_unique<InotifyFolderWatching>());
    auto recorder = std::make_shared<bustest::Recorder>();
    bus.subscribe(recorder);
    bus.startWatching(dir);
    ASSERT_EQ(bus.diagnosticSnapshot().watchRootCount, 1);

    testsupport::writeFile(dir + "/qev_live.json", R"({"id": "live"})");
    ASSERT_TRUE(scheduler.waitForPost());
    manual.runDue();
    manual.advance(500ms);  // later posts for the same record add nothing
    // The expected lane is batched, not the periodic lane that scanCompleted reports as preferred.
    // The record is named "fs:qev_live.json" with a count of 1.
    const std::vector<bustest::Received> expected = {
        {qevkit::QevEventType::scanCompleted("fs:qev_live.json", 1), qevkit::QevEventLane::batched}};
    EXPECT_EQ(recorder->received, expected);
}

}  // namespace
