/*
 * Exercises InotifyFolderWatching through its two kinds of watch. watchEvents hands its callback
 * batches of FolderEvent filtered by an asked-for mask, while watch calls an OnChange callback
 * that takes no arguments. FolderWatchLog serves both kinds, with onChange wrapping the batch
 * callback so each change counts as one call. The tests cover filtering between watches on one
 * folder, every kind of entry change, refusal of unusable folders, ending one watch while others
 * on the same folder go on, and a folder removed and made again.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <functional>
#include <thread>

#include "qevkit/foundation/files/inotify_folder_watching.h"
#include "support/test_env.h"

namespace {

using qevkit::FolderEvent;
using qevkit::InotifyFolderWatching;

// What one watch was handed, from the reader thread; waits are bounded,
// never a sleep.
class FolderWatchLog {
public:
    // Each call counts once, however many events its batch holds; the lambda keeps this, so the
    // log must outlive the watch.
    InotifyFolderWatching::OnEvents callback() {
        return [this](const std::vector<FolderEvent>& events) {
            {
                std::lock_guard lock(mutex_);
                ++calls_;
                events_.insert(events_.end(), events.begin(), events.end());
            }
            changed_.notify_all();
        };
    }
    // Adapts the log to a change callback: each change is recorded as a call with an empty batch,
    // so calls and waitForCalls count changes.
    qevkit::FolderWatching::OnChange onChange() {
        return [call = callback()] { call({}); };
    }
    // Matches the exact name and every bit of wanted.mask, so events carrying extra bits also
    // match.
    bool waitFor(const FolderEvent& wanted) {
        return waitUntil([&] {
            for (const FolderEvent& event : events_)
                if (event.name == wanted.name && (event.mask & wanted.mask) == wanted.mask) return true;
            return false;
        });
    }
    bool waitForCalls(int atLeast) {
        return waitUntil([&] { return calls_ >= atLeast; });
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // Rechecks the predicate under the mutex on every wake-up, gives up after 20 seconds and
    // returns the predicate's last result.
    template <typename Done>
    bool waitUntil(Done done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), done);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FolderEvent> events_;
    int calls_ = 0;
};

// Polls every 2 ms and gives false after 20 seconds, so a watcher that never catches up fails
// rather than hangs.
bool folderEventsCaughtUp(const InotifyFolderWatching& watching) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!watching.caughtUp()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Each test gets its own .qev/findings folder under the test root, made with every missing parent.
std::string watchedFolder(const std::string& name) {
    const std::string path = testsupport::TestEnv::current().root + "/" + name + "/.qev/findings";
    std::filesystem::create_directories(path);
    return path;
}

TEST(InotifyFolderEvents, EachWatchOfAFolderIsHandedOnlyTheEventsItAskedFor) {
    InotifyFolderWatching watching;
    EXPECT_TRUE(watching.caughtUp() || folderEventsCaughtUp(watching));
    const std::string dir = watchedFolder("asked");
    FolderWatchLog writes;
    FolderWatchLog plainLog;
    auto writesWatch = watching.watchEvents(dir, IN_MODIFY, writes.callback());
    // A plain watch of the same folder after it: the writes asked for stay asked.
    FolderWatchLog counted;
    auto plainWatch = watching.watchEvents(dir, 0, plainLog.callback());
    // The change watch is expected to be called as often as the plain event watch, as the equal
    // counts below check.
    auto countedWatch = watching.watch(dir, counted.onChange());
    ASSERT_TRUE(writesWatch && plainWatch && countedWatch);

    const std::string file = dir + "/settings.json";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(plainLog.waitFor({"settings.json", IN_CREATE}));
    ASSERT_TRUE(folderEventsCaughtUp(watching));
    const int callsAfterCreate = plainLog.calls();
    // After creation, the change watch has been called as often as the plain event watch.
    EXPECT_EQ(counted.calls(), callsAfterCreate);

    // Written in place and still open: only the watch that asked hears it.
    ASSERT_EQ(::write(fd, "{}", 2), 2);
    EXPECT_TRUE(writes.waitFor({"settings.json", IN_MODIFY}));
    ASSERT_TRUE(folderEventsCaughtUp(watching));
    // Neither count moves after the in-place write: the IN_MODIFY was handed only to the watch
    // that asked for it.
    EXPECT_EQ(plainLog.calls(), callsAfterCreate);
    EXPECT_EQ(counted.calls(), callsAfterCreate);

    ::close(fd);
    // Closing after the write reaches the plain watch and the writes watch alike.
    EXPECT_TRUE(plainLog.waitFor({"settings.json", IN_CLOSE_WRITE}));
    EXPECT_TRUE(writes.waitFor({"settings.json", IN_CLOSE_WRITE}));
}

TEST(InotifyFolderEvents, TheFolderItselfGoingIsHandedOverWithoutAName) {
    InotifyFolderWatching watching;
    const std::string dir = watchedFolder("going");
    FolderWatchLog log;
    // Only the folder's own move and deletion are asked for; both come with an empty name.
    auto watch = watching.watchEvents(dir, IN_DELETE_SELF | IN_MOVE_SELF, log.callback());
    ASSERT_NE(watch, nullptr);
    std::filesystem::rename(dir, dir + "-moved");
    EXPECT_TRUE(log.waitFor({"", IN_MOVE_SELF}));
    std::filesystem::remove(dir + "-moved");
    EXPECT_TRUE(log.waitFor({"", IN_DELETE_SELF}));
    // Deleting the folder ends the kernel watch, and the IN_IGNORED that follows is passed on too.
    EXPECT_TRUE(log.waitFor({"", IN_IGNORED}));
}

TEST(InotifyFolderWatching, EveryKindOfEntryChangeIsNoticed) {
    // before runs ahead of the watch, so its own events are not counted; change must then produce
    // at least one call.
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> before;  // not watched yet
        std::function<void(const std::string& dir)> change;
    };
    // Shared by the two move cases in order: moved in renames it away and moved out puts it back,
    // so the order of the cases matters.
    const std::string outside = testsupport::TestEnv::current().root + "/outside.json";
    const Case cases[] = {
        {"created", [](const std::string&) {},
         [](const std::string& d) { testsupport::writeFile(d + "/qev_1.json", "{}"); }},
        {"moved in", [&](const std::string&) { testsupport::writeFile(outside, "{}"); },
         [&](const std::string& d) { std::filesystem::rename(outside, d + "/qev_2.json"); }},
        {"moved out", [](const std::string& d) { testsupport::writeFile(d + "/qev_3.json", "{}"); },
         [&](const std::string& d) { std::filesystem::rename(d + "/qev_3.json", outside); }},
        {"deleted", [](const std::string& d) { testsupport::writeFile(d + "/qev_4.json", "{}"); },
         [](const std::string& d) { std::filesystem::remove(d + "/qev_4.json"); }},
        {"attributes", [](const std::string& d) { testsupport::writeFile(d + "/qev_5.json", "{}"); },
         [](const std::string& d) { ::chmod((d + "/qev_5.json").c_str(), 0600); }},
        {"written and closed", [](const std::string& d) { testsupport::writeFile(d + "/qev_6.json", "{}"); },
         [](const std::string& d) { testsupport::writeFile(d + "/qev_6.json", "{\"more\": 1}"); }},
    };
    // One watcher serves all cases; each case gets its own folder, numbered by n, and its own log.
    InotifyFolderWatching watching;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = watchedFolder("kind" + std::to_string(n++));
        c.before(dir);
        FolderWatchLog counter;
        auto watch = watching.watch(dir, counter.onChange());
        ASSERT_NE(watch, nullptr);
        c.change(dir);
        // Creation, moving in, moving out, deletion, a mode change and a rewrite that is closed
        // must each produce a call within 20 seconds.
        EXPECT_TRUE(counter.waitForCalls(1));
    }
}

// A missing path, a regular file and, for an existing folder, an empty callback each give nullptr.
TEST(InotifyFolderWatching, OnlyExistingFoldersCanBeWatched) {
    InotifyFolderWatching watching;
    const std::string root = testsupport::TestEnv::current().root;
    testsupport::writeFile(root + "/plain.json", "{}");
    EXPECT_EQ(watching.watch(root + "/nowhere", [] {}), nullptr);
    EXPECT_EQ(watching.watch(root + "/plain.json", [] {}), nullptr);
    EXPECT_EQ(watching.watch(watchedFolder("ok"), {}), nullptr);
}

// A record moved in from elsewhere: exactly one event in the folder.
void dropIn(const std::string& dir, const std::string& name) {
    // Written outside the watched folder, so only the rename into the folder is seen there.
    const std::string staged = testsupport::TestEnv::current().root + "/staged-" + name;
    testsupport::writeFile(staged, "{}");
    std::filesystem::rename(staged, dir + "/" + name);
}

TEST(InotifyFolderWatching, AnEndedWatchIsSilentWhileOthersOnTheSameFolderGoOn) {
    InotifyFolderWatching watching;
    const std::string a = watchedFolder("a");
    const std::string b = watchedFolder("b");
    const std::string link = testsupport::TestEnv::current().root + "/b-link";
    // The link makes b reachable by a second path; the watch through it is a separate watch on the
    // same folder.
    std::filesystem::create_directory_symlink(b, link);

    FolderWatchLog onA, onB, onLink;
    auto watchA = watching.watch(a, onA.onChange());
    auto watchB = watching.watch(b, onB.onChange());
    auto watchLink = watching.watch(link, onLink.onChange());  // the same folder by another path
    ASSERT_TRUE(watchA && watchB && watchLink);

    dropIn(b, "qev_1.json");
    EXPECT_TRUE(onB.waitForCalls(1));
    // One change in b reaches both the watch on b and the watch through the link.
    EXPECT_TRUE(onLink.waitForCalls(1));

    // Events of one descriptor arrive in order: once b's later change is
    // seen, a's earlier one would have been seen too.
    watchA.reset();
    // Ending the watch on b must leave the link's watch on the same folder working.
    watchB.reset();
    dropIn(a, "qev_1.json");
    dropIn(b, "qev_2.json");
    // The link's watch sees the second drop into b; by the ordering argument above, a's drop has
    // been handled too, so the counts of zero and one are final.
    EXPECT_TRUE(onLink.waitForCalls(2));
    EXPECT_EQ(onA.calls(), 0);
    EXPECT_EQ(onB.calls(), 1);
}

TEST(InotifyFolderWatching, AFolderRemovedAndMadeAgainNeedsANewWatch) {
    InotifyFolderWatching watching;
    const std::string dir = watchedFolder("again");
    FolderWatchLog first;
    auto watch = watching.watch(dir, first.onChange());
    ASSERT_NE(watch, nullptr);
    // Removing the folder reaches the first watch, and the kernel then ends that watch.
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(first.waitForCalls(1));

    std::filesystem::create_directories(dir);
    FolderWatchLog second;
    // The remade folder is a new folder to the kernel, so only a new watch can hear it.
    auto renewed = watching.watch(dir, second.onChange());
    ASSERT_NE(renewed, nullptr);
    watch.reset();  // the kernel already ended it; the new one must stay
    testsupport::writeFile(dir + "/qev_1.json", "{}");
    // Only the new watch is expected to hear this write.
    EXPECT_TRUE(second.waitForCalls(1));
}

}  // namespace
