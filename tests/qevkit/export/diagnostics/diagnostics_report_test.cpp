#include "qevkit/export/diagnostics/diagnostics_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/status/qev_root_health.h"
#include "support/test_env.h"

using namespace qevkit;

namespace {

std::vector<std::string> linesOf(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool hasLine(const std::string& report, const std::string& line) {
    for (const std::string& l : linesOf(report))
        if (l == line) return true;
    return false;
}

DiagnosticsFacts facts() {
    DiagnosticsFacts f;
    f.generatedAt = TimePoint{std::chrono::seconds{1'773'479'702}};
    f.menubarTab = "Live";
    return f;
}

TEST(DiagnosticsReport, HeadingsInOrderAndNoTrailingLineFeed) {
    const std::string report = DiagnosticsReport::build(facts());
    const std::vector<std::string> headings = {
        "## Paths",      "## Surfaces", "## Live",  "## QEV", "## Self-track (Vantorel repo)",
        "## Continuity", "## Sidebar",  "## Safety"};
    std::size_t at = 0;
    for (const std::string& h : headings) {
        const std::size_t found = report.find("\n\n" + h + "\n", at);
        ASSERT_NE(found, std::string::npos) << h;
        at = found + 1;
    }
    EXPECT_EQ(report.rfind("Vantorel diagnostics\ngenerated_at=2026-03-14T09:15:02Z\n", 0), 0u);
    EXPECT_TRUE(report.ends_with("\nkey_material=never_included"));
    EXPECT_TRUE(hasLine(report, "version=unknown build=?"));
    EXPECT_TRUE(hasLine(report, "commit=unknown tree=unknown built=unknown"));
    EXPECT_TRUE(hasLine(report, "env_problem=not-checked"));
    EXPECT_TRUE(hasLine(report, "checklist=not_measured"));
    EXPECT_FALSE(report.find("\npath=") != std::string::npos);
    EXPECT_TRUE(hasLine(report, "sessions=0"));
    EXPECT_TRUE(hasLine(report, "by_surface="));
    EXPECT_TRUE(hasLine(report, "filter_project=-"));
    EXPECT_TRUE(hasLine(report, "selection=nil"));
    EXPECT_TRUE(hasLine(report, "last_handoff=never"));
    EXPECT_TRUE(hasLine(report, "surface=not_measured"));
}

TEST(DiagnosticsReport, EndpointsAreScrubbed) {
    struct Case {
        const char* endpoint;
        const char* shown;
    };
    const Case cases[] = {
        {"  https://team.example.com/api?token=abc#frag \n", "https://team.example.com/api"},
        {"https://team.example.com/BEARER/x", "redacted"},
        {"https://team.example.com/vld_abcdefgh", "redacted"},
        {"", "-"},
        {"   ", "-"},
        {"https://alice:hunter2@team.example.com/v1", "https://team.example.com/v1"},
        {"https://team.example.com/ghp_16C7e42F292c6912E7710c838347Ae178B4a", "redacted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiagnosticsReport::scrubEndpoint(c.endpoint), c.shown) << c.endpoint;
        DiagnosticsFacts f = facts();
        f.teamEndpoint = c.endpoint;
        EXPECT_TRUE(hasLine(DiagnosticsReport::build(f), std::string("team_endpoint=") + c.shown)) << c.endpoint;
    }
}

TEST(DiagnosticsReport, VaultLinesByReading) {
    EXPECT_EQ(DiagnosticsReport::vaultLines(TeamEnrolmentReading::of(0, "", -25293), "abcd"),
              (std::vector<std::string>{"team_vault_enrolled=not_measured", "team_vault_read_status=-25293",
                                        "team_vault_active=not_measured"}));
    EXPECT_EQ(DiagnosticsReport::vaultLines(TeamEnrolmentReading::of(2, "", std::nullopt), "abcd1234"),
              (std::vector<std::string>{"team_vault_enrolled=2", "team_vault_active=abcd1234\u2026",
                                        "team_vault_role=unknown"}));
    EXPECT_EQ(DiagnosticsReport::vaultLines(TeamEnrolmentReading::of(1, "admin", std::nullopt), ""),
              (std::vector<std::string>{"team_vault_enrolled=1", "team_vault_active=none"}));
    EXPECT_EQ(DiagnosticsReport::vaultLines(TeamEnrolmentReading::of(0, "", std::nullopt), ""),
              (std::vector<std::string>{"team_vault_enrolled=0", "team_vault_active=none"}));
}

TEST(DiagnosticsReport, LiveCountsBySurfaceSorted) {
    std::vector<LiveSession> sessions(3);
    sessions[0].surface = "Codex";
    sessions[1].surface = "Claude Code";
    sessions[2].surface = "Codex";
    sessions[2].isActive = true;
    DiagnosticsFacts f = facts();
    f.sessions = sessions;
    f.filterProject = "web";
    const std::string report = DiagnosticsReport::build(f);
    EXPECT_TRUE(hasLine(report, "sessions=3"));
    EXPECT_TRUE(hasLine(report, "active=1"));
    EXPECT_TRUE(hasLine(report, "by_surface=Claude Code=1,Codex=2"));
    EXPECT_TRUE(hasLine(report, "filter_project=web"));
}

TEST(DiagnosticsReport, QevAndSelfTrackLines) {
    QevConfig config;
    config.watchRoots = {"/home/a/web", "/home/a/api"};
    std::vector<QevRootHealth> health(3);
    health[0].rootExists = health[0].qevDirPresent = true;
    health[1].rootExists = health[1].qevDirPresent = health[1].disabled = true;
    DiagnosticsFacts f = facts();
    f.qevConfig = &config;
    f.rootHealth = health;
    f.qevStatus.lastError = "config unreadable: OPENROUTER_API_KEY=sk-or-v1-abcdef0123456789abcdef";
    SelfTrackFacts track;
    track.vantorelPath = "/home/a/vantorel";
    track.checklist = {{"path", true}, {"qev_dir", false}};
    f.selfTrack = track;
    f.envCheck = EnvCheckState::problem("node not found. Set its path in Settings.");
    const std::string report = DiagnosticsReport::build(f);
    EXPECT_TRUE(hasLine(report, "watch_roots=2"));
    EXPECT_TRUE(hasLine(report, "doctor_roots=3"));
    EXPECT_TRUE(hasLine(report, "doctor_ready=1"));
    EXPECT_TRUE(hasLine(report, "watch_roots_list=/home/a/web,/home/a/api"));
    EXPECT_TRUE(hasLine(report, "path=/home/a/vantorel"));
    EXPECT_TRUE(hasLine(report, "check_qev_dir=missing"));
    EXPECT_TRUE(hasLine(report, "env_problem=node not found. Set its path in Settings."));
    EXPECT_EQ(report.find("sk-or-v1-abcdef"), std::string::npos);
    EXPECT_TRUE(hasLine(report, "pipeline_posture=unknown"));
}

TEST(DiagnosticsReport, SurfacesArePresentWhenAnyRootExists) {
    const std::string home = testsupport::TestEnv::current().home;
    const auto before = DiagnosticsReport::surfacePresence(home);
    ASSERT_FALSE(before.empty());
    for (const auto& [label, present] : before) EXPECT_FALSE(present) << label;
    std::filesystem::create_directories(home + "/.claude/projects");
    std::filesystem::create_directories(home + "/.codex");
    const auto after = DiagnosticsReport::surfacePresence(home);
    int present = 0;
    for (const auto& entry : after) present += entry.second ? 1 : 0;
    EXPECT_GE(present, 1);
}

}  // namespace
