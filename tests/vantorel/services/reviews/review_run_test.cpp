#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "qevkit/foundation/process/process_runner.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

// The POSIX environment block, declared by hand for the walk in ownEnvironmentKeys.
extern char** environ;

namespace {

using hubtest::waitUntil;

// Only these two fixed paths are checked, not PATH.
bool haveNode() { return std::filesystem::exists("/usr/bin/node") || std::filesystem::exists("/usr/local/bin/node"); }

std::string toolRootWithStandIn() {
    std::string toolRoot = testsupport::TestEnv::current().root + "/tool";
    std::filesystem::create_directories(toolRoot);
    // With default options copy_file fails if qev.mjs already exists, so each test environment
    // must start without a tool folder.
    std::filesystem::copy_file(testsupport::fixturePath("hub/standin_qev.mjs"), toolRoot + "/qev.mjs");
    return toolRoot;
}

// Collects the names of the test process's own environment variables, so the worker check can tell
// inherited keys from ones the run added.
std::set<std::string> ownEnvironmentKeys() {
    std::set<std::string> keys;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // For an entry without '=', find returns npos and substr then keeps the whole entry as the
        // key.
        keys.insert(text.substr(0, text.find('=')));
    }
    return keys;
}

// nlohmann's parse throws on malformed text, so a bad file fails the test with an exception rather
// than an expectation.
nlohmann::json readJson(const std::string& path) { return nlohmann::json::parse(testsupport::readFile(path)); }

struct RunRig {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    std::string beta = hubtest::makeRoot("beta");

    // The timeout defaults to 300 s; tests pass a shorter one to reach the time-out handling.
    vantorel::AppState& make(double timeoutSeconds = 300) {
        std::string toolRoot = toolRootWithStandIn();
        hub.configure([&](qevkit::QevConfig& c) {
            c.toolRoot = toolRoot;
            c.watchRoots = {alpha, beta};
        });
        // The timeout is set through the context hook, not through the QEV configuration.
        return hub.make([&](vantorel::HubContext& c) { c.reviewRunTimeoutSeconds = timeoutSeconds; });
    }

    // Completion is signalled only through the callback; 60 s leaves room for node to start for
    // both roots.
    bool run(vantorel::AppState& state, const std::string& scope = "last-work") {
        bool done = false;
        state.runQevReview(scope, std::nullopt, [&] { done = true; });
        return waitUntil([&] { return done; }, std::chrono::seconds(60));
    }
};

TEST(ReviewRunTest, ARootThatFailsDoesNotStopTheRunAndTheSummaryTakesTheFailureForm) {
    if (!haveNode()) GTEST_SKIP() << "node is not installed";
    RunRig rig;
    // alpha's run fails while beta's runs, so the status counts 1 ran and 1 failed and names each
    // root.
    testsupport::writeFile(rig.alpha + "/standin-behaviour", "fail");
    auto& state = rig.make();
    ASSERT_TRUE(rig.run(state));
    EXPECT_EQ(state.reviews().qevRunStatus(),
              "QEV last-work done · ran 1 · failed 1 · timed out 0 — failed alpha · ran beta");
    EXPECT_FALSE(state.reviews().qevRunInFlight());
    // The closing refresh read what the worker wrote, failure or not.
    EXPECT_EQ(state.reviews().qevReviews().size(), 2u);
    // Index 5 is the repo path passed after --repo, which shows beta was still run.
    EXPECT_EQ(readJson(rig.beta + "/.qev/standin-args.json")[5], rig.beta);
}

TEST(ReviewRunTest, TheWorkerGetsItsArgumentsFolderAndOnlyTheAllowedEnvironment) {
    if (!haveNode()) GTEST_SKIP() << "node is not installed";
    RunRig rig;
    // beta's .env holds one allowed key, one key that is not allowed and an export-prefixed line,
    // so both the filtering and the export form are checked.
    testsupport::writeFile(
        rig.beta + "/.env",
        "OPENROUTER_API_KEY=repo-key\nSECRET_TOKEN=do-not-pass\nexport OPENAI_COMPATIBLE_URL=https://x\n");
    auto& state = rig.make();
    ASSERT_TRUE(rig.run(state, "last-commit"));
    EXPECT_EQ(state.reviews().qevRunStatus(),
              "QEV last-commit ran on 2 project(s) — open each review; a run is not a verdict: ran alpha · ran beta");

    // The expected argv is the script path, run, --scope, the scope, --repo and the repo.
    auto args = readJson(rig.beta + "/.qev/standin-args.json");
    ASSERT_EQ(args.size(), 6u);
    EXPECT_TRUE(args[0].get<std::string>().ends_with("/qev.mjs"));
    EXPECT_EQ(args[1], "run");
    EXPECT_EQ(args[2], "--scope");
    EXPECT_EQ(args[3], "last-commit");
    EXPECT_EQ(args[4], "--repo");
    EXPECT_EQ(args[5], rig.beta);
    EXPECT_EQ(testsupport::readFile(rig.beta + "/.qev/standin-cwd.txt"), rig.beta);

    auto env = readJson(rig.beta + "/.qev/standin-env.json");
    const std::set<std::string> allowed = {"OPENROUTER_API_KEY",
                                           "OPENAI_COMPATIBLE_API_KEY",
                                           "OPENAI_COMPATIBLE_URL",
                                           "OPENROUTER_BASE_URL",
                                           "QEV_REPO",
                                           "QEV_REPO_ROOT",
                                           "CLAUDE_PROJECT_DIR",
                                           "QEV_WATCH_ROOTS",
                                           "PATH"};
    auto own = ownEnvironmentKeys();
    // Every key the worker saw must come from the test's own environment or from the allow list,
    // so any other .env entry fails here.
    for (const auto& [key, value] : env.items()) {
        EXPECT_TRUE(own.contains(key) || allowed.contains(key)) << key;
    }
    EXPECT_FALSE(env.contains("SECRET_TOKEN"));
    EXPECT_EQ(env["OPENROUTER_API_KEY"], "repo-key");
    EXPECT_EQ(env["QEV_REPO"], rig.beta);
    EXPECT_EQ(env["QEV_REPO_ROOT"], rig.beta);
    EXPECT_EQ(env["CLAUDE_PROJECT_DIR"], rig.beta);
    // Watch roots are joined with ':' in configuration order.
    EXPECT_EQ(env["QEV_WATCH_ROOTS"], rig.alpha + ":" + rig.beta);
    // The alpha run saw none of beta's settings.
    EXPECT_FALSE(readJson(rig.alpha + "/.qev/standin-env.json").contains("OPENROUTER_API_KEY"));
}

