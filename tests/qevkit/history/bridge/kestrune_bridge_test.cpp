#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/history/bridge/kestrune_bridge.h"
#include "support/history/kestrune_standin.h"
#include "support/test_env.h"

namespace {

using qevkit::history::KestruneBridge;
using qevkit::history::KestruneError;
namespace standin = testsupport::kestrune;

struct BridgeRig {
    std::string folder = testsupport::TestEnv::current().root + "/tool";
    qevkit::ProcessRunner runner{{testsupport::TestEnv::current().home, {}, {}}};
    std::string script;
    explicit BridgeRig(const nlohmann::json& scenario = nlohmann::json::object())
        : script(standin::installStandin(folder, scenario)) {}
    KestruneBridge bridge() const { return KestruneBridge(standin::kNode, script, runner); }
    std::vector<std::string> lastCall() const {
        auto all = standin::calls(folder);
        // lastCall returns the argument list of the most recent recorded call, or an empty list
        // before any call.
        return all.empty() ? std::vector<std::string>{} : all.back();
    }
};

const std::string kUsage = "Usage: kestrune-query <verb> [flags]\n";

TEST(KestruneBridge, ArgumentsReachTheToolAsGiven) {
    BridgeRig rig;
    const auto bridge = rig.bridge();
    struct Case {
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    // Search passes "two words" and "my project" as single arguments and omits --project when the
    // project is empty. Journey drops a blank project but passes " app " untrimmed. Inputs clamps
    // the limit, 0 to 1 and 9999 to 500. Resume trims the project and clamps days, 365 to 90 and
    // -3 to 1, with budget 0 in both cases.
    const std::vector<Case> cases = {
        {[&] { bridge.search("two words", std::string("my project"), 15); },
         {"search", "two words", "--project", "my project"}},
        {[&] { bridge.search("q", std::string(""), 15); }, {"search", "q"}},
        {[&] { (void)bridge.journey(std::string("   "), std::nullopt, 15); }, {"journey", "--json"}},
        {[&] { (void)bridge.journey(std::string(" app "), std::string("2026-03-01"), 15); },
         {"journey", "--project", " app ", "--day", "2026-03-01", "--json"}},
        {[&] { (void)bridge.inputs(std::nullopt, 0, 15); }, {"inputs", "--limit", "1", "--json"}},
        {[&] { (void)bridge.inputs(std::string("app"), 9999, 15); },
         {"inputs", "--project", "app", "--limit", "500", "--json"}},
        {[&] { (void)bridge.resume(" app ", 365, 20); }, {"resume", "app", "--days", "90", "--budget", "0", "--json"}},
        {[&] { (void)bridge.resume("app", -3, 20); }, {"resume", "app", "--days", "1", "--budget", "0", "--json"}},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(rig.lastCall(), c.expected);
    }
}

TEST(KestruneBridge, EveryVerbReadsItsAnswer) {
    BridgeRig rig;
    const auto bridge = rig.bridge();
    auto version = bridge.version(10);
    ASSERT_TRUE(version) << version.error().description();
    // With the default scenario, each verb's canned answer is parsed into its typed result. A
    // member the answer lacks, such as stats' inputs, reads as nullopt.
    EXPECT_EQ(version->runtimeFileCount, 12);
    auto stats = bridge.stats();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->exchanges, 42);
    EXPECT_EQ(stats->inputs, std::nullopt);
    auto projects = bridge.projects();
    ASSERT_TRUE(projects);
    ASSERT_EQ(projects->size(), 2u);
    EXPECT_EQ((*projects)[1].lastTs, "");
    auto search = bridge.search("parser", std::nullopt, 15);
    ASSERT_EQ(search.rows.size(), 2u);
    EXPECT_EQ(search.rows[1].role, "assistant");
    EXPECT_EQ(search.note, std::nullopt);
    // run returns the raw process result, and parsePlain reads the plain row listing from it.
    auto listing = KestruneBridge::parsePlain(bridge.run({"project", "app"}, 15));
    EXPECT_EQ(listing.rows.size(), 2u);
    auto journey = bridge.journey(std::nullopt, std::nullopt, 15);
    ASSERT_TRUE(journey);
    ASSERT_EQ(journey->size(), 2u);
    EXPECT_EQ((*journey)[0].day, "2026-03-02");  // newest first
    auto inputs = bridge.inputs(std::nullopt, 40, 15);
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->at(0).branch, std::nullopt);
    auto resume = bridge.resume("app", 7, 20);
    ASSERT_TRUE(resume);
    EXPECT_EQ(resume->note, std::optional<std::string>("two days only"));
    EXPECT_EQ(resume->nextPrompt, std::nullopt);
}

