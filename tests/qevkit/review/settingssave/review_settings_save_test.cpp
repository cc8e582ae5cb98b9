// Saving the review settings over real temporary repositories.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "qevkit/review/settingssave/review_settings_save.h"
#include "support/test_env.h"

using namespace qevkit;
using QevService::RoutingWrite;
namespace fs = std::filesystem;

namespace {

// Returns a folder under the test environment's root, made with any parents; it is not emptied if
// it already exists.
std::string makeProjectFolder(const std::string& name) {
    const std::string root = testsupport::TestEnv::current().root + "/" + name;
    fs::create_directories(root);
    return root;
}

// Collects what the save hands back: each configuration it stores, and each (done, total) progress
// pair.
struct Saved {
    std::vector<QevConfig> stored;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
};

// The clock is a function-local static, so it lives as long as the test program. The two lambdas
// capture saved by reference and append to it.
ReviewSettingsSaveOutcome save(const ReviewSettingsSaveRequest& request, Saved& saved) {
    static const ManualClock clock;
    return saveReviewSettings(request, {clock, [&](const QevConfig& c) { saved.stored.push_back(c); },
                                        [&](std::size_t d, std::size_t t) { saved.progress.emplace_back(d, t); }});
}

}  // namespace

// Five roots: plain and second are writable, linked's .qev is a folder link, blocked has a file
// where .qev belongs, and gone does not exist. Only two files are written. The link and the
// blocked root are each named once. The missing root appears in neither list.
TEST(ReviewSettingsSave, WritesEveryRepositoryItCanAndNamesEachOneItCannot) {
    const std::string plain = makeProjectFolder("plain");
    const std::string linked = makeProjectFolder("linked");
    const std::string blocked = makeProjectFolder("blocked");
    const std::string second = makeProjectFolder("second");
    fs::create_directories(testsupport::TestEnv::current().root + "/elsewhere");
    fs::create_directory_symlink(testsupport::TestEnv::current().root + "/elsewhere", linked + "/.qev");
    // A file where the .qev folder belongs: that repository cannot be written at all.
    testsupport::writeFile(blocked + "/.qev", "not a folder");

    ReviewSettingsSaveRequest request;
    request.config.watchRoots = {plain, linked, blocked, second, testsupport::TestEnv::current().root + "/gone"};
    request.config.enabled = true;
    Saved saved;
    const auto outcome = save(request, saved);

    EXPECT_TRUE(fs::is_regular_file(plain + "/.qev/config.json"));
    EXPECT_TRUE(fs::is_regular_file(second + "/.qev/config.json"));
    EXPECT_FALSE(fs::exists(testsupport::TestEnv::current().root + "/elsewhere/config.json"));
    EXPECT_EQ(outcome.repos.written, 2);
    ASSERT_EQ(outcome.repos.refusedLinks.size(), 1u);
    EXPECT_EQ(outcome.repos.refusedLinks[0].root, linked);
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_EQ(outcome.failed[0].root, blocked);
    EXPECT_FALSE(outcome.succeeded());

    const std::string line = outcome.errorDescription();
    // rfind with position 0 checks that the description starts with the count of repositories
    // written.
    EXPECT_EQ(line.rfind("Saved to 2 repo(s).", 0), 0u) << line;
    EXPECT_NE(line.find("linked: Vantorel won't write into " + linked + "/.qev"), std::string::npos) << line;
    EXPECT_NE(line.find("blocked: not saved — " + blocked + "/.qev"), std::string::npos) << line;

    // The configuration is stored on this computer even so, once.
    ASSERT_EQ(saved.stored.size(), 1u);
    EXPECT_EQ(saved.stored[0], request.config);
    // Progress is reported once per watch root, missing ones included, so five roots end at (5,
    // 5).
    ASSERT_EQ(saved.progress.size(), 5u);
    EXPECT_EQ(saved.progress.back(), (std::pair<std::size_t, std::size_t>{5, 5}));
}

