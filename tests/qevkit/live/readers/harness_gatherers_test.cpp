// Codex, OpenCode, Ollama and Gemini stores laid out in the test's home.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>

#include "qevkit/live/readers/harness_gatherers.h"
#include "support/live/live_fixture_home.h"
#include "support/live/livescan_test_support.h"
#include "support/test_env.h"

using livescantest::kNow;
using qevkit::AgentSurfaceKind;
using qevkit::LiveMonitor;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace HG = qevkit::HarnessGatherers;

namespace {

// Each test gets its own home with the shared live fixture store installed, and a monitor whose
// transcript reader counts opens and bytes read.
class HarnessGatherersTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::TestEnv::current().home;
        // The placeholders in the fixture files are filled in so that stored folders point at
        // /work/app and at this test's home.
        livetest::installFixtureHome(home, {{"@REPO@", "/work/app"}, {"@REPO_URI@", "/work/app"}, {"@HOME@", home}});
        // Every fixture entry is dated kNow, inside the 60-minute cutoff, so a test that wants a
        // stale file must date it back itself.
        for (const auto& e : fs::recursive_directory_iterator(home)) livetest::setMtime(e.path().string(), kNow);
        monitor.homeDirectory = home;
        monitor.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
    }

    std::string home;
    LiveMonitor monitor;
    LiveMonitor::Candidates into;
    LiveMonitor::UnreadableRoots unreadable;
    const qevkit::TimePoint cutoff = kNow - 60min;
};

// Wraps a payload in one Codex rollout line, a session_meta record by default, ending in a
// newline.
std::string codexLine(const nlohmann::json& payload, const char* type = "session_meta") {
    return nlohmann::json{{"type", type}, {"payload", payload}}.dump() + "\n";
}

}  // namespace

// The fixture holds one rollout: its id hint is the file name's part after the last dash, and its
// role comes from the originator field.
TEST_F(HarnessGatherersTest, CodexRolloutsFromTheFixtureStore) {
    const std::string root = home + "/.codex/sessions";
    HG::gatherCodex(monitor, root, "Codex", cutoff, into, unreadable);
    ASSERT_EQ(into.size(), 1u);
    const auto& c = into[0];
    EXPECT_EQ(c.path, root + "/2025/06/01/rollout-2025-06-01T10-02-00-0197a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl");
    EXPECT_EQ(c.kind, AgentSurfaceKind::codexRollout);
    EXPECT_EQ(c.surface, "Codex");
    EXPECT_EQ(c.meta, (LiveMonitor::TailMeta{"/work/app", "-", "codex_cli_rs"}));
    EXPECT_EQ(c.sessionIdHint, "0c1d2e3f4a5b");
    EXPECT_EQ(c.fallbackCwd, "/work/app");
    EXPECT_EQ(c.fallbackRole, "codex");
    EXPECT_TRUE(unreadable.empty());

    // Unchanged: the head is not read again.
    auto reads = monitor.transcripts->counters().opens;
    // A second gather over the unchanged store must reuse what it already knew, so the open count
    // stays where it was.
    into.clear();
    HG::gatherCodex(monitor, root, "Codex", cutoff, into, unreadable);
    EXPECT_EQ(into.size(), 1u);
    EXPECT_EQ(monitor.transcripts->counters().opens, reads);
}

