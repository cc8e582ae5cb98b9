/*
 * Builds a set of repository folders that cover every way a config file can be found, shaped or
 * linked. It then writes the thoughtful tier for the last-work scope into all of them in one call
 * and checks which of five lists each root lands in. Written files are checked key by key, and
 * every file that was not written is compared byte for byte with its earlier contents. A second
 * part turns an older configuration into the three scope labels and the local pick.
 */
#include "qevkit/settings/review/settings_engine_tier_write.h"
#include "qevkit/settings/review/settings_engine_legacy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/test_env.h"

namespace {

using qevkit::SettingsEngineScope;
using qevkit::SettingsEngineTier;

// Returns a full routing config whose last-work scope uses the given provider and model. The
// default route uses provider and defaultModel, and unrelated keys ("other", "extra", notify) sit
// beside them so the test can see that they survive a write.
std::string tierRoutingFile(const std::string& workModel, const std::string& provider = "openrouter",
                            const std::string& defaultModel = "deepseek/deepseek-v4-flash") {
    nlohmann::json file = {
        {"enabled", true},
        {"notify", {{"level", 2}}},
        {"routing",
         {{"default", {{"provider", provider}, {"model", defaultModel}, {"effort", "medium"}}},
          {"byScope",
           {{"last-work", {{"provider", provider}, {"model", workModel}, {"effort", "medium"}, {"extra", 1}}},
            {"last-commit",
             {{"provider", "openrouter"}, {"model", "deepseek/deepseek-v4-flash"}, {"effort", "high"}}}}},
          {"other", "kept"}}},
    };
    return file.dump();
}

TEST(SettingsEngineTierWrite, EachRepositoryLandsInOneList) {
    namespace fs = std::filesystem;
    const auto& env = testsupport::TestEnv::current();
    // Roots sit under a shared repos folder, and each config lives at <root>/.qev/config.json.
    const auto repo = [&](const std::string& name) { return env.root + "/repos/" + name; };
    const auto config = [&](const std::string& name) { return repo(name) + "/.qev/config.json"; };
    testsupport::writeFile(config("flash"), tierRoutingFile("deepseek/deepseek-v4-flash"));
    // The spaces around the thoughtful model still count as already set, so the model comparison
    // trims spaces.
    testsupport::writeFile(config("already"), tierRoutingFile(" deepseek/deepseek-v4-pro "));
    testsupport::writeFile(config("custom"), tierRoutingFile("deepseek/deepseek-v4-flash", "anthropic"));
    // Differs from the fast model only by case, and is kept as custom below, so the model
    // comparison is case-sensitive.
    testsupport::writeFile(config("casediff"), tierRoutingFile("DeepSeek/deepseek-v4-flash"));
    testsupport::writeFile(config("customdefault"),
                           tierRoutingFile("deepseek/deepseek-v4-flash", "openrouter", "my/own-model"));
    // Has byScope but no last-work entry, which lands in noRouting rather than refused.
    testsupport::writeFile(config("noscope"), R"({"routing":{"byScope":{"last-wave":{}}}})");
    // A leading // comment is not plain JSON, so this file is refused instead of being rewritten
    // without the user's comment.
    testsupport::writeFile(config("comments"), "// mine\n{\"routing\":{}}\n");
    testsupport::writeFile(config("notjson"), "[1,2]");
    fs::create_directories(repo("nofile") + "/.qev");
    fs::create_directories(repo("noqev"));
    // Here .qev is a plain file, not a folder, and the root lands in noRouting.
    testsupport::writeFile(repo("qevfile") + "/.qev", "x");
    testsupport::writeFile(env.root + "/elsewhere/.qev/config.json", tierRoutingFile("deepseek/deepseek-v4-flash"));
    fs::create_directories(repo("linkedqev"));
    // The .qev folder itself is a link to a real, writable config elsewhere; the test expects a
    // refusal and unchanged target bytes.
    fs::create_directory_symlink(env.root + "/elsewhere/.qev", repo("linkedqev") + "/.qev");
    fs::create_directories(repo("linkedfile") + "/.qev");
    // Only config.json is a link here, while its parent is a real folder.
    fs::create_symlink(env.root + "/elsewhere/.qev/config.json", config("linkedfile"));

    const std::vector<std::string> names = {"flash",   "already",   "custom",     "casediff", "customdefault",
                                            "noscope", "comments",  "notjson",    "nofile",   "noqev",
                                            "qevfile", "linkedqev", "linkedfile", "missing"};
    std::vector<std::string> roots;
    std::map<std::string, std::string> before;
    for (const auto& n : names) {
        roots.push_back(repo(n));
        // Contents are recorded only where a config exists, so the byte comparison later has
        // something to match.
        if (fs::exists(config(n))) before[n] = testsupport::readFile(config(n));
    }
    const std::string elsewhereBefore = testsupport::readFile(env.root + "/elsewhere/.qev/config.json");
    // The _written_at stamp checked below comes from this clock's starting time.
    const qevkit::ManualClock clock;
    const auto result =
        qevkit::SettingsEngine::writeTier(SettingsEngineTier::thoughtful, SettingsEngineScope::lastWork, roots, clock);

    // Each result list keeps the order in which roots were passed in, so these are exact vector
    // comparisons.
    EXPECT_EQ(result.written, (std::vector<std::string>{repo("flash"), repo("customdefault")}));
    EXPECT_EQ(result.unchanged, (std::vector<std::string>{repo("already")}));
    EXPECT_EQ(result.keptCustom, (std::vector<std::string>{repo("custom"), repo("casediff")}));
    EXPECT_EQ(result.noRouting, (std::vector<std::string>{repo("noscope"), repo("nofile"), repo("noqev"),
                                                          repo("qevfile"), repo("missing")}));
    std::vector<std::string> refused;
    for (const auto& r : result.refused) {
        refused.push_back(r.root);
        // Every refusal must say why, because the tier note prints the reason after the folder
        // name.
        EXPECT_FALSE(r.reason.empty());
    }
    EXPECT_EQ(refused,
              (std::vector<std::string>{repo("comments"), repo("notjson"), repo("linkedqev"), repo("linkedfile")}));

    // Written: only the model changes; the default follows when it names a tier.
    const auto flash = nlohmann::json::parse(testsupport::readFile(config("flash")));
    EXPECT_EQ(
        flash["routing"]["byScope"]["last-work"],
        (nlohmann::json{
            {"provider", "openrouter"}, {"model", "deepseek/deepseek-v4-pro"}, {"effort", "medium"}, {"extra", 1}}));
    // The default model named the fast tier, so it moves with the scope. customdefault, whose
    // default names its own model, keeps it.
    EXPECT_EQ(flash["routing"]["default"]["model"], "deepseek/deepseek-v4-pro");
    EXPECT_EQ(flash["routing"]["byScope"]["last-commit"]["model"], "deepseek/deepseek-v4-flash");
    EXPECT_EQ(flash["routing"]["other"], "kept");
    EXPECT_EQ(flash["notify"]["level"], 2);
    // The write adds provenance keys at the top level of the file.
    EXPECT_EQ(flash["_written_by"], "vantorel-desktop");
    EXPECT_EQ(flash["_written_at"], "2027-01-15T08:00:00Z");
    EXPECT_EQ(nlohmann::json::parse(testsupport::readFile(config("customdefault")))["routing"]["default"]["model"],
              "my/own-model");
    // Everything not written keeps its bytes, the link targets too.
    for (const auto& n : {"already", "custom", "casediff", "noscope", "comments", "notjson"}) {
        EXPECT_EQ(testsupport::readFile(config(n)), before[n]) << n;
    }
    EXPECT_EQ(testsupport::readFile(env.root + "/elsewhere/.qev/config.json"), elsewhereBefore);
    // The link is left in place, not replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(config("linkedfile")));
}

}  // namespace

