#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "bus_fixture.h"
#include "qevkit/foundation/files/inotify_folder_watching.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using qevkit::InotifyFolderWatching;

namespace {

// Deliveries come from the watcher thread; tests wait for them with a
// generous bound, never a sleep.
constexpr auto kBound = 20s;

class Counter {
public:
    qevkit::FolderWatching::OnChange callback() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                ++count_;
            }
            cv_.notify_all();
        };
    }
    bool waitFor(int atLeast) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kBound, [&] { return count_ >= atLeast; });
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int count_ = 0;
};

std::string folder(const std::string& name) {
    std::string path = testsupport::TestEnv::current().root + "/" + name + "/.qev/findings";
    fs::create_directories(path);
    return path;
}

TEST(InotifyFolderWatching, EveryKindOfEntryChangeIsNoticed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> before;  // not watched yet
        std::function<void(const std::string& dir)> change;
    };
    const std::string outside = testsupport::TestEnv::current().root + "/outside.json";
    const Case cases[] = {
        {"created", [](const std::string&) {},
         [](const std::string& d) { testsupport::writeFile(d + "/qev_1.json", "{}"); }},
        {"moved in", [&](const std::string&) { testsupport::writeFile(outside, "{}"); },
         [&](const std::string& d) { fs::rename(outside, d + "/qev_2.json"); }},
        {"moved out", [](const std::string& d) { testsupport::writeFile(d + "/qev_3.json", "{}"); },
         [&](const std::string& d) { fs::rename(d + "/qev_3.json", outside); }},
        {"deleted", [](const std::string& d) { testsupport::writeFile(d + "/qev_4.json", "{}"); },
         [](const std::string& d) { fs::remove(d + "/qev_4.json"); }},
        {"attributes", [](const std::string& d) { testsupport::writeFile(d + "/qev_5.json", "{}"); },
         [](const std::string& d) { ::chmod((d + "/qev_5.json").c_str(), 0600); }},
        {"written and closed", [](const std::string& d) { testsupport::writeFile(d + "/qev_6.json", "{}"); },
         [](const std::string& d) { testsupport::writeFile(d + "/qev_6.json", "{\"more\": 1}"); }},
    };
    InotifyFolderWatching watching;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = folder("kind" + std::to_string(n++));
        c.before(dir);
        Counter counter;
        auto watch = watching.watch(dir, counter.callback());
        ASSERT_NE(watch, nullptr);
        c.change(dir);
        EXPECT_TRUE(counter.waitFor(1));
    }
}

TEST(InotifyFolderWatching, OnlyExistingFoldersCanBeWatched) {
    InotifyFolderWatching watching;
    const std::string root = testsupport::TestEnv::current().root;
    testsupport::writeFile(root + "/plain.json", "{}");
    EXPECT_EQ(watching.watch(root + "/nowhere", [] {}), nullptr);
    EXPECT_EQ(watching.watch(root + "/plain.json", [] {}), nullptr);
    EXPECT_EQ(watching.watch(folder("ok"), {}), nullptr);
}

// A record moved in from elsewhere: exactly one event in the folder.
void dropIn(const std::string& dir, const std::string& name) {
    const std::string staged = testsupport::TestEnv::current().root + "/staged-" + name;
    testsupport::writeFile(staged, "{}");
    fs::rename(staged, dir + "/" + name);
}

TEST(InotifyFolderWatching, AnEndedWatchIsSilentWhileOthersOnTheSameFolderGoOn) {
    InotifyFolderWatching watching;
    const std::string a = folder("a");
    const std::string b = folder("b");
    const std::string link = testsupport::TestEnv::current().root + "/b-link";
    fs::create_directory_symlink(b, link);

    Counter onA, onB, onLink;
    auto watchA = watching.watch(a, onA.callback());
    auto watchB = watching.watch(b, onB.callback());
    auto watchLink = watching.watch(link, onLink.callback());  // the same folder by another path
    ASSERT_TRUE(watchA && watchB && watchLink);

    dropIn(b, "qev_1.json");
    EXPECT_TRUE(onB.waitFor(1));
    EXPECT_TRUE(onLink.waitFor(1));

    // Events of one descriptor arrive in order: once b's later change is
    // seen, a's earlier one would have been seen too.
    watchA.reset();
    watchB.reset();
    dropIn(a, "qev_1.json");
    dropIn(b, "qev_2.json");
    EXPECT_TRUE(onLink.waitFor(2));
    EXPECT_EQ(onA.count(), 0);
    EXPECT_EQ(onB.count(), 1);
}

TEST(InotifyFolderWatching, AFolderRemovedAndMadeAgainNeedsANewWatch) {
    InotifyFolderWatching watching;
    const std::string dir = folder("again");
    Counter first;
    auto watch = watching.watch(dir, first.callback());
    ASSERT_NE(watch, nullptr);
    fs::remove_all(dir);
    EXPECT_TRUE(first.waitFor(1));

    fs::create_directories(dir);
    Counter second;
    auto renewed = watching.watch(dir, second.callback());
    ASSERT_NE(renewed, nullptr);
    watch.reset();  // the kernel already ended it; the new one must stay
    testsupport::writeFile(dir + "/qev_1.json", "{}");
    EXPECT_TRUE(second.waitFor(1));
}

// Hands tasks to a manual scheduler and tells the test that one arrived.
class NotifyingScheduler final : public qevkit::Scheduler {
public:
    explicit NotifyingScheduler(qevkit::ManualScheduler& inner) : inner_(inner) {}
    TaskId post(Task task) override {
        const TaskId id = inner_.post(std::move(task));
        {
            std::lock_guard lock(mutex_);
            ++posts_;
        }
        cv_.notify_all();
        return id;
    }
    TaskId postAfter(std::chrono::milliseconds delay, Task task) override {
        return inner_.postAfter(delay, std::move(task));
    }
    void cancel(TaskId id) override { inner_.cancel(id); }
    bool waitForPost() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kBound, [&] { return posts_ > 0; });
    }

private:
    qevkit::ManualScheduler& inner_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int posts_ = 0;
};

TEST(InotifyFolderWatching, ARecordWrittenIntoAWatchedFolderReachesTheBusSubscribers) {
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
    const std::vector<bustest::Received> expected = {
        {qevkit::QevEventType::scanCompleted("fs:qev_live.json", 1), qevkit::QevEventLane::batched}};
    EXPECT_EQ(recorder->received, expected);
}

}  // namespace
