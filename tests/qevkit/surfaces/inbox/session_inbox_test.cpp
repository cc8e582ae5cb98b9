#include "qevkit/surfaces/inbox/session_inbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/surfaces/inbox/session_inject_payload.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
namespace inject = qevkit::QevSessionInject;
using testsupport::readFile;
using testsupport::writeFile;

using testsupport::kNow;

struct SessionInboxTest : ::testing::Test {
    const qevkit::AppPaths& paths = testsupport::TestEnv::current().paths;
    std::string home = paths.home;
    std::string rootA = home + "/src/alpha";
    std::string rootB = home + "/src/beta";
    inject::Places places = inject::Places::of(paths);
    std::string global = places.shared.sessionInjectFolder;

    void SetUp() override {
        fs::create_directories(rootA);
        fs::create_directories(rootB);
    }

    static json payloadFor(const std::string& id, const std::string& repo) {
        return json{{"schema", "qev.session_inject/1"}, {"id", id},         {"repo_root", repo}, {"headline", "h"},
                    {"panel_complete", true},           {"consumed", false}};
    }
    static bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }
    static json record(const std::string& path) { return json::parse(readFile(path)); }
    void grokSessions(const std::vector<std::string>& cwds) {
        json list = json::array();
        for (const auto& cwd : cwds) list.push_back({{"cwd", cwd}, {"pid", 1}});
        writeFile(home + "/.grok/active_sessions.json", list.dump());
    }
};

