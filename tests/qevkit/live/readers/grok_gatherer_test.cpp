// A Grok store laid out in the test's home.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>

#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/live/readers/grok_gatherer.h"
#include "support/live/live_fixture_home.h"
#include "support/live/livescan_test_support.h"
#include "support/test_env.h"

using livescantest::kNow;
using qevkit::AgentSurfaceKind;
using qevkit::LiveMonitor;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace GG = qevkit::GrokGatherer;

namespace {

class GrokGathererTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::TestEnv::current().home;
        root = home + "/.grok";
        monitor.homeDirectory = home;
        monitor.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
    }

    // A session folder with the given files, all dated `when`.
    std::string session(const std::string& project, const std::string& id,
                        const std::map<std::string, std::string>& files, qevkit::TimePoint when) {
        std::string folder = root + "/sessions/" + project + "/" + id;
        fs::create_directories(folder);
        for (const auto& [name, text] : files) {
            testsupport::writeFile(folder + "/" + name, text);
            livetest::setMtime(folder + "/" + name, when);
        }
        return folder;
    }

    const LiveMonitor::RawCandidate* find(const std::string& id) const {
        for (const auto& c : into)
            if (c.sessionIdHint == id) return &c;
        return nullptr;
    }

    void gather() { GG::gatherGrok(monitor, {root}, "Grok", cutoff, into, unreadable); }

    std::string home, root;
    LiveMonitor monitor;
    LiveMonitor::Candidates into;
    LiveMonitor::UnreadableRoots unreadable;
    const qevkit::TimePoint cutoff = kNow - 60min;
};

}  // namespace

TEST(GrokDates, InternetDateTimeWithAndWithoutFraction) {
    using std::chrono::sys_days;
    const auto base = sys_days{std::chrono::year{2025} / 6 / 1} + 10h + 2min;
    struct Case {
        const char* text;
        std::optional<qevkit::TimePoint> when;
    } cases[] = {
        {"2025-06-01T10:02:00Z", base},
        {"2025-06-01T10:02:00.250Z", base + 250ms},
        {"2025-06-01T12:02:00+02:00", base},
        {"2025-06-01T09:32:00.5-00:30", base + 500ms},
        {"2025-06-01 10:02:00Z", std::nullopt},
        {"2025-06-01T10:02:00", std::nullopt},
        {"2025-06-01T10:02:00.Z", std::nullopt},
        {"2025-06-01T10:02:00+0200", std::nullopt},
        {"2025-02-30T10:02:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        // The clock's range ends in 2262 and starts in 1677: nothing beyond either.
        {"2262-01-01T00:00:00Z", sys_days{std::chrono::year{2262} / 1 / 1}},
        {"2263-01-01T00:00:00Z", std::nullopt},
        {"9999-12-31T23:59:59.999Z", std::nullopt},
        {"5245-06-02T10:02:00.3-10:00", std::nullopt},  // found by fuzzing: with a fraction and an offset
        {"0001-01-01T00:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qevkit::IsoTimestamp::parseInternetDateTime(c.text), c.when) << c.text;
}

TEST_F(GrokGathererTest, SessionsByDateSummaryAndActiveList) {
    testsupport::writeFile(root + "/active_sessions.json", R"([{"session_id":"s-stale-active"},{"other":1}])");
    // Stale events but a recent last_active_at in the summary: taken with that date.
    session(
        "p1", "s-summary-date",
        {{"events.jsonl", "{}\n"},
         {"summary.json",
          R"({"info":{"cwd":"/work/app"},"current_model_id":"grok-4","last_active_at":"2027-01-15T08:00:00.5Z","generated_title":"Tidy"})"}},
        kNow - 2h);
    session("p1", "s-stale-active", {{"chat_history.jsonl", "{}\n"}}, kNow - 5h);
    session("p1", "s-recent",
            {{"summary.json", R"({"current_model_id":"","agent_name":"coder","generated_title":""})"}}, kNow - 1min);
    session("p2", "s-bare", {{"summary.json", R"({"session_summary":"Fix it","last_active_at":"soon"})"}}, kNow);
    session("p2", "s-stale", {{"events.jsonl", "{}\n"}}, kNow - 2h);
    session("p2", "s-nothing", {}, kNow);
    gather();
    EXPECT_TRUE(unreadable.empty());
    ASSERT_EQ(into.size(), 4u);

    const auto* a = find("s-summary-date");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->path, root + "/sessions/p1/s-summary-date");
    EXPECT_EQ(a->mtime, qevkit::IsoTimestamp::parseInternetDateTime("2027-01-15T08:00:00.5Z"));
    EXPECT_GE(a->mtime, cutoff);
    EXPECT_EQ(a->kind, AgentSurfaceKind::grokSessions);
    EXPECT_EQ(a->meta, (LiveMonitor::TailMeta{"/work/app", "-", "grok-4"}));
    EXPECT_FALSE(a->forceActive);
    EXPECT_EQ(a->fallbackCwd, "/work/app");
    EXPECT_EQ(a->fallbackRole, "Tidy");

    const auto* b = find("s-stale-active");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->forceActive);
    EXPECT_EQ(b->meta, (LiveMonitor::TailMeta{home, "-", "grok"}));  // no summary
    EXPECT_EQ(b->fallbackRole, "grok");

    const auto* c = find("s-recent");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->meta->role, "coder");
    EXPECT_EQ(c->fallbackRole, "");  // an empty title is still the hint

    const auto* d = find("s-bare");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->meta->role, "grok");
    EXPECT_EQ(d->fallbackRole, "Fix it");
    EXPECT_EQ(d->mtime, kNow);  // an unparsable last_active_at leaves the file's date

    EXPECT_FALSE(find("s-stale"));
    EXPECT_FALSE(find("s-nothing"));  // no activity file at all, listed or not

    // Unchanged store: summaries and the active list are not read again
    // (only the missing summaries are tried again, reading nothing).
    auto before = monitor.transcripts->counters();
    into.clear();
    gather();
    EXPECT_EQ(into.size(), 4u);
    EXPECT_EQ(monitor.transcripts->counters().bytesRead, before.bytesRead);
    EXPECT_EQ(monitor.transcripts->counters().opens, before.opens + 2);
}

