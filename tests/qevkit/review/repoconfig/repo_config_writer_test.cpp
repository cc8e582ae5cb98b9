/*
 * Tests writing the desktop's review settings into each watched repository's .qev/config.json. The
 * writer merges the keys it owns into what the file already holds and keeps unknown keys; per
 * call, routing and the enabled flag either keep the repository's values or take the operator's,
 * and a reader language is written only when a lexicon offers it. Links and files it could not
 * rewrite without loss are refused but named, and the desktop configuration is saved through the
 * context callback unless a repository fails outright.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/files/umask_modes.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/repoconfig/repo_config_writer.h"
#include "repo_test_support.h"
#include "support/test_env.h"

using namespace qevkit;
using namespace qevkit::QevService;
using nlohmann::json;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Wraps writeConfigToDisk with a manual clock and a save callback that records each saved
// configuration; by default routing and enabled keep existing values and no language or lexicon is
// passed.
struct Writer {
    ManualClock clock;
    std::vector<QevConfig> saved;
    ConfigWriteContext context{clock, [this](const QevConfig& c) { saved.push_back(c); }};

    std::expected<void, ConfigWriteError> write(const QevConfig& config,
                                                RoutingWrite routing = RoutingWrite::preserveExisting,
                                                RoutingWrite enabled = RoutingWrite::preserveExisting,
                                                std::optional<AppLocale> language = std::nullopt,
                                                const QevReaderLexicon* table = nullptr) {
        return writeConfigToDisk(config, routing, enabled, language, table, context);
    }
};

// Parses the written file so tests compare JSON values, not text.
json configOf(const std::string& root) { return json::parse(readFile(root + "/.qev/config.json")); }

QevConfig configFor(std::vector<std::string> roots) {
    QevConfig config;
    config.watchRoots = std::move(roots);
    return config;
}

}  // namespace

// A fresh repository gets the full owned key set; docs is switched off by the config, while the
// two unset notify options still come out true in the file.
TEST(RepoConfigWriter, NewRepositoryGetsEveryOwnedKey) {
    Writer writer;
    const std::string repo = repotest::makeRepo("app");
    QevConfig config = configFor({repo});
    config.notifyDomainDocs = false;
    config.notifyDomainAPI = std::nullopt;
    config.notifyIncludeClean = std::nullopt;
    ASSERT_TRUE(writer.write(config));

    const json route = {{"provider", "openrouter"}, {"model", "deepseek/deepseek-v4-flash"}, {"effort", "medium"}};
    // The written-at value comes from the manual clock at its starting time.
    const json expected = {
        {"enabled", true},
        {"_written_by", "vantorel-desktop"},
        {"_written_at", "2027-01-15T08:00:00Z"},
        {"routing",
         {{"byScope",
           {{"last-work", route},
            {"last-commit", {{"provider", "openrouter"}, {"model", "deepseek/deepseek-v4-flash"}, {"effort", "high"}}},
            {"last-wave", {{"provider", "openrouter"}, {"model", "deepseek/deepseek-v4-pro"}, {"effort", "high"}}}}},
          {"default", route}}},
        {"providers",
         {{"openrouter", {{"apiKeyEnv", {"OPENROUTER_API_KEY", "OPENAI_COMPATIBLE_API_KEY"}}}},
          {"ollama", {{"baseUrl", "http://localhost:11434/v1"}}}}},
        {"scopes",
         {{"last-work", {{"enabled", true}, {"everyNStops", 1}, {"on", {"SubagentStop", "Stop"}}}},
          {"last-commit",
           {{"enabled", true}, {"everyNCommits", 1}, {"minMinutes", 0}, {"on", {"SubagentStop", "Stop"}}}},
          {"last-wave",
           {{"enabled", true}, {"everyNCommits", 1}, {"minMinutes", 30}, {"on", {"SubagentStop", "Stop"}}}}}},
        {"notify",
         {{"sessionInject", {{"enabled", true}, {"minSeverity", "MED"}}},
          {"desktop", {{"enabled", true}, {"minSeverity", "MED"}, {"includeClean", true}}},
          {"domains",
           {{"code", true},
            {"docs", false},
            {"ci-cd", true},
            {"api", true},
            {"db", true},
            {"security", true},
            {"infra", true}}}}},
    };
    EXPECT_EQ(configOf(repo), expected);
    // The repository's own modes, not the application's private ones.
    EXPECT_EQ(repotest::modeOf(repo + "/.qev"), UmaskModes::newFolder());
    EXPECT_EQ(repotest::modeOf(repo + "/.qev/config.json"), UmaskModes::newFile());
    // Pretty-printed with sorted keys.
    const std::string text = readFile(repo + "/.qev/config.json");
    // Underscore sorts before lower-case letters, so the two written-by keys come before
    // "enabled"; the indent is two spaces.
    EXPECT_LT(text.find("\"_written_at\""), text.find("\"enabled\""));
    EXPECT_NE(text.find("\n  \"enabled\": true"), std::string::npos);
    ASSERT_EQ(writer.saved.size(), 1u);
    EXPECT_EQ(writer.saved[0], config);

    // The same settings again: the file is left as it is, and still counts.
    writer.clock.advance(std::chrono::hours(1));
    ASSERT_TRUE(writer.write(config));
    // A text compare proves nothing was rewritten, even though the clock moved an hour and the
    // written-at value would otherwise change.
    EXPECT_EQ(readFile(repo + "/.qev/config.json"), text);
}

// Two rows over the same existing file: preserving keeps enabled false and the repository's
// default model, while operator choice writes enabled true and the desktop's model; in both,
// unknown keys, custom scopes, extra provider fields and the reader language survive, but the
// provider's key variable list is always replaced.
TEST(RepoConfigWriter, RepositoryValuesAndOperatorChoices) {
    const std::string existing = R"({
      "enabled": false, "mine": {"keep": 1},
      "routing": {"default": {"model": "own"}, "byScope": {"last-work": {"model": "own"}, "custom": {"model": "x"}}, "extra": 2},
      "providers": {"openrouter": {"apiKeyEnv": ["MINE"], "other": 1}, "anthropic": {"k": 1}},
      "scopes": {"last-work": {"on": ["Stop"], "note": "mine"}, "last-wave": "broken"},
      "readerLanguage": "fr"
    })";
    struct Case {
        const char* name;
        RoutingWrite routing, enabled;
        bool researchMode;
        bool expectEnabled;
        const char* expectDefaultModel;
    };
    const std::vector<Case> cases = {
        {"preserve both", RoutingWrite::preserveExisting, RoutingWrite::preserveExisting, false, false, "own"},
        {"operator both", RoutingWrite::operatorChoice, RoutingWrite::operatorChoice, true, true,
         "deepseek/deepseek-v4-flash"},
    };
    for (const auto& c : cases) {
        Writer writer;
        const std::string repo = repotest::makeRepo(c.name);
        writeFile(repo + "/.qev/config.json", existing);
        QevConfig config = configFor({repo});
        config.researchMode = c.researchMode;
        // everyNCommits 0 and 5 minutes reach last-commit as given, while last-wave keeps its own
        // values, its 30 minutes dropping to 0 in research mode.
        config.everyNCommits = 0;
        config.minMinutesBetweenCommits = 5;
        ASSERT_TRUE(writer.write(config, c.routing, c.enabled)) << c.name;
        const json file = configOf(repo);
        EXPECT_EQ(file["enabled"], c.expectEnabled) << c.name;
        EXPECT_EQ(file["mine"], json({{"keep", 1}})) << c.name;
        EXPECT_EQ(file["routing"]["default"]["model"], c.expectDefaultModel) << c.name;
        EXPECT_EQ(file["routing"]["byScope"]["custom"], json({{"model", "x"}})) << c.name;
        EXPECT_EQ(file["routing"]["extra"], 2) << c.name;
        EXPECT_EQ(file["providers"]["openrouter"]["apiKeyEnv"],
                  json({"OPENROUTER_API_KEY", "OPENAI_COMPATIBLE_API_KEY"}));
        EXPECT_EQ(file["providers"]["openrouter"]["other"], 1);
        EXPECT_EQ(file["providers"]["anthropic"], json({{"k", 1}}));
        // A scope's own trigger list and notes stay; a broken block is replaced.
        EXPECT_EQ(file["scopes"]["last-work"],
                  json({{"on", {"Stop"}}, {"note", "mine"}, {"enabled", true}, {"everyNStops", 1}}));
        EXPECT_EQ(file["scopes"]["last-commit"]["everyNCommits"], 0);
        EXPECT_EQ(file["scopes"]["last-commit"]["minMinutes"], 5);
        EXPECT_EQ(file["scopes"]["last-wave"]["everyNCommits"], 1);
        EXPECT_EQ(file["scopes"]["last-wave"]["minMinutes"], c.researchMode ? 0 : 30);
        EXPECT_EQ(file["readerLanguage"], "fr");  // no language passed: left alone
    }

    // Review off in the desktop always writes false, whatever the file says.
    Writer writer;
    const std::string repo = repotest::makeRepo("on-in-file");
    writeFile(repo + "/.qev/config.json", R"({"enabled": true})");
    QevConfig off = configFor({repo});
    off.enabled = false;
    // Preserve mode does not keep a true enabled from the file once the desktop's review is off.
    ASSERT_TRUE(writer.write(off));
    EXPECT_EQ(configOf(repo)["enabled"], false);
}

// The language is written only when the lexicon lists it; an unlisted language, no lexicon, or
// English each remove the existing "ja" value rather than keep it.
TEST(RepoConfigWriter, ReaderLanguageNeedsTheLexicon) {
    const auto lexicon =
        QevReaderLexicon::parse(readFile(testsupport::fixturePath("lexicon/tool/lib/reader-lexicon.json")));
    ASSERT_TRUE(lexicon);
    struct Case {
        std::optional<AppLocale> language;
        const QevReaderLexicon* table;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {AppLocale::de, &*lexicon, "de"},
        {AppLocale::fr, &*lexicon, std::nullopt},  // not in the lexicon
        {AppLocale::de, nullptr, std::nullopt},    // no lexicon installed
        {AppLocale::en, &*lexicon, std::nullopt},  // English removes the key
    };
    for (const auto& c : cases) {
        Writer writer;
        const std::string repo = repotest::makeRepo("lang");
        writeFile(repo + "/.qev/config.json", R"({"readerLanguage": "ja"})");
        ASSERT_TRUE(writer.write(configFor({repo}), RoutingWrite::preserveExisting, RoutingWrite::preserveExisting,
                                 c.language, c.table));
        const json file = configOf(repo);
        if (c.expected)
            EXPECT_EQ(file["readerLanguage"], *c.expected);
        else
            EXPECT_FALSE(file.contains("readerLanguage"));
    }
}

// Nothing is written through a link, no file the writer could damage is
// rewritten, and every such repository is named.
TEST(RepoConfigWriter, RefusedRepositoriesAreReportedAndLeftAlone) {
    Writer writer;
    const std::string good = repotest::makeRepo("good");
    const std::string outside = repotest::makeRepo("outside");
    writeFile(outside + "/config.json", R"({"enabled": true, "theirs": 1})");
    const std::string linked = repotest::makeRepo("linked");
    fs::create_directory_symlink(outside, linked + "/.qev");
    const std::string commented = repotest::makeRepo("commented");
    const std::string commentText = "{\n  // tuned by hand\n  \"enabled\": true\n}\n";
    writeFile(commented + "/.qev/config.json", commentText);
    const std::string list = repotest::makeRepo("list");
    writeFile(list + "/.qev/config.json", "[1, 2]");
    const std::string fileLink = repotest::makeRepo("file-link");
    fs::create_directories(fileLink + "/.qev");
    fs::create_symlink(outside + "/config.json", fileLink + "/.qev/config.json");
    // A watch root whose folder does not exist; it is neither created nor counted as written.
    const std::string missing = testsupport::TestEnv::current().root + "/repos/missing";

    QevConfig config = configFor({good, missing, linked, commented, list, fileLink});
    config.enabled = false;
    auto result = writer.write(config);
    ASSERT_FALSE(result);
    // Refusals make the result an incomplete error, not a failure, so the write carried on past
    // them.
    ASSERT_EQ(result.error().kind, ConfigWriteError::Kind::incomplete);
    const auto& report = result.error().incomplete;
    EXPECT_EQ(report.written, 1);
    // A linked .qev folder is reported apart from files that were not rewritten, and its message
    // says review stayed on there, since no stamp could be placed through the link.
    EXPECT_EQ(report.refusedLinks,
              (std::vector<ConfigWriteIncomplete::Repo>{
                  {linked, "Vantorel won't write into " + linked +
                               "/.qev — it is a link, and links are never followed, so nothing was written there. "
                               "Review was NOT turned off there."}}));
    // Reasons in order: comment lines, a top level that is not an object, and a link in place of
    // the file.
    EXPECT_EQ(report.notRewritten,
              (std::vector<ConfigWriteIncomplete::Repo>{
                  {commented, "it has // comment lines, which the review worker accepts and plain JSON does not"},
                  {list, "it is not a JSON object"},
                  {fileLink, "it is a link, and links are never followed"}}));
    EXPECT_TRUE(report.staysOff.empty());

    // The link's target is untouched: no config rewritten, no stamp.
    EXPECT_EQ(readFile(outside + "/config.json"), R"({"enabled": true, "theirs": 1})");
    EXPECT_FALSE(fs::exists(outside + "/DISABLED"));
    // The outside folder still holds only its original config.json, so neither a stamp nor any
    // other file was left there.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    // Refused files stay as written; the kill switch still reaches those repositories.
    EXPECT_EQ(readFile(commented + "/.qev/config.json"), commentText);
    // Refused config files still get a DISABLED stamp beside them, because their .qev folders are
    // real directories.
    EXPECT_TRUE(fs::exists(commented + "/.qev/DISABLED"));
    EXPECT_TRUE(fs::is_symlink(fileLink + "/.qev/config.json"));
    EXPECT_TRUE(fs::exists(fileLink + "/.qev/DISABLED"));
    EXPECT_FALSE(fs::exists(missing));
    // The desktop's own settings were saved all the same.
    EXPECT_EQ(writer.saved.size(), 1u);

    const std::string description = result.error().errorDescription();
    // The description starts with the written count and then lists each refused file with a fuller
    // reason; the linked folder is mentioned further on.
    EXPECT_EQ(description.rfind("Saved to 1 repo(s). commented: Vantorel won't rewrite " + commented +
                                    "/.qev/config.json — it has // comment lines, which the review worker accepts and "
                                    "plain JSON does not. Rewriting it would drop what you wrote there, so edit that "
                                    "file by hand. list: ",
                                0),
              0u)
        << description;
    EXPECT_NE(description.find(" linked: Vantorel won't write into "), std::string::npos);
}

// A plain file where .qev should be stops the loop with a failed error naming that path: the
// earlier repository keeps its write, the later one is never touched, the blocking file is
// unchanged, and the desktop settings are not saved.
TEST(RepoConfigWriter, AFolderThatCannotBeMadeStopsTheWrite) {
    Writer writer;
    const std::string first = repotest::makeRepo("first");
    const std::string blocked = repotest::makeRepo("blocked");
    writeFile(blocked + "/.qev", "a plain file in the way");
    const std::string later = repotest::makeRepo("later");
    auto result = writer.write(configFor({first, blocked, later}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ConfigWriteError::Kind::failed);
    EXPECT_EQ(result.error().path, blocked + "/.qev");
    EXPECT_TRUE(fs::exists(first + "/.qev/config.json"));  // written before the failure
    EXPECT_FALSE(fs::exists(later + "/.qev"));
    EXPECT_TRUE(writer.saved.empty());
    EXPECT_EQ(readFile(blocked + "/.qev"), "a plain file in the way");

    // No watch roots: only the configuration is saved.
    Writer empty;
    // An empty root list still succeeds and saves the configuration once.
    EXPECT_TRUE(empty.write(QevConfig{}));
    EXPECT_EQ(empty.saved.size(), 1u);
}