TEST(ReviewRunTest, AWorkerThatHangsIsStoppedAtTheTimeOut) {
    if (!haveNode()) GTEST_SKIP() << "node is not installed";
    RunRig rig;
    testsupport::writeFile(rig.alpha + "/standin-behaviour", "hang");
    // Long enough for node to start under a loaded machine, short for a test.
    auto& state = rig.make(/*timeoutSeconds=*/8);
    ASSERT_TRUE(rig.run(state));
    // The hang counts as timed out rather than failed, and beta still runs.
    EXPECT_EQ(state.reviews().qevRunStatus(),
              "QEV last-work done · ran 1 · failed 0 · timed out 1 — timed out alpha · ran beta");
}

TEST(ReviewRunTest, ANodeTheRunnerWouldRefuseIsNamedToTheUser) {
    if (!haveNode()) GTEST_SKIP() << "node is not installed";
    RunRig rig;
    std::string copy = testsupport::TestEnv::current().root + "/elsewhere/node";
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    // A real node binary is copied outside the two known folders and set below as the override.
    std::filesystem::copy_file(std::filesystem::exists("/usr/bin/node") ? "/usr/bin/node" : "/usr/local/bin/node",
                               copy);
    ::chmod(copy.c_str(), 0755);
    rig.hub.defaults.set("nodeOverride", copy);
    auto& state = rig.make();
    ASSERT_TRUE(rig.run(state));
    // The status must exist and must contain the copy's path.
    ASSERT_TRUE(state.reviews().qevRunStatus());
    EXPECT_NE(state.reviews().qevRunStatus()->find(copy), std::string::npos) << *state.reviews().qevRunStatus();
    // With no args file under alpha, the refusal came before any worker started.
    EXPECT_FALSE(std::filesystem::exists(rig.alpha + "/.qev/standin-args.json"));
    EXPECT_FALSE(state.reviews().qevRunInFlight());
}

TEST(ReviewRunTest, RefusalsTable) {
    if (!haveNode()) GTEST_SKIP() << "node is not installed";
    {
        hubtest::Hub hub;
        // This tool root has no qev.mjs.
        hub.configure([](qevkit::QevConfig& c) { c.toolRoot = "/nowhere"; });
        auto& state = hub.make();
        bool done = false;
        state.runQevReview("last-work", std::nullopt, [&] { done = true; });
        // Refusals finish synchronously, so done is checked without waiting.
        ASSERT_TRUE(done);
        EXPECT_EQ(state.reviews().qevRunStatus(), "qev.mjs not found at /nowhere/qev.mjs");
    }
    {
        RunRig rig;
        auto& state = rig.make();
        bool done = false;
        // The second argument names a path that does not exist, which leaves no runnable root.
        state.runQevReview("last-work", rig.alpha + "/missing", [&] { done = true; });
        ASSERT_TRUE(done);
        EXPECT_EQ(state.reviews().qevRunStatus(),
                  "No runnable roots — all Pipeline paths missing or .qev/DISABLED. Clear kill switch or add repos.");
    }
}

TEST(ReviewRunTest, ASecondRequestWhileOneRunsChangesNothing) {
    if (!haveNode()) GTEST_SKIP() << "node is not installed";
    RunRig rig;
    auto& state = rig.make();
    bool first = false, second = false;
    state.runQevReview("last-work", std::nullopt, [&] { first = true; });
    // The status is taken right after the first request, while its run is in flight.
    auto status = state.reviews().qevRunStatus();
    state.runQevReview("last-wave", std::nullopt, [&] { second = true; });
    // The second request, with another scope, neither changes the status nor fires its callback;
    // the callback is checked after the first run finishes.
    EXPECT_EQ(state.reviews().qevRunStatus(), status);
    ASSERT_TRUE(waitUntil([&] { return first; }, std::chrono::seconds(60)));
    EXPECT_FALSE(second);
}

}  // namespace