TEST_F(HarnessGatherersTest, CodexHeadMeta) {
    const std::string filler = codexLine({{"x", 1}}, "turn_context");
    std::string twenty;
    // line-20 drops the last filler and its blank line, so the session_meta record is the
    // twentieth non-blank line and is still read; in line-21 it is the twenty-first and is not.
    for (int i = 0; i < 20; ++i) twenty += filler + "\n";  // blank lines do not count
    std::string cutCharacter(32'767, ' ');
    // A valid session_meta line padded with spaces to 32767 bytes, then a two-byte character at
    // offsets 32767 and 32768; the case expects no meta at all, so a head cut inside a character
    // is dropped whole, not just its last line.
    cutCharacter = codexLine({{"cwd", "/r"}}) + cutCharacter.substr(codexLine({{"cwd", "/r"}}).size()) + "\xC3\xA9";
    // A missing or empty cwd falls back to home and a missing originator to "codex", but an empty
    // originator stays empty; a payload that is not an object is passed over for the next line.
    struct Case {
        const char* name;
        std::string text;
        std::optional<LiveMonitor::TailMeta> meta;
    } cases[] = {
        {"a-b-c.jsonl", codexLine({{"cwd", "/r"}, {"originator", "cli"}}), LiveMonitor::TailMeta{"/r", "-", "cli"}},
        {"no-cwd.jsonl", codexLine({{"originator", "cli"}}), LiveMonitor::TailMeta{home, "-", "cli"}},
        {"empty-cwd.jsonl", codexLine({{"cwd", ""}}), LiveMonitor::TailMeta{home, "-", "codex"}},
        {"empty-originator.jsonl", codexLine({{"cwd", "/r"}, {"originator", ""}}),
         LiveMonitor::TailMeta{"/r", "-", ""}},
        {"payload-not-object.jsonl", codexLine("text") + codexLine({{"cwd", "/r"}}),
         LiveMonitor::TailMeta{"/r", "-", "codex"}},
        {"line-20.jsonl", twenty.substr(0, twenty.size() - filler.size() - 1) + codexLine({{"cwd", "/r"}}),
         LiveMonitor::TailMeta{"/r", "-", "codex"}},
        {"line-21.jsonl", twenty + codexLine({{"cwd", "/r"}}), std::nullopt},
        {"cut-character.jsonl", cutCharacter, std::nullopt},
        {"not-json.jsonl", "{\"type\":\"session_meta\",\n", std::nullopt},
    };
    const std::string root = home + "/codex";
    for (const auto& c : cases) {
        testsupport::writeFile(root + "/" + c.name, c.text);
        livetest::setMtime(root + "/" + c.name, kNow);
    }
    HG::gatherCodex(monitor, root, "Codex", cutoff, into, unreadable);
    // Every rollout is a candidate even when its head yields nothing; only meta, fallback cwd and
    // the id hint depend on the head.
    ASSERT_EQ(into.size(), std::size(cases));
    for (const auto& c : cases) {
        auto it = std::find_if(into.begin(), into.end(), [&](const auto& x) { return x.path == root + "/" + c.name; });
        ASSERT_NE(it, into.end()) << c.name;
        EXPECT_EQ(it->meta, c.meta) << c.name;
        EXPECT_EQ(it->fallbackRole, "codex") << c.name;
        if (c.meta) {
            EXPECT_EQ(it->fallbackCwd, c.meta->cwd) << c.name;
            EXPECT_TRUE(it->sessionIdHint) << c.name;
        } else {
            EXPECT_EQ(it->sessionIdHint, std::nullopt) << c.name;
            EXPECT_EQ(it->fallbackCwd, std::nullopt) << c.name;
        }
    }
    // The hint is the last non-empty dash-separated part of the name without ".jsonl": trailing
    // dashes are skipped, and a name without a dash is used whole.
    EXPECT_EQ(HG::codexSessionIdHint(root + "/a-b-c.jsonl"), "c");
    EXPECT_EQ(HG::codexSessionIdHint(root + "/plain.jsonl"), "plain");
    EXPECT_EQ(HG::codexSessionIdHint(root + "/x--y-.jsonl"), "y");
}

// The rollout dated exactly at the cutoff is kept and the one a second older is not, so the cutoff
// is inclusive.
TEST_F(HarnessGatherersTest, CodexCutoffAndRoots) {
    const std::string root = home + "/.codex/sessions";
    const std::string deep = root + "/2024/01/02/03/rollout-old.jsonl";
    const std::string atCutoff = root + "/rollout-edge.jsonl";
    testsupport::writeFile(deep, codexLine({{"cwd", "/r"}}));
    testsupport::writeFile(atCutoff, codexLine({{"cwd", "/r"}}));
    livetest::setMtime(deep, cutoff - 1s);
    livetest::setMtime(atCutoff, cutoff);
    // Removing the fixture's dated folder leaves only the files made here.
    fs::remove_all(root + "/2025");
    // A link to a folder of rollouts elsewhere is not walked into.
    const std::string elsewhere = home + "/elsewhere/rollout-linked.jsonl";
    testsupport::writeFile(elsewhere, codexLine({{"cwd", "/r"}}));
    livetest::setMtime(elsewhere, kNow);
    fs::create_directory_symlink(home + "/elsewhere", root + "/linked");
    HG::gatherCodex(monitor, root, "Codex", cutoff, into, unreadable);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(into[0].path, atCutoff);

    into.clear();
    // A root that does not exist yields neither candidates nor an unreadable record.
    HG::gatherCodex(monitor, home + "/.codex/none", "Codex", cutoff, into, unreadable);
    EXPECT_TRUE(into.empty());
    EXPECT_TRUE(unreadable.empty());

    // A store that exists but cannot be listed (a file where the folder
    // should be): one record, however often it is met.
    const std::string blocked = home + "/.codex/blocked";
    testsupport::writeFile(blocked, "");
    HG::gatherCodex(monitor, blocked, "Codex", cutoff, into, unreadable);
    // The second call passes another surface label, yet the single record keeps the first, so
    // records are kept once per path.
    HG::gatherCodex(monitor, blocked, "Other", cutoff, into, unreadable);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].path, blocked);
    EXPECT_EQ(unreadable[0].surface, "Codex");
    EXPECT_FALSE(unreadable[0].reason.empty());
}

