/*
 * Checks QevConfig: how its per-domain notify switches and the include-clean switch resolve when
 * left unset, how toJson and fromJson carry every field across, which edited JSON fromJson refuses
 * by returning an empty optional, and what defaultConfig derives from a home folder. Unset
 * optional switches are left out of the encoding, and a missing or null one decodes back to unset.
 */
#include "qevkit/review/config/qev_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace qevkit {
namespace {

using json = nlohmann::json;

// A domain is off only when its switch is exactly false, and the word must match exactly: "CI-CD"
// is not "ci-cd", so it reads as enabled, as do words whose switch is not turned off here and the
// empty word.
TEST(QevConfig, DomainSwitchesMatchTheirWordExactly) {
    QevConfig config;
    config.notifyDomainCICD = false;
    // Unset rather than false, so "docs" still comes out enabled below.
    config.notifyDomainDocs = std::nullopt;
    config.notifyDomainInfra = false;
    const std::vector<std::pair<const char*, bool>> cases = {
        {"ci-cd", false}, {"CI-CD", true}, {"infra", false}, {"docs", true}, {"code", true}, {"ux", true}, {"", true},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(config.notifyEnabled(word), expected) << word;

    // An unset include-clean switch counts as true; only an explicit false turns it off.
    config.notifyIncludeClean = std::nullopt;
    EXPECT_TRUE(config.notifyIncludeCleanEffective());
    config.notifyIncludeClean = false;
    EXPECT_FALSE(config.notifyIncludeCleanEffective());
}

TEST(QevConfig, CodingKeepsEveryFieldAndLeavesAbsentSwitchesOut) {
    QevConfig config;
    config.enabled = false;
    config.toolRoot = "/t";
    config.watchRoots = {"/a", "/b"};
    config.heartbeatSeconds = 2.5;
    config.notifyIncludeClean = std::nullopt;
    config.notifyDomainAPI = std::nullopt;
    config.notifyDomainDB = false;
    // A count beyond the 32-bit range, so the encoding is checked to keep counts as full-width
    // JSON integers.
    config.everyNStops = 4'000'000'000'000LL;
    // A negative minimum is kept as given; nothing in the round trip clamps it.
    config.minMinutesBetweenCommits = -3;

    const json encoded = config.toJson();
    // 27 keys: the two unset switches are missing, while the false notifyDomainDB is written like
    // any other field.
    EXPECT_EQ(encoded.size(), 27u);
    EXPECT_FALSE(encoded.contains("notifyIncludeClean"));
    EXPECT_FALSE(encoded.contains("notifyDomainAPI"));
    EXPECT_TRUE(encoded["everyNStops"].is_number_integer());
    // Decoding from the dumped text rather than the json value, so parsing is covered as well.
    EXPECT_EQ(QevConfig::fromJson(json::parse(encoded.dump())), config);
    EXPECT_EQ(QevConfig::fromJson(QevConfig{}.toJson()), QevConfig{});
}

TEST(QevConfig, DecodingNeedsEveryPlainFieldWithItsType) {
    const json full = QevConfig{}.toJson();
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        bool decodes;
    };
    // Plain fields must be present with their exact JSON type, while optional switches may be
    // missing or null and unknown keys are ignored. A whole number passes as heartbeatSeconds, but
    // a fraction fails as a count and 1 fails as a boolean.
    const std::vector<Case> cases = {
        {"without minMinutesBetweenCommits", [](json& j) { j.erase("minMinutesBetweenCommits"); }, false},
        {"without notifyDomainDocs", [](json& j) { j.erase("notifyDomainDocs"); }, true},
        {"null notifyIncludeClean", [](json& j) { j["notifyIncludeClean"] = nullptr; }, true},
        {"switch as a number", [](json& j) { j["notifyDomainCode"] = 1; }, false},
        {"enabled as a number", [](json& j) { j["enabled"] = 1; }, false},
        {"heartbeat as text", [](json& j) { j["heartbeatSeconds"] = "15"; }, false},
        {"heartbeat as a whole number", [](json& j) { j["heartbeatSeconds"] = 20; }, true},
        {"fractional count", [](json& j) { j["everyNCommits"] = 1.5; }, false},
        {"watch root not text",
         [](json& j) {
             j["watchRoots"] = json::array({"/a", 2});
         },
         false},
        {"unknown key", [](json& j) { j["legacyProvider"] = "x"; }, true},
        {"null plain field", [](json& j) { j["toolRoot"] = nullptr; }, false},
    };
    for (const Case& c : cases) {
        json edited = full;
        c.edit(edited);
        EXPECT_EQ(QevConfig::fromJson(edited).has_value(), c.decodes) << c.name;
    }
    json withoutDocs = full;
    withoutDocs.erase("notifyDomainDocs");
    const QevConfig decoded = *QevConfig::fromJson(withoutDocs);
    EXPECT_EQ(decoded.notifyDomainDocs, std::nullopt);
    EXPECT_TRUE(decoded.notifyEnabled("docs"));
    // A top-level array is not an object and fails to decode.
    EXPECT_FALSE(QevConfig::fromJson(json::array()).has_value());
}

TEST(QevConfig, DefaultLooksForTheWorkerAndTheWatchedFoldersUnderHome) {
    const std::string home = testsupport::TestEnv::current().home;
    QevConfig config = QevConfig::defaultConfig(home);
    // No watched folders exist under home yet, so the list is empty, while toolRoot is fixed under
    // home either way.
    EXPECT_TRUE(config.watchRoots.empty());
    EXPECT_EQ(config.toolRoot, home + "/tessary/oxtrel/tools/qev-auto");
    EXPECT_EQ(config.modelLastCommit, "deepseek/deepseek-v4-flash");
    EXPECT_EQ(config.ollamaBaseUrl, "http://localhost:11434/v1");

    // Once these two folders exist, defaultConfig adds them as watch roots.
    std::filesystem::create_directories(home + "/vantorel");
    std::filesystem::create_directories(home + "/tessary/oxtrel");
    // A trailing slash on home still gives single-slash paths, and the roots come back in this
    // order.
    config = QevConfig::defaultConfig(home + "/");
    EXPECT_EQ(config.watchRoots, (std::vector<std::string>{home + "/tessary/oxtrel", home + "/vantorel"}));
}

}  // namespace
}  // namespace qevkit
