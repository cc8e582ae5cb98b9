/*
 * Checks that several watches on one folder through InotifyFolderWatching each get only the
 * inotify events they asked for. It also checks that a folder's own move and removal reach a watch
 * with an empty name. FolderEventLog is the callback sink: the reader thread appends batches and
 * counts calls under its mutex, while the test thread blocks in waitFor until a matching event
 * arrives or 20 seconds pass. Call counts are compared only after folderEventsCaughtUp succeeds,
 * so comparisons wait on the watcher rather than on a fixed sleep.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "qevkit/foundation/files/inotify_folder_watching.h"
#include "support/test_env.h"

namespace {

using qevkit::FolderEvent;
using qevkit::InotifyFolderWatching;

// What one watch was handed, from the reader thread; waits are bounded.
class FolderEventLog {
public:
    // The returned lambda captures this, so the log must outlive the watch it is handed to; each
    // call adds one to calls_, however many events its batch holds.
    InotifyFolderWatching::OnEvents callback() {
        return [this](const std::vector<FolderEvent>& events) {
            {
                std::lock_guard lock(mutex_);
                ++calls_;
                events_.insert(events_.end(), events.begin(), events.end());
            }
            // Notified after the lock is released, so a woken waiter can take the mutex at once.
            changed_.notify_all();
        };
    }
    // Matches on the exact name and on every bit of wanted.mask being set, so received events with
    // extra bits still match; gives false after 20 seconds without a match.
    bool waitFor(const FolderEvent& wanted) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const FolderEvent& event : events_)
                if (event.name == wanted.name && (event.mask & wanted.mask) == wanted.mask) return true;
            return false;
        });
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FolderEvent> events_;
    int calls_ = 0;
};

// Polls every 2 ms and gives false once 20 seconds pass, so a watcher that never catches up fails
// the test instead of hanging it.
bool folderEventsCaughtUp(const InotifyFolderWatching& watching) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!watching.caughtUp()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Each test gets its own folder under the test root, made with any missing parents.
std::string eventsFolder(const std::string& name) {
    const std::string path = testsupport::TestEnv::current().root + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

TEST(InotifyFolderEvents, EachWatchOfAFolderIsHandedOnlyTheEventsItAskedFor) {
    InotifyFolderWatching watching;
    // A fresh watcher may already be caught up; either way the test starts from a settled state.
    EXPECT_TRUE(watching.caughtUp() || folderEventsCaughtUp(watching));
    const std::string dir = eventsFolder("asked");
    FolderEventLog writes;
    FolderEventLog plainLog;
    auto writesWatch = watching.watchEvents(dir, IN_MODIFY, writes.callback());
    // A plain watch of the same folder after it: the writes asked for stay asked.
    int plainCalls = 0;
    // Mask 0 asks for no extra events. The expectations below show that such a watch still hears
    // creation and the close after a write, but not in-place writes.
    auto plainWatch = watching.watchEvents(dir, 0, plainLog.callback());
    // A change-only watch; the equal counts below show it is called as often as the plain event
    // watch.
    auto counted = watching.watch(dir, [&plainCalls] { ++plainCalls; });
    ASSERT_TRUE(writesWatch && plainWatch && counted);

    const std::string file = dir + "/settings.json";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Creation reaches the plain watch; once the watcher is caught up, the counted watch must have
    // been called exactly as often.
    ASSERT_TRUE(plainLog.waitFor({"settings.json", IN_CREATE}));
    ASSERT_TRUE(folderEventsCaughtUp(watching));
    const int callsAfterCreate = plainLog.calls();
    EXPECT_EQ(plainCalls, callsAfterCreate);

    // Written in place and still open: only the watch that asked hears it.
    ASSERT_EQ(::write(fd, "{}", 2), 2);
    EXPECT_TRUE(writes.waitFor({"settings.json", IN_MODIFY}));
    ASSERT_TRUE(folderEventsCaughtUp(watching));
    // Both stay at their post-create counts, so the IN_MODIFY handed to the writes watch did not
    // spill over to them.
    EXPECT_EQ(plainLog.calls(), callsAfterCreate);
    EXPECT_EQ(plainCalls, callsAfterCreate);

    ::close(fd);
    // Closing after the write reaches the plain watch and also the watch that asked only for
    // IN_MODIFY.
    EXPECT_TRUE(plainLog.waitFor({"settings.json", IN_CLOSE_WRITE}));
    EXPECT_TRUE(writes.waitFor({"settings.json", IN_CLOSE_WRITE}));
}

TEST(InotifyFolderEvents, TheFolderItselfGoingIsHandedOverWithoutAName) {
    InotifyFolderWatching watching;
    const std::string dir = eventsFolder("going/away");
    FolderEventLog log;
    // Asks only for the folder's own move and deletion, which come with an empty name.
    auto watch = watching.watchEvents(dir, IN_DELETE_SELF | IN_MOVE_SELF, log.callback());
    ASSERT_NE(watch, nullptr);
    std::filesystem::rename(dir, dir + "-moved");
    EXPECT_TRUE(log.waitFor({"", IN_MOVE_SELF}));
    std::filesystem::remove(dir + "-moved");
    EXPECT_TRUE(log.waitFor({"", IN_DELETE_SELF}));
    // After deletion the kernel ends the watch with IN_IGNORED, which is handed over too, also
    // without a name.
    EXPECT_TRUE(log.waitFor({"", IN_IGNORED}));
}

}  // namespace