TEST_F(SessionInboxTest, TwoRootsAndTheSupportFolderGetEveryFile) {
    fs::create_directories(home + "/.grok");
    std::vector<std::string> fannedOut;
    inject::PlatformSurfaces platforms;
    platforms.fanOut = [&](const std::string& page, const json&, const std::string& root,
                           const std::string& watchRoot) {
        EXPECT_TRUE(page.starts_with("# QEV finding"));
        EXPECT_EQ(watchRoot, root);
        fannedOut.push_back(root);
    };
    const json payload = payloadFor("rv/1", rootA);
    // The primary spelt with "~" and again as an extra root, and a root that is gone.
    ASSERT_TRUE(
        inject::writeInbox("~/src/alpha/", payload, places, {rootA, rootB, home + "/src/gone"}, true, platforms));

    const std::string page = inject::markdown(payload, home);
    for (const auto& inbox : {rootA + "/.qev/inbox", rootB + "/.qev/inbox", global}) {
        SCOPED_TRACE(inbox);
        EXPECT_EQ(record(inbox + "/active.json"), payload);
        EXPECT_EQ(readFile(inbox + "/rv_1.json"), readFile(inbox + "/active.json"));
        EXPECT_EQ(readFile(inbox + "/SESSION_INJECT.md"), page);
        EXPECT_EQ(readFile(inbox + "/QEV_LIVE_FINDINGS.md"), page);
    }
    EXPECT_EQ(readFile(rootA + "/QEV_LIVE_FINDINGS.md"), page);
    EXPECT_EQ(readFile(rootB + "/QEV_LIVE_FINDINGS.md"), page);
    EXPECT_FALSE(exists(home + "/src/gone"));
    EXPECT_EQ(fannedOut, (std::vector<std::string>{rootA, rootB}));
    // The global inbox is the application's own: owner-only.
    struct stat st {};
    ASSERT_EQ(::stat((global + "/active.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The Grok rule points at the global live file.
    const std::string rule = readFile(home + "/.grok/rules/00-qev-live-check.md");
    EXPECT_NE(rule.find("   - `" + inject::globalLivePath(places) + "` (global)\n"), std::string::npos);
}

TEST_F(SessionInboxTest, WithNoRootTheGlobalInboxStillCounts) {
    EXPECT_TRUE(inject::writeInbox("", payloadFor("a", ""), places, {}, false));
    EXPECT_TRUE(exists(global + "/active.json"));
    // Without a Grok folder in the home, nothing of Grok's is made.
    EXPECT_FALSE(exists(home + "/.grok"));
    EXPECT_FALSE(inject::ensureGrokLiveRule(home, "/x"));
    EXPECT_FALSE(exists(home + "/.grok"));
}

TEST_F(SessionInboxTest, GrokSessionsReceiveOnlyInsideWatchedRepositories) {
    const std::string inside = rootA + "/pkg";
    const std::string outside = home + "/elsewhere";
    fs::create_directories(inside);
    fs::create_directories(outside);
    grokSessions({inside, inside + "/", outside, home + "/vanished", "/"});
    EXPECT_EQ(inject::grokActiveSessionCwds(home), (std::vector<std::string>{inside, outside, "/"}));
    EXPECT_EQ(inject::fanoutRoots(rootA, {}, home, true), (std::vector<std::string>{rootA, inside}));

    inject::writeInbox(rootA, payloadFor("g", rootA), places, {}, true);
    EXPECT_TRUE(exists(inside + "/.qev/inbox/active.json"));
    EXPECT_TRUE(exists(inside + "/QEV_LIVE_FINDINGS.md"));
    EXPECT_FALSE(exists(outside + "/.qev"));
    EXPECT_FALSE(exists(outside + "/QEV_LIVE_FINDINGS.md"));
}

TEST_F(SessionInboxTest, ALinkedInboxOrLiveFileIsRefusedAndLeftAsItWas) {
    const std::string elsewhere = home + "/elsewhere";
    writeFile(elsewhere + "/QEV_LIVE_FINDINGS.md", "theirs");
    writeFile(elsewhere + "/inbox/active.json", "{\"id\":\"theirs\"}");
    fs::create_directories(rootA + "/.qev");
    fs::create_symlink(elsewhere + "/inbox", rootA + "/.qev/inbox");
    fs::create_symlink(elsewhere + "/QEV_LIVE_FINDINGS.md", rootA + "/QEV_LIVE_FINDINGS.md");
    struct stat before {};
    ::stat((elsewhere + "/QEV_LIVE_FINDINGS.md").c_str(), &before);

    EXPECT_TRUE(inject::writeInbox(rootA, payloadFor("x", rootA), places, {}, false));  // the global one was written

    EXPECT_EQ(readFile(elsewhere + "/QEV_LIVE_FINDINGS.md"), "theirs");
    EXPECT_EQ(readFile(elsewhere + "/inbox/active.json"), "{\"id\":\"theirs\"}");
    EXPECT_TRUE(fs::is_symlink(rootA + "/QEV_LIVE_FINDINGS.md"));
    EXPECT_TRUE(fs::is_symlink(rootA + "/.qev/inbox"));
    struct stat after {};
    ::stat((elsewhere + "/QEV_LIVE_FINDINGS.md").c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    for (const auto& folder : {rootA, elsewhere, elsewhere + "/inbox"})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".QEV")) << entry.path();
}

// A Grok session folder inside a watch root, but reached through a link to a
// folder outside it: the agent platforms' files (their rule files, the live
// copy, the findings block of AGENTS.md) are walked from the watch root, so
// neither a write nor a clear lands outside.
TEST_F(SessionInboxTest, TheFanOutNeverFollowsALinkOutOfTheWatchRoot) {
    const std::string outside = home + "/outside/session";
    for (const char* folder : {"/.grok", "/.claude", "/.codex", "/.cursor"}) fs::create_directories(outside + folder);
    writeFile(outside + "/AGENTS.md", "# mine\n");
    fs::create_symlink(home + "/outside", rootA + "/linked");
    const std::string cwd = rootA + "/linked/session";
    fs::create_directories(home + "/.grok");
    grokSessions({cwd});
    ASSERT_EQ(inject::fanoutRoots(rootA, {}, home, true), (std::vector<std::string>{rootA, cwd}));
    // What the application hands the inbox.
    inject::PlatformSurfaces platforms;
    platforms.fanOut = [](const std::string& markdown, const json& payload, const std::string& root,
                          const std::string& watchRoot) {
        qevkit::AgentPlatformRegistry::fanOut(markdown, payload, root, watchRoot);
    };
    platforms.clearInject = [](const std::string& root, const std::string& watchRoot) {
        for (const auto* adapter : qevkit::AgentPlatformRegistry::detectedPlatforms(root))
            (void)adapter->clearInject(root, watchRoot);
    };
    auto listing = [&] {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(home + "/outside"))
            out.push_back(entry.path().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = listing();

    inject::writeInbox(rootA, payloadFor("rv-9", rootA), places, {}, true, platforms);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(readFile(outside + "/AGENTS.md"), "# mine\n");

    // The clear takes nothing there either: planted as if an earlier
    // version had written them.
    writeFile(outside + "/.grok/rules/00-qev-live-check.md", "planted");
    writeFile(outside + "/AGENTS.md", "# mine\n\n<!-- QEV-FINDINGS-START -->\nold\n<!-- QEV-FINDINGS-END -->\n");
    const auto planted = listing();
    inject::markConsumed({"rv-9"}, {rootA}, places, kNow, platforms);
    EXPECT_EQ(listing(), planted);
    EXPECT_EQ(readFile(outside + "/.grok/rules/00-qev-live-check.md"), "planted");
    EXPECT_NE(readFile(outside + "/AGENTS.md").find("old"), std::string::npos);
}

TEST_F(SessionInboxTest, AcknowledgementMarksEveryInboxConsumed) {
    fs::create_directories(home + "/.grok");
    const json payload = payloadFor("rv-7", rootA);
    inject::writeInbox(rootA, payload, places, {rootB}, true);
    // Another review's inbox elsewhere is left alone.
    const std::string other = home + "/src/other";
    fs::create_directories(other);
    inject::writeInbox(other, payloadFor("rv-8", other), places, {}, false);
    const std::string otherRecord = readFile(other + "/.qev/inbox/active.json");
    inject::writeInbox(rootA, payload, places, {rootB}, true);  // the global inbox holds rv-7 again

    std::vector<std::string> cleared;
    inject::PlatformSurfaces platforms;
    platforms.clearInject = [&](const std::string& root, const std::string& watchRoot) {
        EXPECT_EQ(watchRoot, root);
        cleared.push_back(root);
    };
    EXPECT_EQ(inject::markConsumed({"rv-7"}, {rootA, rootB, other}, places, kNow, platforms), 3);

    const std::string consumed = inject::consumedText("rv-7");
    for (const auto& inbox : {rootA + "/.qev/inbox", rootB + "/.qev/inbox", global}) {
        SCOPED_TRACE(inbox);
        json r = record(inbox + "/active.json");
        EXPECT_EQ(r["consumed"], true);
        EXPECT_EQ(r["consumed_at"], "2027-01-15T08:00:00Z");
        EXPECT_EQ(r["consumed_by"], "vantorel-ack");
        EXPECT_EQ(r["headline"], "h");
        EXPECT_TRUE(inject::isUnconsumedInboxFile(inbox + "/rv-7.json"));  // the copy is never updated
        EXPECT_FALSE(inject::isUnconsumedInboxFile(inbox + "/active.json"));
        EXPECT_EQ(readFile(inbox + "/QEV_LIVE_FINDINGS.md"), consumed);
        EXPECT_EQ(readFile(inbox + "/SESSION_INJECT.md"), consumed);
    }
    EXPECT_EQ(readFile(rootA + "/QEV_LIVE_FINDINGS.md"), consumed);
    EXPECT_EQ(readFile(other + "/.qev/inbox/active.json"), otherRecord);
    EXPECT_EQ(cleared, (std::vector<std::string>{rootA, rootB, other}));

    // Again: nothing left to mark, but the live pages are written over once more.
    writeFile(rootA + "/QEV_LIVE_FINDINGS.md", "stale");
    EXPECT_EQ(inject::markConsumed({"rv-7"}, {rootA}, places, kNow), 0);
    EXPECT_EQ(readFile(rootA + "/QEV_LIVE_FINDINGS.md"), consumed);

    // Nothing acknowledged: nothing read, written or cleared.
    cleared.clear();
    EXPECT_EQ(inject::markConsumed({}, {rootA}, places, kNow, platforms), 0);
    EXPECT_TRUE(cleared.empty());
}

TEST_F(SessionInboxTest, AConsumedRecordWithoutItsMarkerGetsOne) {
    writeFile(rootA + "/.qev/inbox/active.json", R"({"id":"w","consumed":true,"consumed_at":"2020-01-01T00:00:00Z"})");
    EXPECT_EQ(inject::markConsumed({"w"}, {rootA}, places, kNow), 1);
    json r = record(rootA + "/.qev/inbox/active.json");
    EXPECT_EQ(r["consumed_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(r["consumed_by"], "vantorel-ack");
    // Unreadable and malformed records are skipped and count as consumed.
    writeFile(rootB + "/.qev/inbox/active.json", "not json");
    EXPECT_EQ(inject::markConsumed({"w"}, {rootB}, places, kNow), 0);
    EXPECT_FALSE(inject::isUnconsumedInboxFile(rootB + "/.qev/inbox/active.json"));
    EXPECT_FALSE(inject::isUnconsumedInboxFile(""));
    fs::create_directories(rootB + "/dir.json");
    EXPECT_FALSE(inject::isUnconsumedInboxFile(rootB + "/dir.json"));
}

TEST(GrokLiveRule, StandingTextWithoutTheOtherPlatformsNotifications) {
    const std::string rule = inject::grokLiveRule("/live/QEV_LIVE_FINDINGS.md");
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = rule.find('\n'); at != std::string::npos; at = rule.find('\n', from)) {
        lines.push_back(rule.substr(from, at - from));
        from = at + 1;
    }
    EXPECT_EQ(from, rule.size());  // every line ends in a line feed
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], "# QEV live findings — multi-session inject (docs/48)");
    EXPECT_EQ(lines[14], "   - `/live/QEV_LIVE_FINDINGS.md` (global)");
    EXPECT_EQ(lines[23], "- Assume \"no inject in chat\" means \"no findings\".");
    EXPECT_EQ(rule.find("osascript"), std::string::npos);
    EXPECT_EQ(lines[26], "Full JSON: Vantorel → QEV · finding repo `.qev/findings/`.");
}

TEST_F(SessionInboxTest, ALinkedGrokRulesFolderIsRefused) {
    const std::string theirs = home + "/theirs";
    fs::create_directories(theirs);
    fs::create_directories(home + "/.grok");
    fs::create_symlink(theirs, home + "/.grok/rules");
    EXPECT_FALSE(inject::ensureGrokLiveRule(home, "/x"));
    EXPECT_TRUE(fs::is_empty(theirs));
}

}  // namespace
