#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "qevkit/radar/store/radar_store.h"
#include "support/radar/radar_test_rows.h"

namespace {

using qevkit::RadarIndex;
using qevkit::RadarIngestOutcome;
using qevkit::RadarStore;

// Holds what the store hands to the main thread until the test runs it:
// posts in order, timers apart.
class HeldScheduler final : public qevkit::Scheduler {
public:
    TaskId post(Task task) override {
        std::lock_guard guard(mutex_);
        posts_.emplace_back(next_, std::move(task));
        return next_++;
    }
    TaskId postAfter(std::chrono::milliseconds, Task task) override {
        std::lock_guard guard(mutex_);
        timers_[next_] = std::move(task);
        return next_++;
    }
    void cancel(TaskId id) override {
        std::lock_guard guard(mutex_);
        timers_.erase(id);
    }
    std::size_t posts() const {
        std::lock_guard guard(mutex_);
        return posts_.size();
    }
    std::size_t timers() const {
        std::lock_guard guard(mutex_);
        return timers_.size();
    }
    // Waits (up to ten seconds) until `count` posts are held.
    bool awaitPosts(std::size_t count) const {
        for (int i = 0; i < 10'000 && posts() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds{1});
        return posts() >= count;
    }
    void runPosts(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Task task;
            {
                std::lock_guard guard(mutex_);
                if (posts_.empty()) return;
                task = std::move(posts_.front().second);
                posts_.pop_front();
            }
            task();
        }
    }
    void runTimers() {
        std::map<TaskId, Task> due;
        {
            std::lock_guard guard(mutex_);
            due.swap(timers_);
        }
        for (auto& [id, task] : due) task();
    }

private:
    mutable std::mutex mutex_;
    TaskId next_ = 1;
    std::deque<std::pair<TaskId, Task>> posts_;
    std::map<TaskId, Task> timers_;
};

// An adapter that waits at its gate and counts its runs.
class GatedAdapter final : public qevkit::RadarAdapter {
public:
    std::string adapterID() const override { return "gated"; }
    qevkit::RadarIngestReport ingest(RadarIndex& index, qevkit::TimePoint now) const override {
        ++started;
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
        index.replaceRows("gated", "g", {testsupport::radarRow("g1", "gated row", "g")}, RadarIngestOutcome::read(),
                          now);
        return {"gated", "g", RadarIngestOutcome::read(), 1, false};
    }
    void release() {
        {
            std::lock_guard guard(mutex);
            open = true;
        }
        opened.notify_all();
    }
    mutable std::atomic<int> started{0};
    mutable std::mutex mutex;
    mutable std::condition_variable opened;
    bool open = false;
};

class ThrowingAdapter final : public qevkit::RadarAdapter {
public:
    std::string adapterID() const override { return "throws"; }
    qevkit::RadarIngestReport ingest(RadarIndex&, qevkit::TimePoint) const override {
        throw RadarIndex::IndexError::sqlite("planted");
    }
};

struct StoreFixture {
    HeldScheduler scheduler;
    qevkit::ManualClock clock;
    std::shared_ptr<RadarIndex> index = std::make_shared<RadarIndex>(testsupport::radarIndexPath());
    std::shared_ptr<RadarStore> make(RadarStore::Adapters adapters) {
        RadarStore::Sources sources;
        sources.adapters = std::move(adapters);
        return RadarStore::create(index, std::nullopt, std::move(sources), scheduler, clock);
    }
};

bool awaitStarted(const GatedAdapter& gate, int count) {
    for (int i = 0; i < 10'000 && gate.started < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds{1});
    return gate.started >= count;
}

TEST(RadarStoreTest, RefreshesDuringAnIngestFoldIntoOne) {
    StoreFixture f;
    auto gate = std::make_shared<GatedAdapter>();
    auto store = f.make({gate, std::make_shared<ThrowingAdapter>()});
    store->refresh();
    EXPECT_TRUE(store->ingesting());
    ASSERT_TRUE(awaitStarted(*gate, 1));
    store->refresh();
    store->refresh();
    store->refresh();
    gate->release();

    ASSERT_TRUE(f.scheduler.awaitPosts(1));
    f.scheduler.runPosts(1);  // the ingest's end: a reload and the folded refresh
    EXPECT_EQ(store->failure(), "radar.index:planted");
    EXPECT_TRUE(store->lastIngestAt());
    EXPECT_TRUE(store->ingesting());
    ASSERT_TRUE(f.scheduler.awaitPosts(2));
    f.scheduler.runPosts(2);
    ASSERT_TRUE(f.scheduler.awaitPosts(1));
    f.scheduler.runPosts(1);
    EXPECT_FALSE(store->ingesting());
    EXPECT_EQ(gate->started, 2);
    ASSERT_TRUE(store->snapshot());
    EXPECT_EQ(store->snapshot()->indexTotal, 1);
    EXPECT_EQ(store->state().kind, qevkit::RadarScreenState::Kind::results);
}

TEST(RadarStoreTest, OnlyTheNewestReloadIsPublished) {
    StoreFixture f;
    f.index->replaceRows("x", "r1", {testsupport::radarRow("a", "apple"), testsupport::radarRow("b", "banana")},
                         RadarIngestOutcome::read(), f.clock.now());
    auto store = f.make({});
    int published = 0;
    store->setObserver([&] { ++published; });
    store->select("a");

    store->reload();
    ASSERT_TRUE(f.scheduler.awaitPosts(1));  // the first reload's answer, held
    store->setFilter({.query = "banana"});
    store->setFilter({.query = "banana"});  // equal: nothing new
    EXPECT_EQ(f.scheduler.timers(), 1u);
    f.scheduler.runTimers();  // the pause ends: the second reload
    ASSERT_TRUE(f.scheduler.awaitPosts(2));
    published = 0;
    f.scheduler.runPosts(2);
    EXPECT_EQ(published, 1);
    ASSERT_TRUE(store->snapshot());
    ASSERT_EQ(store->snapshot()->hits.size(), 1u);
    EXPECT_EQ(store->snapshot()->hits[0].row.id, "b");
    EXPECT_EQ(store->snapshot()->universe.total, 2);
    EXPECT_FALSE(store->selectedRowID());  // "a" left the hits
}

TEST(RadarStoreTest, AnIndexThatCannotOpenStaysInItsState) {
    HeldScheduler scheduler;
    qevkit::ManualClock clock;
    auto store = RadarStore::create(nullptr, "radar.index:symlink-refused", {}, scheduler, clock);
    store->refresh();
    EXPECT_EQ(store->failure(), "radar.index:symlink-refused");
    EXPECT_FALSE(store->ingesting());
    EXPECT_FALSE(store->snapshot());
    EXPECT_EQ(store->state().kind, qevkit::RadarScreenState::Kind::loading);
    EXPECT_EQ(scheduler.posts(), 0u);

    // Opening over a linked file gives that state, never an exception.
    const auto& env = testsupport::TestEnv::current();
    testsupport::writeFile(env.root + "/real.sqlite", "");
    std::filesystem::create_directories(env.paths.supportFolder);
    std::filesystem::create_symlink(env.root + "/real.sqlite", env.paths.supportFolder + "/radar-index.sqlite");
    auto opened = RadarStore::open(env.paths, {}, scheduler, clock);
    EXPECT_EQ(opened->openError(), "radar.index:symlink-refused");
}

TEST(RadarStoreTest, FocusRequestsWrapAround) {
    StoreFixture f;
    auto store = f.make({});
    store->requestFocus();
    EXPECT_EQ(store->focusRequest(), 1);
    EXPECT_EQ(store->state().kind, qevkit::RadarScreenState::Kind::loading);
}

}  // namespace

namespace {

TEST(RadarStoreTest, SharedSourcesEndWithTheDecisions) {
    const auto sources = qevkit::RadarStore::sharedSources(testsupport::TestEnv::current().paths);
    ASSERT_FALSE(sources.adapters.empty());
    EXPECT_EQ(sources.adapters.back()->adapterID(), "decision");
}

}  // namespace
