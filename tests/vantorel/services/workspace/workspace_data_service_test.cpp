/*
 * Checks the workspace data service. Given a home holding a vantorel checkout, it takes that
 * checkout as its root, indexes it on the worker pool, publishes a snapshot to WorkspaceState and
 * leaves an index database in the support folder. Started from a home with no checkout, it has no
 * root, says so at once and creates no database.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/qt_wait.h"
#include "support/test_env.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/services/workspace/workspace_data_service.h"
#include "vantorel/state/workspace/workspace_state.h"

namespace {

TEST(WorkspaceDataServiceTest, IndexesTheCheckoutOnThePoolAndPublishesOnTheGuiThread) {
    const auto& env = testsupport::TestEnv::current();
    const std::string checkout = env.home + "/vantorel";
    testsupport::writeFile(checkout + "/README.md", "hello");
    // A second file under a dotted folder; the summary's single indexed entry shows it is left
    // out.
    testsupport::writeFile(checkout + "/.ssh-like/id.key", "secret");
    vantorel::WorkspaceState state;
    vantorel::WorkerPool pool(2);
    vantorel::WorkspaceDataService service(
        {state, pool, env.paths, std::make_shared<qevkit::SystemClock>(), env.home, std::nullopt});
    EXPECT_EQ(service.root(), checkout);
    int changes = 0;
    QObject::connect(&state, &vantorel::WorkspaceState::snapshotChanged, [&] { ++changes; });
    service.loadIfNeeded();
    EXPECT_TRUE(service.controller().isLoading());
    // controller() must report loading right after loadIfNeeded, before the pool finishes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !service.controller().isLoading(); }));
    EXPECT_EQ(state.snapshot().resultSummary, "1 evidence result · 1 indexed");
    // Exactly two snapshot changes over the whole load.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(std::filesystem::exists(env.paths.supportFolder + "/private-workspace-index.sqlite"));
}

TEST(WorkspaceDataServiceTest, StartedFromTheHomeFolderItScansNothing) {
    const auto& env = testsupport::TestEnv::current();
    // A key file in the home folder must not be indexed; no database is made at all.
    testsupport::writeFile(env.home + "/.ssh/id_ed25519", "private");
    vantorel::WorkspaceState state;
    vantorel::WorkerPool pool(2);
    vantorel::WorkspaceDataService service(
        {state, pool, env.paths, std::make_shared<qevkit::SystemClock>(), env.home, std::nullopt});
    EXPECT_FALSE(service.root());
    service.refresh("");
    // Said at once; this process's own figures follow from the pool.
    EXPECT_EQ(state.snapshot().resultSummary, "No repository to index");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !service.controller().isLoading(); }));
    EXPECT_EQ(state.snapshot().state, qevkit::WorkspaceSnapshot::LoadState::empty());
    EXPECT_TRUE(state.snapshot().groups.empty());
    // Memory telemetry is filled in even with nothing to index.
    EXPECT_TRUE(state.snapshot().telemetry.memory.value.has_value());
    EXPECT_FALSE(std::filesystem::exists(env.paths.supportFolder + "/private-workspace-index.sqlite"));
}

}  // namespace