TEST(KestruneBridge, FailuresAndNotes) {
    const std::string row = "[2026-03-01 09:30] app/main (user): hello\n";
    BridgeRig rig(nlohmann::json{
        {"journey", {{"stderr", kUsage}, {"exit", 1}}},
        {"stats", {{"stderr", kUsage}, {"exit", 1}}},
        {"version", {{"stdout", R"({"command":"version","stamp_present":false})"}, {"exit", 2}, {"stderr", "boom\n"}}},
        {"inputs", {{"stdout", ""}, {"exit", 0}}},
        {"projects", {{"stdout", "{not json"}}},
        {"search:keys", {{"stdout", row + row}, {"stderr", "1 row: decrypt-failed\n"}}},
        {"search:nothing", {{"stdout", "== 0 matches ==\n"}}},
        {"search:slow", {{"sleepMs", 5000}, {"stdout", row}}},
        {"resume", {{"sleepMs", 5000}}},
        {"search:failing", {{"stderr", "  no archive  \n"}, {"exit", 3}}},
    });
    const auto bridge = rig.bridge();

    // The same usage text and exit 1 produce unsupportedVerb for journey but a plain failed error
    // for stats, so the mapping depends on the verb.
    auto journey = bridge.journey(std::nullopt, std::nullopt, 15);
    ASSERT_FALSE(journey);
    EXPECT_EQ(journey.error(), KestruneError::unsupportedVerb("journey"));
    EXPECT_NE(journey.error().description().find("“journey”"), std::string::npos);

    auto stats = bridge.stats();
    ASSERT_FALSE(stats);
    EXPECT_EQ(stats.error(), KestruneError::failed(kUsage));

    // A non-zero exit wins over a valid JSON stdout. The error carries stderr with its trailing
    // newline removed.
    auto version = bridge.version(10);  // exit 2 after valid JSON
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error(), KestruneError::failed("boom"));

    // Exit 0 with empty stdout is still a failure.
    auto inputs = bridge.inputs(std::nullopt, 40, 15);
    ASSERT_FALSE(inputs);
    EXPECT_EQ(inputs.error(), KestruneError::failed("inputs returned no output"));

    auto projects = bridge.projects();
    ASSERT_FALSE(projects);
    EXPECT_NE(projects.error().payload.find("not valid JSON"), std::string::npos);

    auto keys = bridge.search("keys", std::nullopt, 15);
    ASSERT_EQ(keys.rows.size(), 2u);
    EXPECT_EQ(keys.rows[1].id, keys.rows[0].id + "-2");
    EXPECT_EQ(keys.note, std::optional<std::string>("kestrune key missing — some bodies could not be decrypted"));

    EXPECT_EQ(bridge.search("nothing", std::nullopt, 15).note, std::optional<std::string>("no exchanges found"));
    // For search, "0 matches" output and a failing exit become notes, and stderr is trimmed of
    // spaces on both ends.
    EXPECT_EQ(bridge.search("failing", std::nullopt, 15).note, std::optional<std::string>("no archive"));

    auto slow = bridge.search("slow", std::nullopt, 0.5);
    EXPECT_TRUE(slow.rows.empty());
    EXPECT_EQ(slow.note, std::optional<std::string>("kestrune timed out"));
    auto resume = bridge.resume("app", 7, 0.5);
    ASSERT_FALSE(resume);
    EXPECT_EQ(resume.error(), KestruneError::failed("resume timed out"));

    const auto before = standin::calls(rig.folder).size();
    // A blank project is refused before the tool is started, so the recorded call count stays the
    // same.
    auto blank = bridge.resume(" \t ", 7, 20);
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error(), KestruneError::failed("resume needs a project name"));
    EXPECT_EQ(standin::calls(rig.folder).size(), before);

    // run does not classify anything; it hands back the tool's exit code and stderr unchanged.
    auto unknown = bridge.run({"bogus"}, 15);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.stderrText.starts_with("Usage:"));
}

TEST(KestruneBridge, ToolTextIsRedactedAndARefusedNodeIsALaunchFailure) {
    // A token-shaped string on stderr must not appear in the error payload, and a [REDACTED marker
    // takes its place.
    const std::string token = "ghp_" + std::string(36, 'a');
    BridgeRig rig(nlohmann::json{{"stats", {{"stderr", "bad token " + token + "\n"}, {"exit", 1}}}});
    auto stats = rig.bridge().stats();
    ASSERT_FALSE(stats);
    EXPECT_EQ(stats.error().payload.find(token), std::string::npos);
    EXPECT_NE(stats.error().payload.find("[REDACTED"), std::string::npos);

    // The script path is given where node is expected. The runner refuses it as a blocked
    // executable, which version reports as an error and search as a note.
    const KestruneBridge refused(rig.script, rig.script, rig.runner);  // not a node location
    auto version = refused.version(10);
    ASSERT_FALSE(version);
    EXPECT_TRUE(version.error().payload.starts_with("kestrune bridge failed: blocked executable"));
    EXPECT_TRUE(refused.search("q", std::nullopt, 15).note->starts_with("kestrune bridge failed: "));
}

}  // namespace