// OpenCode session files are picked by name and date: notes.txt is skipped, ses_old is a second
// before the cutoff, and ses_x.json.json still yields the hint ses_x.
TEST_F(HarnessGatherersTest, OpenCodeSessionFiles) {
    const std::string root = home + "/.local/share/opencode/storage/session_diff";
    testsupport::writeFile(root + "/ses_empty.json", R"({"directory":"","cwd":"/elsewhere"})");
    testsupport::writeFile(root + "/ses_cwd.json", R"({"cwd":"/from/cwd"})");
    testsupport::writeFile(root + "/ses_old.json", R"({"directory":"/old"})");
    testsupport::writeFile(root + "/notes.txt", "{}");
    testsupport::writeFile(root + "/ses_x.json.json", R"({"directory":"/x"})");
    // Dates every entry, the fixture's own session files included, inside the cutoff before
    // ses_old is moved back.
    for (const auto& e : fs::directory_iterator(root)) livetest::setMtime(e.path().string(), kNow);
    livetest::setMtime(root + "/ses_old.json", cutoff - 1s);
    HG::gatherOpenCode(monitor, root, "OpenCode", cutoff, into, unreadable);

    // Candidates are keyed by hint so the check below does not depend on listing order.
    std::map<std::string, std::pair<std::string, std::string>> got;  // hint -> cwd, path
    for (const auto& c : into) {
        EXPECT_EQ(c.kind, AgentSurfaceKind::opencodeDiff);
        ASSERT_TRUE(c.meta && c.sessionIdHint);
        EXPECT_EQ(c.meta->role, "opencode");
        EXPECT_EQ(c.fallbackCwd, c.meta->cwd);
        EXPECT_EQ(c.fallbackRole, std::nullopt);
        got[*c.sessionIdHint] = {c.meta->cwd, c.path};
    }
    std::map<std::string, std::string> cwdOf;
    for (const auto& [hint, v] : got) cwdOf[hint] = v.first;
    // cwd is used only when directory is absent; the fixture session with a JSON array has no
    // folder and gets home.
    EXPECT_EQ(cwdOf, (std::map<std::string, std::string>{{"ses_6b1f0c2a9d3e", "/work/app"},
                                                         {"ses_0a9e8d7c6b5f", home},  // a JSON array
                                                         {"ses_empty", home},  // empty directory: no fallback to cwd
                                                         {"ses_cwd", "/from/cwd"},
                                                         {"ses_x", "/x"}}));

    into.clear();
    // A plain file as root is recorded as unreadable, and the missing root after it adds no
    // record.
    const std::string blocked = home + "/opencode-file";
    testsupport::writeFile(blocked, "");
    HG::gatherOpenCode(monitor, blocked, "OpenCode", cutoff, into, unreadable);
    HG::gatherOpenCode(monitor, home + "/missing", "OpenCode", cutoff, into, unreadable);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].surface, "OpenCode");
}

TEST_F(HarnessGatherersTest, OpenCodeFileOverTheReadLimitLosesItsFolder) {
    const std::string root = home + "/.local/share/opencode/storage/session_diff";
    // A session record followed by NULs up to the size: JSON parsing stops
    // at the first NUL, so only the read limit stands between it and "/huge".
    auto sparse = [&](const std::string& name, std::uint64_t size) {
        testsupport::writeFile(root + "/" + name, R"({"directory":"/huge"})");
        ASSERT_EQ(::truncate((root + "/" + name).c_str(), static_cast<off_t>(size)), 0);
        livetest::setMtime(root + "/" + name, kNow);
    };
    // Exactly at the limit the file is read; one byte over, it is not, and its session falls back
    // to home as if it named no folder.
    sparse("ses_at_limit.json", LiveMonitor::storeFileReadLimit);
    sparse("ses_over_limit.json", LiveMonitor::storeFileReadLimit + 1);
    // A sparse file of 1 TiB takes little disk and checks that size alone decides, with nothing of
    // it read.
    sparse("ses_vast.json", 1ull << 40);
    HG::gatherOpenCode(monitor, root, "OpenCode", cutoff, into, unreadable);

    std::map<std::string, std::string> cwdOf;
    for (const auto& c : into) cwdOf[*c.sessionIdHint] = c.meta->cwd;
    EXPECT_EQ(cwdOf["ses_at_limit"], "/huge");
    EXPECT_EQ(cwdOf["ses_over_limit"], home);
    EXPECT_EQ(cwdOf["ses_vast"], home);
    // Only the file within the limit was read.
    EXPECT_LE(monitor.transcripts->counters().bytesRead, LiveMonitor::storeFileReadLimit + (1u << 20));
    EXPECT_TRUE(unreadable.empty());
}