TEST_F(GrokGathererTest, MalformedActiveListsAndSkippedEntries) {
    session("p", "s1", {{"events.jsonl", "{}\n"}}, kNow - 5h);
    for (const char* list : {R"({"session_id":"s1"})", R"([{"session_id":"s1"},"s1"])", "not json"}) {
        testsupport::writeFile(root + "/active_sessions.json", list);
        livetest::setMtime(root + "/active_sessions.json", kNow - std::chrono::seconds(std::strlen(list)));
        into.clear();
        gather();
        EXPECT_TRUE(into.empty()) << list;
    }

    // Hidden, ".sqlite" and plain-file project entries are not looked into.
    session(".hidden", "s2", {{"events.jsonl", "{}\n"}}, kNow);
    session("db.sqlite", "s3", {{"events.jsonl", "{}\n"}}, kNow);
    testsupport::writeFile(root + "/sessions/loose", "");
    // A second root is never read.
    const std::string second = home + "/.grok2";
    fs::create_directories(second + "/sessions/p/s4");
    testsupport::writeFile(second + "/sessions/p/s4/events.jsonl", "{}\n");
    livetest::setMtime(second + "/sessions/p/s4/events.jsonl", kNow);
    into.clear();
    GG::gatherGrok(monitor, {root, second}, "Grok", cutoff, into, unreadable);
    EXPECT_TRUE(into.empty());

    // A project entry that cannot be listed is recorded once; a missing
    // sessions folder is silent.
    fs::remove_all(root + "/sessions");
    gather();
    EXPECT_TRUE(unreadable.empty());
    testsupport::writeFile(root + "/sessions", "");
    gather();
    gather();
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].path, root + "/sessions");
    EXPECT_EQ(unreadable[0].surface, "Grok");
}

TEST_F(GrokGathererTest, StoreFilesOverTheReadLimitAreNotRead) {
    // Valid JSON up to the first NUL, then NULs: only the limit keeps the
    // summary and the active list from being taken.
    auto sparse = [&](const std::string& path, const std::string& text, std::uint64_t size) {
        testsupport::writeFile(path, text);
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    };
    const std::string folder = session("p", "s1", {{"events.jsonl", "{}\n"}}, kNow - 5h);
    sparse(folder + "/summary.json", R"({"info":{"cwd":"/big"}})", LiveMonitor::storeFileReadLimit);
    sparse(root + "/active_sessions.json", R"([{"session_id":"s1"}])", LiveMonitor::storeFileReadLimit);
    ASSERT_TRUE(GG::summary(monitor, folder + "/summary.json"));
    EXPECT_EQ(GG::summary(monitor, folder + "/summary.json")->cwd, "/big");
    EXPECT_EQ(GG::activeSessions(monitor, root + "/active_sessions.json"), std::set<std::string>{"s1"});

    sparse(folder + "/summary.json", R"({"info":{"cwd":"/big"}})", LiveMonitor::storeFileReadLimit + 1);
    sparse(root + "/active_sessions.json", R"([{"session_id":"s1"}])", LiveMonitor::storeFileReadLimit + 1);
    EXPECT_EQ(GG::summary(monitor, folder + "/summary.json"), std::nullopt);
    EXPECT_TRUE(GG::activeSessions(monitor, root + "/active_sessions.json").empty());
    // Not active, stale, and with no summary: the session is not offered.
    gather();
    EXPECT_TRUE(into.empty());
}