// The enabled switch is written as the operator's choice only from the pipeline pane, and only
// when its value at open is known and differs from the switch. Routing is written as the
// operator's choice only from the llm pane.
TEST(ReviewSettingsSave, APaneChoosesHowEnabledAndRoutingAreWritten) {
    struct Case {
        ReviewSettingsPane pane;
        std::optional<bool> atOpen;
        bool enabled;
        RoutingWrite enabledWrite, routingWrite;
    } cases[] = {
        {ReviewSettingsPane::pipeline, false, true, RoutingWrite::operatorChoice, RoutingWrite::preserveExisting},
        // Flipped off and back on before saving: the latch equals the switch.
        {ReviewSettingsPane::pipeline, true, true, RoutingWrite::preserveExisting, RoutingWrite::preserveExisting},
        {ReviewSettingsPane::pipeline, std::nullopt, false, RoutingWrite::preserveExisting,
         RoutingWrite::preserveExisting},
        {ReviewSettingsPane::heartbeat, false, true, RoutingWrite::preserveExisting, RoutingWrite::preserveExisting},
        {ReviewSettingsPane::llm, true, false, RoutingWrite::preserveExisting, RoutingWrite::operatorChoice},
    };
    for (const auto& c : cases) {
        // Failures are labelled with the pane's raw name.
        SCOPED_TRACE(rawValue(c.pane));
        EXPECT_EQ(enabledWriteFor(c.pane, c.atOpen, c.enabled), c.enabledWrite);
        EXPECT_EQ(routingWriteFor(c.pane), c.routingWrite);
    }
}

// The repository's file holds a hand-set model and an unrelated "keep" key. A heartbeat save
// leaves the model as "mine", while an llm save replaces it with modelLastWork. "keep" survives
// both, so the file is updated rather than overwritten.
TEST(ReviewSettingsSave, OnlyTheModelPaneReplacesARepositorysModels) {
    const std::string repo = makeProjectFolder("app");
    testsupport::writeFile(repo + "/.qev/config.json",
                           R"({"routing":{"byScope":{"last-work":{"provider":"ollama","model":"mine"}}},"keep":1})");
    ReviewSettingsSaveRequest request;
    request.config.watchRoots = {repo};
    request.config.modelLastWork = "desk/model";
    Saved saved;
    request.pane = ReviewSettingsPane::heartbeat;
    ASSERT_TRUE(save(request, saved).succeeded());
    auto file = nlohmann::json::parse(testsupport::readFile(repo + "/.qev/config.json"));
    EXPECT_EQ(file["routing"]["byScope"]["last-work"]["model"], "mine");
    EXPECT_EQ(file["keep"], 1);

    request.pane = ReviewSettingsPane::llm;
    ASSERT_TRUE(save(request, saved).succeeded());
    file = nlohmann::json::parse(testsupport::readFile(repo + "/.qev/config.json"));
    EXPECT_EQ(file["routing"]["byScope"]["last-work"]["model"], "desk/model");
    EXPECT_EQ(file["keep"], 1);
}

// Turning a repository off takes effect from any pane, writing enabled false and the DISABLED
// stamp. Turning it back on needs the pipeline pane with the switch changed since it opened.
TEST(ReviewSettingsSave, OnlyAPipelineSaveWithTheSwitchChangedTurnsARepositoryBackOn) {
    const std::string root = makeProjectFolder("app");
    const std::string stamp = root + "/.qev/DISABLED";
    auto enabledOnDisk = [&] {
        return nlohmann::json::parse(testsupport::readFile(root + "/.qev/config.json"))["enabled"].get<bool>();
    };
    ReviewSettingsSaveRequest request;
    request.config.watchRoots = {root};
    Saved saved;

    // Switched off in the pipeline pane, saved from the heartbeat pane: off all the same.
    request.config.enabled = false;
    request.pane = ReviewSettingsPane::heartbeat;
    // The value at open is true and the switch is false, yet the heartbeat pane is used; the
    // repository is still written as off.
    request.pipelineEnabledAtOpen = true;
    ASSERT_TRUE(save(request, saved).succeeded());
    EXPECT_FALSE(enabledOnDisk());
    EXPECT_TRUE(fs::exists(stamp));

    // Back on, saved from the heartbeat pane: the repository stays off.
    request.config.enabled = true;
    ASSERT_TRUE(save(request, saved).succeeded());
    EXPECT_FALSE(enabledOnDisk());
    EXPECT_TRUE(fs::exists(stamp));

    // From the pipeline pane with the switch changed since it opened: on again, the stamp gone.
    request.pane = ReviewSettingsPane::pipeline;
    // The switch was false at open and is now true, so the pipeline pane writes the operator's
    // choice.
    request.pipelineEnabledAtOpen = false;
    ASSERT_TRUE(save(request, saved).succeeded());
    EXPECT_TRUE(enabledOnDisk());
    EXPECT_FALSE(fs::exists(stamp));
}