// Ollama is only a presence signal: the newest entry of the logs folder becomes one candidate with
// fixed meta and hint, and no log is opened.
TEST_F(HarnessGatherersTest, OllamaLogFolderIsOnlyPresence) {
    const std::string root = home + "/.ollama/logs";
    // Both log files carry the same, recent date: the first listed wins.
    auto listing = LiveMonitor::listRoot(root);
    ASSERT_EQ(listing.names.size(), 2u);
    auto opens = monitor.transcripts->counters().opens;
    HG::gatherOllama(monitor, root, "Ollama", cutoff, into, unreadable);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(into[0].path, root + "/" + listing.names[0]);
    EXPECT_EQ(into[0].meta, (LiveMonitor::TailMeta{home, "-", "local-model-presence"}));
    EXPECT_EQ(into[0].sessionIdHint, "ollama-presence");
    EXPECT_EQ(into[0].fallbackRole, "local-model-presence");
    EXPECT_EQ(monitor.transcripts->counters().opens, opens);  // no log is opened

    // A newer entry (a folder counts too) wins; a stale or empty folder offers nothing.
    fs::create_directories(root + "/runners");
    livetest::setMtime(root + "/runners", kNow + 1s);
    into.clear();
    HG::gatherOllama(monitor, root, "Ollama", cutoff, into, unreadable);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(into[0].path, root + "/runners");
    // Every entry is dated a second before the cutoff, so the logs folder, like the empty one,
    // offers nothing.
    for (const auto& e : fs::directory_iterator(root)) livetest::setMtime(e.path().string(), cutoff - 1s);
    fs::create_directories(home + "/empty-logs");
    into.clear();
    HG::gatherOllama(monitor, root, "Ollama", cutoff, into, unreadable);
    HG::gatherOllama(monitor, home + "/empty-logs", "Ollama", cutoff, into, unreadable);
    EXPECT_TRUE(into.empty());
}

// Gemini's projects.json index is offered only when the list holds no session candidate under the
// same surface label, whether found in this root or an earlier one.
TEST_F(HarnessGatherersTest, GeminiIndexStandsInOnlyWithoutSessions) {
    const std::string root = home + "/.gemini";
    HG::gatherGemini(monitor, root, "Gemini", cutoff, into, unreadable);
    // The chat under tmp/, met by the walk of the root and again by that of
    // tmp/ (the scan keeps one per path); no index.
    ASSERT_EQ(into.size(), 2u);
    for (const auto& c : into) {
        EXPECT_EQ(c.path, root + "/tmp/3ac9e1/chats/chat-2025-06-01T10-03.json");
        EXPECT_EQ(c.meta, (LiveMonitor::TailMeta{"/work/app", "-", "gemini"}));
    }

    // A second root with only an index: the first root's chat still counts.
    const std::string second = home + "/.config/gemini";
    testsupport::writeFile(second + "/projects.json", "{}");
    livetest::setMtime(second + "/projects.json", kNow);
    // into still holds the two chat candidates from the first root, so the second root's index is
    // left out.
    HG::gatherGemini(monitor, second, "Gemini", cutoff, into, unreadable);
    EXPECT_EQ(into.size(), 2u);

    // Without a recent session file the index stands in.
    livetest::setMtime(root + "/tmp/3ac9e1/chats/chat-2025-06-01T10-03.json", cutoff - 1s);
    into.clear();
    HG::gatherGemini(monitor, root, "Gemini", cutoff, into, unreadable);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(into[0].path, root + "/projects.json");
    EXPECT_EQ(into[0].kind, AgentSurfaceKind::geminiProjects);
    EXPECT_EQ(into[0].sessionIdHint, "gemini-index");
    EXPECT_EQ(into[0].meta, (LiveMonitor::TailMeta{home, "-", "gemini-projects-index"}));
    // ...but a session of another surface label does not hide it.
    LiveMonitor::Candidates other{{"/x/chat.json", kNow, "Gemini (work)", AgentSurfaceKind::geminiProjects}};
    HG::gatherGemini(monitor, root, "Gemini", cutoff, other, unreadable);
    EXPECT_EQ(other.size(), 2u);
    EXPECT_TRUE(unreadable.empty());
}
