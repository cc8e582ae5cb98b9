/*
 * Runs the research engine against evaluators written in the test and checks the receipts it
 * returns. A test clock with shared, settable wall and CPU readings lets each case decide how much
 * time a run used. The engine checks cancellation before calling the evaluator; once the evaluator
 * returns, it checks budgets and the evaluation's score, metrics and artifact paths. Artifacts are
 * written only under the write policy, into an "experiment-" folder in the private workspace.
 * Setup problems such as a missing or non-local workspace come back as errors, not receipts, and
 * the last test runs the workspace inventory from bare source records.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "qevkit/workspace/research/auto_research_engine.h"
#include "qevkit/workspace/research/workspace_research_run.h"
#include "support/test_env.h"

namespace {

using qevkit::AutoResearchArtifactPolicy;
using qevkit::AutoResearchEngine;
using qevkit::AutoResearchEvaluation;
using qevkit::AutoResearchFailureCode;
using qevkit::AutoResearchReceiptStatus;
using qevkit::AutoResearchStop;

// A clock whose readings the test sets.
struct EngineTestClock {
    // Held by shared pointer so the copies captured by clock() see the values the test changes
    // later; wall starts at 100 s and CPU at 10 s.
    std::shared_ptr<double> wall = std::make_shared<double>(100);
    std::shared_ptr<double> cpu = std::make_shared<double>(10);
    // The instant is fixed, while the wall and CPU readings come from the shared values.
    qevkit::AutoResearchClock clock() const {
        return {[] { return qevkit::TimePoint(std::chrono::seconds(1'800'000'000)); }, [w = wall] { return *w; },
                [c = cpu] { return *c; }};
    }
};

// The budget is 0.5 s CPU and 2 s wall, with file and byte limits the caller may lower; the
// snapshot has one source and a default capture time.
qevkit::AutoResearchRequest engineRequest(AutoResearchArtifactPolicy policy, std::int64_t files = 5,
                                          std::int64_t bytes = 100, const std::string& id = "exp") {
    auto source = qevkit::AutoResearchIndexedSource::make("s1", std::string(64, 'a'));
    auto snapshot = qevkit::AutoResearchInputSnapshot::make({*source}, {});
    return *qevkit::AutoResearchRequest::make(id, *snapshot, "test/1", {0.5, 2, files, bytes}, policy);
}

// An evaluator that ignores its context and returns the same evaluation on every call.
qevkit::AutoResearchEvaluator returning(AutoResearchEvaluation evaluation) {
    return [evaluation](
               const qevkit::AutoResearchExecutionContext&) -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
        return evaluation;
    };
}

// A path in the test root that the engine is given as its private workspace.
std::string engineWorkspace() { return testsupport::TestEnv::current().root + "/private"; }

TEST(AutoResearchEngineTest, ChecksEndTheRunAtTheirPointsWithTheRightCode) {
    EngineTestClock times;
    // This engine has no private workspace, so only read-only requests can run.
    const AutoResearchEngine engine(times.clock(), std::nullopt);
    const auto request = engineRequest(AutoResearchArtifactPolicy::readOnly);

    // Cancelled before the start: the evaluator is never called.
    qevkit::AutoResearchCancellation cancelled;
    // Cancelled before the run starts.
    cancelled.cancel();
    bool called = false;
    auto result = engine.run(
        request,
        [&](const auto&) -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
            called = true;
            return AutoResearchEvaluation{};
        },
        cancelled);
    // A cancelled run still gives a receipt, not an error.
    ASSERT_TRUE(result);
    EXPECT_FALSE(called);
    EXPECT_EQ(result->receipt.status, AutoResearchReceiptStatus::cancelled);
    EXPECT_EQ(result->receipt.failure, AutoResearchFailureCode::cancellationRequested);
    // Both times are stamped even though no evaluation happened.
    EXPECT_TRUE(result->receipt.startedAt && result->receipt.finishedAt);
    EXPECT_FALSE(result->evaluation);

    // Use equal to a limit passes; CPU over wall when both are passed.
    struct Case {
        double cpuUsed, wallUsed;
        AutoResearchReceiptStatus status;
        std::optional<AutoResearchFailureCode> failure;
    };
    // The limits are 0.5 s CPU and 2 s wall: 0.5 and 2.0 sit exactly on them and pass; 0.6 and 3.0
    // pass both and report CPU; 0.1 and 2.5 pass only wall.
    const Case cases[] = {
        {0.5, 2.0, AutoResearchReceiptStatus::completed, std::nullopt},
        {0.6, 3.0, AutoResearchReceiptStatus::budgetExceeded, AutoResearchFailureCode::cpuBudgetExceeded},
        {0.1, 2.5, AutoResearchReceiptStatus::budgetExceeded, AutoResearchFailureCode::wallBudgetExceeded},
    };
    // The shared clock keeps earlier cases' advances (CPU reads 10.5 after the first), so the
    // expected codes rely on usage measured from each run's own start.
    for (const auto& c : cases) {
        const qevkit::AutoResearchCancellation none;
        auto run = engine.run(
            request,
            [&](const auto&) -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
                *times.cpu += c.cpuUsed;
                *times.wall += c.wallUsed;
                return AutoResearchEvaluation{.score = 1, .metrics = {{"m", 2}}};
            },
            none);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->receipt.status, c.status);
        EXPECT_EQ(run->receipt.failure, c.failure);
        EXPECT_EQ(run->receipt.metrics.at("m"), 2);  // kept: the check after validation stopped it
    }

    // A wall clock going backwards counts 0.
    const qevkit::AutoResearchCancellation none;
    // Moving the wall clock back 50 s would give a negative duration.
    auto backwards = engine.run(
        request,
        [&](const auto&) -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
            *times.wall -= 50;
            return AutoResearchEvaluation{};
        },
        none);
    // Negative elapsed wall time is reported as 0.
    EXPECT_EQ(backwards->receipt.resources.wallTimeSeconds, 0);
}

TEST(AutoResearchEngineTest, AnEvaluatorSpinningPastItsCPUBudgetEndsAtTheNextCheck) {
    // Real processor time; the wall clock stands still, so a loaded machine
    // that starves the spin cannot end it on the wall budget first.
    qevkit::AutoResearchClock clock = qevkit::AutoResearchClock::live();
    clock.wallTime = [] { return 100.0; };
    const AutoResearchEngine engine(clock, std::nullopt);
    const qevkit::AutoResearchCancellation none;
    std::atomic<long long> spins = 0;
    auto result = engine.run(
        engineRequest(AutoResearchArtifactPolicy::readOnly),
        [&](const qevkit::AutoResearchExecutionContext& context)
            -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
            while (true) {
                // Burns processor time in bursts of 100,000 increments between checks.
                for (int i = 0; i < 100'000; ++i) spins.fetch_add(1, std::memory_order_relaxed);
                // check returns a stop once a limit is passed, and returning it ends the run with
                // that code.
                if (auto stop = context.check()) return std::unexpected(*stop);
            }
        },
        none);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->receipt.status, AutoResearchReceiptStatus::budgetExceeded);
    EXPECT_EQ(result->receipt.failure, AutoResearchFailureCode::cpuBudgetExceeded);
    // The measured CPU time is already past the 0.5 s budget when the check fires.
    EXPECT_GT(result->receipt.resources.cpuTimeSeconds, 0.5);
}

TEST(AutoResearchEngineTest, EvaluationsAndArtifactPathsAreValidated) {
    EngineTestClock times;
    // This engine has a private workspace, so write-policy requests are accepted.
    const AutoResearchEngine engine(times.clock(), engineWorkspace());
    const qevkit::AutoResearchCancellation none;
    struct Case {
        const char* what;
        AutoResearchEvaluation evaluation;
        AutoResearchFailureCode failure;
    };
    // Each case breaks one rule: bad score or metric values and names give invalidEvaluation, bad
    // or repeated artifact paths give invalidArtifact, and the last two exceed the 2-file and
    // 10-byte limits set below.
    const Case cases[] = {
        {"NaN score", {.score = std::nan("")}, AutoResearchFailureCode::invalidEvaluation},
        {"infinite metric", {.metrics = {{"m", INFINITY}}}, AutoResearchFailureCode::invalidEvaluation},
        {"metric name with a trailing space", {.metrics = {{"m ", 1}}}, AutoResearchFailureCode::invalidEvaluation},
        {"metric name of 121", {.metrics = {{std::string(121, 'm'), 1}}}, AutoResearchFailureCode::invalidEvaluation},
        {"a/../b", {.artifacts = {{"a/../b", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"./a", {.artifacts = {{"./a", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"a//b", {.artifacts = {{"a//b", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"a/", {.artifacts = {{"a/", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"/a", {.artifacts = {{"/a", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"~a", {.artifacts = {{"~a", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"a\\b", {.artifacts = {{"a\\b", "x"}}}, AutoResearchFailureCode::invalidArtifact},
        {"twice", {.artifacts = {{"a", "x"}, {"a", "y"}}}, AutoResearchFailureCode::invalidArtifact},
        {"too many files",
         {.artifacts = {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
         AutoResearchFailureCode::artifactFileBudgetExceeded},
        {"too many bytes",
         {.artifacts = {{"a", std::string(11, 'x')}}},
         AutoResearchFailureCode::artifactByteBudgetExceeded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case limits files to 2 and bytes to 10.
        auto result = engine.run(engineRequest(AutoResearchArtifactPolicy::writePrivateArtifacts, 2, 10),
                                 returning(c.evaluation), none);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->receipt.failure, c.failure);
        // A refused evaluation writes nothing, so no artifact receipts are recorded.
        EXPECT_TRUE(result->receipt.artifactReceipts.empty());
    }
    auto failing = engine.run(
        engineRequest(AutoResearchArtifactPolicy::readOnly),
        [](const auto&) -> std::expected<AutoResearchEvaluation, AutoResearchStop> {
            // An error of the evaluator's own maps to evaluatorFailed.
            return std::unexpected(qevkit::AutoResearchOtherFailure{"mine"});
        },
        none);
    EXPECT_EQ(failing->receipt.failure, AutoResearchFailureCode::evaluatorFailed);
    // None of the failed runs above created the workspace folder.
    EXPECT_FALSE(std::filesystem::exists(engineWorkspace()));

    const AutoResearchEngine without(times.clock(), std::nullopt);
    // A write request with no workspace is refused before running, as an error rather than a
    // receipt.
    EXPECT_EQ(without.run(engineRequest(AutoResearchArtifactPolicy::writePrivateArtifacts), returning({}), none)
                  .error()
                  .kind(),
              qevkit::AutoResearchError::Kind::privateWorkspaceRequired);
    // A workspace given as a web address instead of a local path is refused too.
    const AutoResearchEngine web(times.clock(), std::string("https://example.com/private"));
    EXPECT_EQ(
        web.run(engineRequest(AutoResearchArtifactPolicy::writePrivateArtifacts), returning({}), none).error().kind(),
        qevkit::AutoResearchError::Kind::invalidPrivateWorkspace);
}

TEST(AutoResearchEngineTest, ArtifactsGoIntoANewExperimentFolderInPathOrderOnlyOnce) {
    EngineTestClock times;
    const AutoResearchEngine engine(times.clock(), engineWorkspace());
    const qevkit::AutoResearchCancellation none;
    // Two artifacts, one of them in a subfolder.
    const AutoResearchEvaluation evaluation{.artifacts = {{"b.txt", "bb"}, {"sub/a.txt", "a"}}};
    auto first =
        engine.run(engineRequest(AutoResearchArtifactPolicy::writePrivateArtifacts), returning(evaluation), none);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->receipt.status, AutoResearchReceiptStatus::completed);
    ASSERT_EQ(first->receipt.artifactReceipts.size(), 2u);
    // Receipts come back in path order: "b.txt", then "sub/a.txt".
    EXPECT_EQ(first->receipt.artifactReceipts[0].relativePath, "b.txt");
    EXPECT_EQ(first->receipt.artifactReceipts[1].relativePath, "sub/a.txt");
    // Persisted bytes add up the contents: 2 + 1 = 3.
    EXPECT_EQ(first->receipt.resources.persistedArtifactBytes, 3);
    // Artifacts land in "experiment-" plus the experiment id, with subfolders created as needed.
    EXPECT_EQ(testsupport::readFile(engineWorkspace() + "/experiment-exp/sub/a.txt"), "a");

    // The same experiment again is refused and writes nothing.
    auto second = engine.run(engineRequest(AutoResearchArtifactPolicy::writePrivateArtifacts),
                             returning({.artifacts = {{"c.txt", "c"}}}), none);
    EXPECT_EQ(second->receipt.failure, AutoResearchFailureCode::invalidArtifact);
    EXPECT_FALSE(std::filesystem::exists(engineWorkspace() + "/experiment-exp/c.txt"));

    // A folder that is a link to elsewhere is never written through.
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Creating and then removing the folder leaves the workspace in place with no
    // "experiment-linked" entry, so the link can take that name.
    std::filesystem::create_directories(engineWorkspace() + "/experiment-linked");
    std::filesystem::remove(engineWorkspace() + "/experiment-linked");
    std::filesystem::create_directory_symlink(elsewhere, engineWorkspace() + "/experiment-linked");
    auto linked = engine.run(engineRequest(AutoResearchArtifactPolicy::writePrivateArtifacts, 5, 100, "linked"),
                             returning({.artifacts = {{"x.txt", "x"}}}), none);
    // The link is refused, and nothing is written through it.
    EXPECT_EQ(linked->receipt.failure, AutoResearchFailureCode::invalidArtifact);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    // Read-only: counted as produced, nothing written.
    auto readOnly = engine.run(engineRequest(AutoResearchArtifactPolicy::readOnly, 5, 100, "ro"),
                               returning({.artifacts = {{"x.txt", "x"}}}), none);
    EXPECT_EQ(readOnly->receipt.status, AutoResearchReceiptStatus::completed);
    EXPECT_EQ(readOnly->receipt.resources.producedArtifactFiles, 1);
    EXPECT_EQ(readOnly->receipt.resources.persistedArtifactFiles, 0);
    EXPECT_FALSE(std::filesystem::exists(engineWorkspace() + "/experiment-ro"));
}

TEST(AutoResearchEngineTest, TheWorkspaceInventoryCountsItsSourcesAndWritesNothing) {
    // Three records out of order, one with an uppercase digest.
    std::vector<qevkit::PrivateWorkspaceSourceRecord> records(3);
    records[0] = {.id = "c", .sha256 = std::string(64, 'c')};
    records[1] = {.id = "a", .sha256 = std::string(64, 'A')};
    records[2] = {.id = "b", .sha256 = std::string(64, 'b')};
    EngineTestClock times;
    // The inventory builds its own request and runs it on the given clock.
    const auto receipt = qevkit::WorkspaceResearchRun::run(records, times.clock());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->status, AutoResearchReceiptStatus::completed);
    // The only metric is the number of sources, and no score is set.
    EXPECT_EQ(receipt->metrics, (std::map<std::string, double>{{"source_count", 3}}));
    // Provenance lists ids sorted and digests lowercased: record "a" had all 'A's.
    EXPECT_EQ(receipt->provenance.sourceIDs, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(receipt->provenance.sourceDigests[0], std::string(64, 'a'));
    EXPECT_EQ(receipt->experimentID, "workspace-inventory");
    EXPECT_EQ(receipt->evaluatorVersion, "local-index-inventory/1");
    EXPECT_TRUE(receipt->artifactReceipts.empty());
    EXPECT_FALSE(receipt->score);

    // With no records no snapshot can be made, so the run gives no receipt.
    EXPECT_FALSE(qevkit::WorkspaceResearchRun::run({}, times.clock()));
    // A single 63-character digest makes the whole inventory fail.
    records[0].sha256 = std::string(63, 'c');
    EXPECT_FALSE(qevkit::WorkspaceResearchRun::run(records, times.clock()));
}

}  // namespace
