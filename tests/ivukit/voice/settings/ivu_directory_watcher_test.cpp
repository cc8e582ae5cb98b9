#include "ivukit/voice/settings/ivu_directory_watcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "support/test_env.h"

namespace {

using std::chrono::milliseconds;

// A watcher whose fold and re-arms run on a manual clock, over real inotify.
struct ManualWatchRig {
    std::shared_ptr<qevkit::ManualScheduler> timers =
        std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
    std::string folder;
    int calls = 0;
    std::unique_ptr<ivukit::IvuDirectoryWatcher> watcher;

    explicit ManualWatchRig(const std::string& name) : folder(testsupport::TestEnv::current().root + "/" + name) {
        watcher = std::make_unique<ivukit::IvuDirectoryWatcher>(
            folder, "settings.json", [this] { ++calls; }, timers);
    }
    std::string file() const { return folder + "/settings.json"; }
    // The reader thread sees the kernel's events in real time; the clock
    // stands still meanwhile, so whatever it reads folds into the waiting call.
    bool waitForTimers(std::size_t count) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (timers->pending() < count) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(milliseconds(2));
        }
        return true;
    }
    // The watcher has read everything written so far: later assertions see
    // the whole of a change, never the half the reader had reached.
    bool waitForReader() const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!watcher->caughtUp()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(milliseconds(2));
        }
        return true;
    }
    // Writes the file and lets its fold come due.
    bool writeAndSettle(const std::string& bytes) const;
};

void writeWatched(const std::string& path, const std::string& bytes) { testsupport::writeFile(path, bytes); }

bool ManualWatchRig::writeAndSettle(const std::string& bytes) const {
    writeWatched(file(), bytes);
    if (!waitForReader() || timers->pending() != 1) return false;
    timers->advance(ivukit::IvuDirectoryWatcher::settle);
    return true;
}

mode_t watchedFolderMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

TEST(IvuDirectoryWatcherClock, ABurstFoldsIntoOneCallExactlyAfterTheSettle) {
    ManualWatchRig rig("fold/ivu");
    rig.watcher->start();
    EXPECT_EQ(watchedFolderMode(rig.folder), 0700u);
    for (int i = 0; i < 10; ++i) writeWatched(rig.file(), std::to_string(i));
    ASSERT_TRUE(rig.waitForReader());  // the whole burst read while no clock moves
    EXPECT_EQ(rig.timers->pending(), 1u);
    rig.timers->advance(milliseconds(119));
    EXPECT_EQ(rig.calls, 0);
    rig.timers->advance(milliseconds(1));
    EXPECT_EQ(rig.calls, 1);
    rig.timers->advance(milliseconds(5000));
    EXPECT_EQ(rig.calls, 1);

    // An atomic replacement, then an in-place write of the new file: one call each.
    writeWatched(rig.folder + "/settings.json.new", "{}");
    std::filesystem::rename(rig.folder + "/settings.json.new", rig.file());
    ASSERT_TRUE(rig.waitForReader());
    ASSERT_EQ(rig.timers->pending(), 1u);
    rig.timers->advance(milliseconds(120));
    EXPECT_EQ(rig.calls, 2);
    ASSERT_TRUE(rig.writeAndSettle("{ }"));
    EXPECT_EQ(rig.calls, 3);

    // Another entry of the folder asks nothing.
    writeWatched(rig.folder + "/other.json", "{}");
    ASSERT_TRUE(rig.waitForReader());
    EXPECT_EQ(rig.timers->pending(), 0u);

    // Stopping drops the call already waiting.
    std::filesystem::remove(rig.file());
    ASSERT_TRUE(rig.waitForTimers(1));
    rig.watcher->stop();
    EXPECT_EQ(rig.timers->pending(), 0u);
    rig.timers->advance(milliseconds(1000));
    EXPECT_EQ(rig.calls, 3);

    // Started again, it watches again.
    rig.watcher->start();
    ASSERT_TRUE(rig.writeAndSettle("{}"));
    EXPECT_EQ(rig.calls, 4);
}

TEST(IvuDirectoryWatcherClock, AFolderMovedAwayIsMadeAgainAfterHalfASecond) {
    ManualWatchRig rig("moved/ivu");
    rig.watcher->start();
    std::filesystem::rename(rig.folder, rig.folder + "-away");
    ASSERT_TRUE(rig.waitForTimers(2));  // the call and the re-arm
    ASSERT_TRUE(rig.waitForReader());
    rig.timers->advance(milliseconds(120));
    EXPECT_EQ(rig.calls, 1);
    rig.timers->advance(milliseconds(379));
    EXPECT_FALSE(std::filesystem::exists(rig.folder));
    rig.timers->advance(milliseconds(1));
    EXPECT_EQ(watchedFolderMode(rig.folder), 0700u);

    ASSERT_TRUE(rig.writeAndSettle("{}"));
    EXPECT_EQ(rig.calls, 2);
}

TEST(IvuDirectoryWatcherClock, AFolderThatCannotBeMadeIsTriedEveryTwoSeconds) {
    ManualWatchRig rig("blocked/ivu");
    const std::string blocker = testsupport::TestEnv::current().root + "/blocked";
    writeWatched(blocker, "a file where the folder's parent belongs");
    rig.watcher->start();
    EXPECT_EQ(rig.timers->pending(), 1u);
    rig.timers->advance(milliseconds(4000));
    EXPECT_EQ(rig.timers->pending(), 1u);  // tried twice more, still waiting
    EXPECT_FALSE(std::filesystem::is_directory(rig.folder));

    std::filesystem::remove(blocker);
    rig.timers->advance(milliseconds(1999));
    EXPECT_FALSE(std::filesystem::is_directory(rig.folder));
    rig.timers->advance(milliseconds(1));
    EXPECT_EQ(watchedFolderMode(rig.folder), 0700u);
    EXPECT_EQ(rig.timers->pending(), 0u);
    ASSERT_TRUE(rig.writeAndSettle("{}"));
    EXPECT_EQ(rig.calls, 1);

    // Released with a call waiting: the queued task finds no watcher.
    writeWatched(rig.file(), "{ }");
    ASSERT_TRUE(rig.waitForTimers(1));
    rig.watcher.reset();
    rig.timers->advance(milliseconds(1000));
    EXPECT_EQ(rig.calls, 1);
}

}  // namespace
