#include "qevkit/export/rows/export_rows.h"

#include <gtest/gtest.h>

#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/status/qev_root_health.h"

using namespace qevkit;
using nlohmann::json;

namespace {

QevMemberResult seat(std::string name, bool ran, std::vector<QevFindingItem> findings = {}) {
    QevMemberResult m;
    m.name = std::move(name);
    m.ran = ran;
    m.verdict = ran ? "issues" : "skipped";
    m.summary = "summary";
    m.findings = std::move(findings);
    return m;
}

QevFindingItem finding(std::string severity, std::string title) {
    QevFindingItem f;
    f.severity = std::move(severity);
    f.title = std::move(title);
    f.detail = "detail";
    return f;
}

QevReview review() {
    QevReview r;
    r.id = "r1";
    r.createdAt = TimePoint{std::chrono::seconds{1'773'479'702}};
    r.projectName = "web";
    r.repoRoot = "/home/alice/web";
    r.scope = "last-commit";
    r.headline = "2 HIGH";
    r.triggerSource = "hook";
    r.status = "unread";
    r.path = "/home/alice/web/.qev/findings/r1.json";
    return r;
}

TEST(ExportRows, ReviewWithNoSeatThatRanHasNoMeasuredSeverity) {
    QevReview r = review();
    r.members = {seat("zen", false, {finding("HIGH", "x")})};
    const json row = ExportRows::qevRow(r);
    EXPECT_EQ(row.size(), 20u);
    EXPECT_EQ(row["max_severity"], "UNKNOWN");
    EXPECT_TRUE(row["high_count"].is_null());
    EXPECT_EQ(row["severity_measured"], false);
    EXPECT_EQ(row["created_at"], "2026-03-14T09:15:02Z");
}

TEST(ExportRows, ReviewCompletenessFollowsTheTarget) {
    struct Case {
        const char* name;
        bool panelComplete;
        std::optional<QevReviewTarget> target;
        bool reviewComplete;
    };
    QevReviewTarget truncatedFiles;
    truncatedFiles.filesTruncated = true;
    truncatedFiles.fileCount = 40;
    truncatedFiles.filesShown = 25;
    QevReviewTarget truncatedDiff;
    truncatedDiff.diffTruncated = true;
    const Case cases[] = {
        {"no target, complete panel", true, std::nullopt, true}, {"files truncated", true, truncatedFiles, false},
        {"diff truncated", true, truncatedDiff, false},          {"whole target", true, QevReviewTarget{}, true},
        {"incomplete panel", false, QevReviewTarget{}, false},
    };
    for (const Case& c : cases) {
        QevReview r = review();
        r.panelComplete = c.panelComplete;
        r.target = c.target;
        r.members = {seat("zen", true, {finding("HIGH", "a"), finding("critical", "b"), finding("LOW", "c")})};
        const json row = ExportRows::qevRow(r);
        EXPECT_EQ(row["panel_complete"], c.panelComplete) << c.name;
        EXPECT_EQ(row["review_complete"], c.reviewComplete) << c.name;
        EXPECT_EQ(row["high_count"], 2) << c.name;
    }
    QevReview noTarget = review();
    const json row = ExportRows::qevRow(noTarget);
    EXPECT_TRUE(row["target_file_count"].is_null());
    EXPECT_TRUE(row["target_files_shown"].is_null());
    EXPECT_EQ(row["target_files_truncated"], false);
    QevReview truncated = review();
    truncated.target = truncatedFiles;
    EXPECT_EQ(ExportRows::qevRow(truncated)["target_files_truncated"], true);
    EXPECT_EQ(ExportRows::qevRow(truncated)["target_file_count"], 40);
}

TEST(ExportRows, TheHonestStateStandsBesideTheFlags) {
    QevReview silent = review();
    silent.panelComplete = true;
    for (const char* name : {"zizev", "echo", "zen", "obsidian"}) {
        silent.members.push_back(seat(name, true));
        silent.members.back().summary.clear();
    }
    json row = ExportRows::qevRow(silent);
    // Every seat ran and none gave a reason: the ledger's partial review.
    EXPECT_EQ(row["review_complete"], true);
    EXPECT_EQ(row["review_state"], "partially_reviewed");
    for (auto& member : silent.members) member.summary = "looked";
    EXPECT_EQ(ExportRows::qevRow(silent)["review_state"], "complete_clean");
    silent.members[1].findings = {finding("MED", "m")};
    EXPECT_EQ(ExportRows::qevRow(silent)["review_state"], "complete_with_findings");
}

TEST(ExportRows, MemberAndFindingObjectsScrubTheirTexts) {
    QevReview r = review();
    QevFindingItem f = finding("HIGH", "leak of Bearer abcdefghijklmnop");
    f.file = "src/a.cpp";
    f.line = 12;
    QevMemberResult m = seat("echo", true, {f, finding("LOW", "plain")});
    m.error = "auth failed: authorization: xyz123";
    r.members = {m};
    const json member = ExportRows::qevRow(r)["members"][0];
    EXPECT_EQ(member.size(), 6u);
    EXPECT_EQ(member["error"], "auth failed: [redacted]");
    EXPECT_EQ(member["findings"][0].size(), 5u);
    EXPECT_EQ(member["findings"][0]["title"], "leak of [redacted]");
    EXPECT_EQ(member["findings"][0]["line"], 12);
    EXPECT_TRUE(member["findings"][1]["file"].is_null());
    EXPECT_TRUE(member["findings"][1]["line"].is_null());
}

TEST(ExportRows, RootHealthKeepsItsConditionalKeysOut) {
    QevRootHealth notCounted;
    notCounted.root = "/r";
    notCounted.rootExists = true;
    json row = ExportRows::rootHealthRow(notCounted);
    EXPECT_EQ(row["findings_measured"], false);
    EXPECT_FALSE(row.contains("findings"));
    EXPECT_FALSE(row.contains("findings_not_measured"));
    notCounted.findingsNote = "refused: a link";
    EXPECT_EQ(ExportRows::rootHealthRow(notCounted)["findings_not_measured"], "refused: a link");
    QevRootHealth counted = notCounted;
    counted.findingsCount = 3;
    counted.findingsNote.reset();
    row = ExportRows::rootHealthRow(counted);
    EXPECT_EQ(row["findings"], 3);
    EXPECT_EQ(row["findings_measured"], true);
}

TEST(ExportRows, LiveRowKeepsHomePathsAndCountsPaths) {
    LiveSession s;
    s.id = "claude:1";
    s.cwd = "/home/alice/web";
    s.dirtyPaths = {"a", "b"};
    s.attributedDirtyPaths = {"a"};
    s.dirtyUnmeasured = true;
    const json row = ExportRows::liveRow(s);
    EXPECT_EQ(row.size(), 14u);
    EXPECT_EQ(row["cwd"], "/home/alice/web");
    EXPECT_TRUE(row["git_root"].is_null());
    EXPECT_EQ(row["dirty_count"], 2);
    EXPECT_EQ(row["attributed_dirty_count"], 1);
    EXPECT_EQ(row["dirty_measured"], false);
}

TEST(ExportRows, CollisionTitleCountsAgents) {
    Collision c;
    c.id = "collision.root./w";
    c.gitRoot = "/w";
    c.projectLabel = "web";
    c.sessionCount = 3;
    c.severity = CollisionSeverity::hard;
    c.overlappingPaths = {"a.txt"};
    const json row = ExportRows::collisionRow(c);
    EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(row["title"], "3 agents on web");
    EXPECT_EQ(row["severity"], "hard");
    EXPECT_FALSE(row.contains("git_root"));
}

TEST(ExportRows, ExchangeBodyIsScrubbedButCountedAsHeld) {
    KestruneExchange e{"e1", "2026-03-01T10:00:00Z", "web", "main", "user", ""};
    const std::string token = "Bearer abcdefghijklmnopqrstuv";
    e.body = token + std::string(100 - token.size(), 'x');
    ASSERT_EQ(e.body.size(), 100u);
    const json with = ExportRows::kestruneRow(e, true);
    EXPECT_EQ(with["body_chars"], 100);
    EXPECT_EQ(with["body"].get<std::string>().rfind("[redacted]", 0), 0u);
    const json without = ExportRows::kestruneRow(e, false);
    EXPECT_FALSE(without.contains("body"));
    EXPECT_EQ(without["body_chars"], 100);
    e.body = "e\xCC\x81t\xC3\xA9 👩‍💻";  // decomposed é, composed é, a joined emoji
    EXPECT_EQ(ExportRows::kestruneRow(e, false)["body_chars"], 5);
}

TEST(ExportRows, AlertAndAuditRows) {
    AlertItem a{"a1", AlertSeverity::critical, "t", "d", TimePoint{}, std::nullopt};
    const json alert = ExportRows::alertRow(a);
    EXPECT_EQ(alert["severity"], "critical");
    EXPECT_TRUE(alert["deep_link"].is_null());
    AuditRepo repo{"web", "/home/alice/web", "main", {{"abc|x", "abc", "Al", "2h", "fix"}}, {{"a.cpp", 4}}};
    const json row = ExportRows::auditRepoRow(repo);
    EXPECT_EQ(row["id"], "/home/alice/web");
    EXPECT_EQ(row["commits"][0]["short_hash"], "abc");
    EXPECT_EQ(row["recent_files"][0]["touches"], 4);
}

TEST(ExportRows, SelfTrackReadinessIgnoresAgentSettingsAndSecondRepo) {
    SelfTrackFacts s;
    s.vantorelPath = "/home/alice/vantorel";
    s.pathExists = s.qevDirPresent = s.qevConfigPresent = s.qevAutoLinkPresent = s.inWatchRoots = true;
    s.checklist = {{"path", true}, {"hooks", false}};
    s.baseSummaryLine = "Self-track ready";
    s.configNote = "note";
    json row = ExportRows::selfTrackDict(s);
    EXPECT_EQ(row.size(), 11u);
    EXPECT_EQ(row["ready"], true);
    EXPECT_EQ(row["summary"], "Self-track ready · note");
    EXPECT_EQ(row["checklist"]["hooks"], false);
    s.qevDisabled = true;
    EXPECT_EQ(ExportRows::selfTrackDict(s)["ready"], false);
}

TEST(ExportRows, ProjectDayIsTheFirstTenCharacters) {
    EXPECT_EQ(ExportRows::projectRow({"p", 2, "2026-03-01T10:00:00Z"})["last_day"], "2026-03-01");
    EXPECT_EQ(ExportRows::projectRow({"p", 2, "2026-03"})["last_day"], "2026-03");
}

}  // namespace