namespace {

// Provider matching differs by path here: "Ollama" gives no local pick, while " OpenRouter " with
// spaces is still recognised for the words.
TEST(SettingsEngineLegacy, AnOlderConfigurationInWordsAndItsOllamaPick) {
    qevkit::QevConfig config;
    config.providerDefault = "Ollama";
    EXPECT_EQ(qevkit::SettingsEngine::legacyReviewsPick(config), std::nullopt);
    config.providerDefault = "ollama";
    // The lower-case provider maps to a local app pick on IPv4 loopback with the port shown.
    EXPECT_EQ(qevkit::SettingsEngine::legacyReviewsPick(config),
              qevkit::ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::ollama, 11434, qevkit::ZephraAILoopback::ipv4));
    config.providerDefault = " OpenRouter ";
    config.modelLastWork = "deepseek/deepseek-v4-flash";
    config.modelLastCommit = "deepseek/deepseek-v4-pro";
    config.modelLastWave = "someone/else";
    const auto& l10n = qevkit::L10n::shared();
    // The words come in scope order (last work, last commit, last wave). A model matching neither
    // tier reads as custom routing.
    EXPECT_EQ(qevkit::SettingsEngine::legacyReviewsWords(config, l10n),
              (std::array<std::string, 3>{"ZephraAI Fast", "ZephraAI Thoughtful", "Custom routing — set in the repo"}));
}

}  // namespace
