// The room baton over every project and the project baton of a manifest.
#include <gtest/gtest.h>

#include "qevkit/continuity/batons/continuity_baton_writer.h"
#include "qevkit/continuity/stamps/continuity_time.h"

using qevkit::ContinuityManifest;
using qevkit::LiveSession;
namespace Writer = qevkit::ContinuityBatonWriter;

namespace {

// Fixed instant for every generated stamp; the parse result is dereferenced, so the literal must
// be valid.
const qevkit::TimePoint kBatonNow = *qevkit::ContinuityTime::parseInternet("2026-03-01T09:05:00Z");

// The id is lane and shortId joined, so sessions sharing a lane still get distinct ids only when
// their shortIds or lanes differ. Every session is active on branch main in /w/app.
LiveSession active(std::string lane, std::string shortId, std::optional<qevkit::ContinuityProject> project,
                   std::string projectName = "app") {
    LiveSession s;
    s.id = lane + shortId;
    s.laneID = std::move(lane);
    s.sessionShort = std::move(shortId);
    s.continuityProject = std::move(project);
    s.project = std::move(projectName);
    s.surface = "claude";
    s.branch = "main";
    s.cwd = "/w/app";
    s.isActive = true;
    return s;
}

// Resumes the search one byte past each hit, so overlapping occurrences are counted too.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// With no sessions, every section shows a zero count. A nullopt bylaw value leaves out the QEV
// section, and an empty snippet leaves out the focus section.
TEST(RoomBaton, NoSessionAtAll) {
    const std::string text = Writer::roomBaton({}, {}, 0, "1.0", std::string(), kBatonNow, std::nullopt);
    EXPECT_NE(
        text.find("## Projects (0)\n- _No active sessions in the current Live window._\n\n## Active agents (0)\n\n"
                  "## Collisions\n- none detected\n\n## Recently idle (context)\n- _none in window_\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("## QEV"), std::string::npos);
    EXPECT_EQ(text.find("## Last kestrune focus"), std::string::npos);
    EXPECT_NE(text.find("Generated: 2026-03-01T09:05:00Z\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Vantorel 1.0 · auto-handoff · local baton"));  // no final line feed
}

// 25 lane sessions plus "a1" share project app, giving 26 active. "loose" shares only the name, so
// it forms its own group of 1 and is listed first. The idle session stays out of both counts but
// appears in the idle list.
TEST(RoomBaton, GroupsSortsAndCaps) {
    const qevkit::ContinuityProject app{"bbbb000000000000", "app", "/w/app/.git"};
    std::vector<LiveSession> sessions;
    for (int i = 0; i < 25; ++i) sessions.push_back(active("lane" + std::to_string(100 + i), "s", app));
    sessions.push_back(active("", "a1", app));                  // shown as a1: sorts before the lanes
    LiveSession loose = active("x", "s", std::nullopt, "app");  // same name, no project: its own group, first
    loose.attributedDirtyPaths.assign(30, "f.c");
    sessions.push_back(loose);
    LiveSession idle = active("zz", "s", app);
    idle.isActive = false;
    sessions.push_back(idle);
    const std::string text =
        Writer::roomBaton(sessions, {}, 3, "1.0", std::string("- Project: p"), kBatonNow,
                          qevkit::BylawFingerprints{"0123456789abcdefXYZ", std::nullopt, "short", std::nullopt, {}});
    EXPECT_NE(text.find("## Projects (2)\n- **app** · 1 active\n- **app** · project `bbbb000000000000` · 26 active\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("## Active agents (27)\n### app\n- **claude** · lane `x`"), std::string::npos);
    EXPECT_EQ(count(text, "  - wrote: "), 24u);
    EXPECT_LT(text.find("lane `a1`"), text.find("lane `lane100`"));
    EXPECT_NE(text.find("lane `lane118`"), std::string::npos);
    // The listing caps at 20: a1 followed by lane100 through lane118 is 20 entries, so lane119
    // through lane124 are left out.
    EXPECT_EQ(text.find("lane `lane119`"), std::string::npos);  // 20 of the 26 listed
    EXPECT_NE(text.find("- claude · app · `zz`"), std::string::npos);
    EXPECT_NE(text.find("- Unread triad reviews: **3**"), std::string::npos);
    // The hash is cut to 16 characters plus "…". "short" also gets the "…", and an empty rank list
    // reads "none".
    EXPECT_NE(text.find("- Effective hash: `0123456789abcdef…`\n- Group: `short…`\n- Ranks present: none\n"),
              std::string::npos);
    EXPECT_NE(text.find("## Last kestrune focus (snippet)\n- Project: p\n"), std::string::npos);
}

// The first worktree is worded NOT MEASURED with "at least 2", taken from its two listed paths,
// and "branch unknown" for its missing branch. The lane has no worktree or transcript, shows its
// brief's sha256 cut to 12 characters, and warns because firstRecordMatches is false.
TEST(ProjectBaton, WordsTheManifest) {
    ContinuityManifest m;
    m.project = {"0123456789abcdef", "app", std::nullopt};
    m.generatedAt = kBatonNow;
    m.version = "2.0";
    m.worktrees = {{"/w/app", std::nullopt, {"a", "b"}, true}, {"/w/b", "main", {"c"}, std::nullopt}};
    ContinuityManifest::Lane lane;
    lane.laneID = "L1";
    lane.surface = "codex";
    lane.cwd = "/w/app";
    lane.branch = "-";
    lane.lastActivity = kBatonNow;
    lane.brief = qevkit::ContinuityBrief{"L1", "toolu_1", "/p.jsonl", std::string(64, 'c'), 9, {}, {}, {}, false};
    m.lanes = {lane};
    m.unattributed = {{"/w/b", "c"}};
    const std::string text = Writer::projectBaton(m, {});
    EXPECT_NE(text.find("<!-- vl-continuity/1 · project-id 0123456789abcdef · git-common-dir none · generated "
                        "2026-03-01T09:05:00Z -->\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("- `/w/app` · branch unknown · dirty: NOT MEASURED — git status failed or timed out (at least 2)\n"
                  "- `/w/b` · branch main · 1 dirty\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("- Worktree: none — not inside a git repository\n- Transcript: not recorded\n"
                  "- Brief: `/p.jsonl` · tool_use `toolu_1` · sha256 `cccccccccccc` · 9 bytes · ⚠️ the lane's "
                  "first record does NOT match\n- Wrote (attributed, still dirty): none shown by its transcript\n"),
        std::string::npos);
    // The unattributed count of 1 carries "and not measured" because /w/app could not be measured.
    EXPECT_NE(text.find("## Unattributed dirty files (1, and not measured)\n- not measured in `/w/app`"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("project `0123456789abcdef`\n"));
}
