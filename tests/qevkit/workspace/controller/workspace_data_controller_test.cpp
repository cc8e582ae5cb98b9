/*
 * Tests WorkspaceDataController, which builds a local evidence index for a repository through a
 * dispatched job and publishes snapshots of its state. ControllerTestWorker replaces the real
 * dispatch: jobs wait in a queue until runAll runs each one and then the part it returns, so the
 * test can inspect the snapshot before and after the work. The tests cover how refreshes and
 * searches are merged or dropped while loading, how a failed refresh keeps the older records, and
 * what the pane says without a repository. They also cover selection, the bounded research run,
 * and when WorkspaceControllerStore reuses a controller.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "qevkit/workspace/controller/workspace_data_controller.h"
#include "support/test_env.h"

namespace {

using qevkit::WorkspaceDataController;
using qevkit::WorkspaceSnapshot;
using testsupport::writeFile;

// Jobs wait until the test runs them: each job, then its GUI-thread part.
struct ControllerTestWorker {
    // Each queued job returns the part that must run after it.
    std::deque<std::function<std::function<void()>()>> jobs;
    WorkspaceDataController::Dispatch dispatch() {
        return [this](std::function<std::function<void()>()> job) { jobs.push_back(std::move(job)); };
    }
    // Loops until the queue is empty, so jobs queued by an earlier job's second part run in the
    // same call.
    void runAll() {
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job()();
        }
    }
};

std::string controllerRepository() {
    const std::string repo = testsupport::TestEnv::current().root + "/repo";
    writeFile(repo + "/README.md", "read me");
    return repo;
}

std::unique_ptr<WorkspaceDataController> makeController(ControllerTestWorker& worker, std::optional<std::string> root,
                                                        int* published = nullptr) {
    WorkspaceDataController::Parts parts;
    parts.root = std::move(root);
    parts.databasePath = testsupport::TestEnv::current().root + "/db/index.sqlite";
    parts.paths = testsupport::TestEnv::current().paths;
    // The clock is pinned to the epoch, so snapshots do not depend on the real time.
    parts.now = [] { return qevkit::TimePoint{}; };
    parts.dispatch = worker.dispatch();
    // published is only hooked up when a counter is passed.
    if (published) parts.published = [published](const WorkspaceSnapshot&) { ++*published; };
    return std::make_unique<WorkspaceDataController>(std::move(parts), WorkspaceSnapshot::initial());
}

TEST(WorkspaceDataControllerTest, TwoQuickRefreshesRunOnePassAndASearchFirstRefreshes) {
    ControllerTestWorker worker;
    int published = 0;
    auto controller = makeController(worker, controllerRepository(), &published);
    controller->refresh("read");
    // The second refresh arrives while the first is loading and is not queued. After the run the
    // query is still read.
    controller->refresh("other");
    EXPECT_EQ(worker.jobs.size(), 1u);
    EXPECT_TRUE(controller->isLoading());
    EXPECT_EQ(controller->snapshot().state, WorkspaceSnapshot::LoadState::loading());
    EXPECT_EQ(controller->snapshot().resultSummary, "Reading local index…");
    EXPECT_EQ(controller->snapshot().telemetry.cpu.status, WorkspaceSnapshot::Metric::Status::pending);
    worker.runAll();
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(controller->snapshot().query, "read");
    EXPECT_EQ(controller->snapshot().resultSummary, "1 evidence result · 1 indexed");
    EXPECT_EQ(controller->snapshot().projectName, std::string("repo"));
    EXPECT_EQ(controller->snapshot().telemetry.indexSize.status, WorkspaceSnapshot::Metric::Status::sampled);
    // The freshly opened index has no earlier reading; the CPU is measured all the same.
    EXPECT_EQ(controller->snapshot().telemetry.cpu.status, WorkspaceSnapshot::Metric::Status::sampled);
    // Two snapshots were published for this single pass.
    EXPECT_EQ(published, 2);

    // While loading, the sampled figures stay, faded as "before refresh".
    controller->search("nothing-matches");
    // search marks the sampled figures stale at once, before the worker runs.
    EXPECT_EQ(controller->snapshot().telemetry.indexSize.status, WorkspaceSnapshot::Metric::Status::stale);
    worker.runAll();
    EXPECT_EQ(controller->snapshot().state, WorkspaceSnapshot::LoadState::empty());
    EXPECT_EQ(controller->snapshot().resultSummary, "0 evidence results");

    ControllerTestWorker other;
    auto fresh = makeController(other, controllerRepository());
    // A search with no index yet starts a load first, so it ends with the same summary as a
    // refresh.
    fresh->search("read");
    other.runAll();
    EXPECT_TRUE(fresh->hasIndex());
    EXPECT_EQ(fresh->snapshot().resultSummary, "1 evidence result · 1 indexed");
}

TEST(WorkspaceDataControllerTest, AFailedRefreshKeepsTheOldIndexForSearches) {
    ControllerTestWorker worker;
    const std::string repo = controllerRepository();
    auto controller = makeController(worker, repo);
    controller->loadIfNeeded();
    worker.runAll();
    ASSERT_TRUE(controller->hasIndex());
    controller->loadIfNeeded();
    EXPECT_TRUE(worker.jobs.empty());  // ready: nothing to load

    std::filesystem::remove_all(repo);
    // The repository is gone, so this refresh fails.
    controller->refresh("");
    worker.runAll();
    EXPECT_EQ(controller->snapshot().state,
              WorkspaceSnapshot::LoadState::error("The local index could not be read. No evidence is shown."));
    EXPECT_EQ(controller->snapshot().resultSummary, "Local index unavailable");
    // The records of the earlier pass survive the failed refresh, and a later search runs on them.
    // Its summary then lacks the indexed count.
    EXPECT_EQ(controller->indexedRecords().size(), 1u);
    controller->search("read");
    worker.runAll();
    EXPECT_EQ(controller->snapshot().resultSummary, "1 evidence result");
}

TEST(WorkspaceDataControllerTest, WithoutARootNothingIsScannedAndThePaneSaysSo) {
    ControllerTestWorker worker;
    auto controller = makeController(worker, std::nullopt);
    controller->loadIfNeeded();
    // Said at once, before the process's figures are sampled on the worker.
    EXPECT_EQ(controller->snapshot().resultSummary, "No repository to index");
    EXPECT_EQ(controller->snapshot().projectDescription,
              std::string("Nothing is indexed: Vantorel was started outside a git repository."));
    controller->search("x");  // dropped while the sample is under way
    // Only the sampling job is queued. The search made during it adds none.
    EXPECT_EQ(worker.jobs.size(), 1u);
    worker.runAll();
    EXPECT_FALSE(controller->hasIndex());
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(controller->snapshot().state, WorkspaceSnapshot::LoadState::empty());
    EXPECT_EQ(controller->snapshot().resultSummary, "No repository to index");
    const auto& telemetry = controller->snapshot().telemetry;
    EXPECT_EQ(telemetry.cpu.status, WorkspaceSnapshot::Metric::Status::sampled);
    EXPECT_EQ(telemetry.memory.status, WorkspaceSnapshot::Metric::Status::sampled);
    EXPECT_EQ(telemetry.indexSize.status, WorkspaceSnapshot::Metric::Status::unavailable);
    controller->search("y");
    worker.runAll();
    // Once the sample is done, a search is taken and its query shown, yet no index database is
    // ever created.
    EXPECT_EQ(controller->snapshot().query, "y");
    EXPECT_FALSE(std::filesystem::exists(testsupport::TestEnv::current().root + "/db/index.sqlite"));
}

TEST(WorkspaceDataControllerTest, SelectionAndTheResearchRunUseTheLastRecords) {
    ControllerTestWorker worker;
    const std::string repo = controllerRepository();
    writeFile(repo + "/a.md", "a");
    writeFile(repo + "/b.md", "b");
    auto controller = makeController(worker, repo);
    controller->refresh("");
    worker.runAll();
    // README.md plus a.md and b.md.
    ASSERT_EQ(controller->indexedRecords().size(), 3u);
    const auto groups = controller->snapshot().groups;
    const std::string second = controller->indexedRecords()[1].id;
    controller->selectEvidence(second);
    EXPECT_EQ(controller->snapshot().selectedEvidence->id, second);
    EXPECT_EQ(controller->snapshot().provenance->sourceID, second);
    // Selecting sets the selection and its provenance but leaves the grouping as it was.
    EXPECT_EQ(controller->snapshot().groups, groups);
    const auto before = controller->snapshot();
    controller->selectEvidence("unknown");
    // An unknown id leaves the whole snapshot as it was.
    EXPECT_EQ(controller->snapshot(), before);

    std::optional<qevkit::AutoResearchReceipt> receipt;
    bool answered = false;
    controller->runBoundedResearch([&](std::optional<qevkit::AutoResearchReceipt> r) {
        receipt = std::move(r);
        answered = true;
    });
    // The research run does not put the controller into a loading state, and it leaves the
    // snapshot unchanged once done.
    EXPECT_FALSE(controller->isLoading());
    worker.runAll();
    ASSERT_TRUE(answered && receipt);
    // source_count matches the three indexed records.
    EXPECT_EQ(receipt->metrics.at("source_count"), 3);
    EXPECT_EQ(controller->snapshot(), before);

    ControllerTestWorker idle;
    auto empty = makeController(idle, repo);
    answered = false;
    // A controller that has never loaded answers at once with no receipt and queues no job.
    empty->runBoundedResearch([&](std::optional<qevkit::AutoResearchReceipt> r) { answered = !r; });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(idle.jobs.empty());
}

TEST(WorkspaceDataControllerTest, TheStoreKeepsOneControllerForTheInitialSnapshot) {
    ControllerTestWorker worker;
    int made = 0;
    qevkit::WorkspaceControllerStore store([&](const WorkspaceSnapshot& snapshot) {
        ++made;
        WorkspaceDataController::Parts parts;
        parts.dispatch = worker.dispatch();
        return std::make_shared<WorkspaceDataController>(std::move(parts), snapshot);
    });
    // The initial snapshot maps to one kept controller, while any other snapshot gets a new one on
    // each call, so three are made.
    const auto first = store.controller(WorkspaceSnapshot::initial());
    EXPECT_EQ(store.controller(WorkspaceSnapshot::initial()), first);
    WorkspaceSnapshot other = WorkspaceSnapshot::initial();
    other.query = "q";
    const auto a = store.controller(other);
    const auto b = store.controller(other);
    EXPECT_NE(a, b);
    EXPECT_NE(a, first);
    EXPECT_EQ(made, 3);
}

}  // namespace
