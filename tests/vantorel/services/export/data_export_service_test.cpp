#include "vantorel/services/export/data_export_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "qevkit/foundation/core/internet_date_time.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/export/export_chooser.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/continuity/handoff_state.h"
#include "vantorel/state/exports/export_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"
#include "vantorel/state/team/team_state.h"

using namespace vantorel;
using nlohmann::json;
using qevkit::ExportKind;

namespace {

// Answers the chooser as a user would: a path, or cancel. Records what it
// was asked.
class ScriptedChooser : public ExportChooser {
public:
    explicit ScriptedChooser(std::optional<std::string> answer) : answer_(std::move(answer)) {}
    std::optional<std::string> choose(const Request& request) override {
        asked.push_back(request);
        return answer_;
    }
    std::vector<Request> asked;

private:
    std::optional<std::string> answer_;
};

const std::string kBearer = "Bearer abcdefghijklmnopqrstuvwx";
const std::string kOpenAi = "sk-proj-Abc123Def456Ghi789Jkl012";
const std::string kGithub = "ghp_16C7e42F292c6912E7710c838347Ae178B4a";
const std::string kAws = "AKIAIOSFODNN7EXAMPLE";

qevkit::QevReview reviewWithSecrets() {
    qevkit::QevReview r;
    r.id = "r1";
    r.projectName = "web";
    r.repoRoot = testsupport::TestEnv::current().home + "/web";
    r.headline = "2 HIGH";
    r.status = "unread";
    qevkit::QevMemberResult seat;
    seat.name = "zen";
    seat.ran = true;
    seat.summary = "token in config: " + kAws;
    qevkit::QevFindingItem finding;
    finding.severity = "HIGH";
    finding.title = "Leaked " + kGithub;
    finding.detail = "curl -H 'Authorization: " + kBearer + "' and OPENAI key " + kOpenAi;
    seat.findings.push_back(finding);
    r.members.push_back(seat);
    return r;
}

struct ExportTest : ::testing::Test {
    hubtest::Hub hub;
    AppState* state = nullptr;
    std::string folder;

    void SetUp() override {
        state = &hub.make();
        folder = testsupport::TestEnv::current().home + "/Downloads";
        std::filesystem::create_directories(folder);
        state->reviews().setQevReviews(
            std::make_shared<const std::vector<qevkit::QevReview>>(std::vector{reviewWithSecrets()}));
    }
    std::shared_ptr<ScriptedChooser> chooser(std::optional<std::string> answer) {
        auto c = std::make_shared<ScriptedChooser>(std::move(answer));
        state->dataExport().setChooser(c);
        return c;
    }
};

TEST_F(ExportTest, EveryKindIsWrittenPrivatelyAndParsesBack) {
    for (ExportKind kind : qevkit::allExportKinds) {
        const std::string path = folder + "/" + std::string(qevkit::rawValue(kind)) + ".json";
        auto c = chooser(path);
        const std::optional<ExportResult> result = state->exportData(kind, true);
        ASSERT_TRUE(result) << state->exports().lastExportNote().value_or("");
        EXPECT_EQ(result->path, path);
        EXPECT_EQ(result->bytes, static_cast<std::int64_t>(std::filesystem::file_size(path)));
        const json doc = json::parse(testsupport::readFile(path));
        EXPECT_EQ(doc["schema"], "vantorel.export/1");
        EXPECT_EQ(doc["kind"], std::string(qevkit::rawValue(kind)));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_FALSE(state->exports().lastExportFailed());
        EXPECT_EQ(state->exports().lastExportNote(),
                  "Exported " + qevkit::exportTitle(kind) + " · " + std::to_string(result->bytes) + " bytes to " + path);
        ASSERT_EQ(c->asked.size(), 1u);
        EXPECT_EQ(c->asked[0].title, "Export " + qevkit::exportTitle(kind));
        EXPECT_EQ(c->asked[0].fileName.rfind("vantorel-" + std::string(qevkit::rawValue(kind)) + "-", 0), 0u);
    }
    // The fleet carries the diagnostics report.
    const json fleet = json::parse(testsupport::readFile(folder + "/fleet.json"));
    EXPECT_EQ(fleet["diagnostics_text"].get<std::string>().rfind("Vantorel diagnostics\n", 0), 0u);
}

TEST_F(ExportTest, SecretsInFreeTextsAreRedacted) {
    const std::string path = folder + "/qev.json";
    chooser(path);
    ASSERT_TRUE(state->exportData(ExportKind::qev, false));
    const std::string text = testsupport::readFile(path);
    for (const std::string& secret : {std::string("abcdefghijklmnopqrstuvwx"), kOpenAi, kGithub, kAws})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    const json doc = json::parse(text);
    EXPECT_EQ(doc["reviews"][0]["project"], "web");
    // Home paths stay whole.
    EXPECT_EQ(doc["reviews"][0]["repo_root"], testsupport::TestEnv::current().home + "/web");
}

TEST_F(ExportTest, CancellingWritesNothing) {
    auto c = chooser(std::nullopt);
    const auto result = state->exportData(ExportKind::alerts, false);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->path);
    EXPECT_EQ(result->bytes, 0);
    EXPECT_EQ(result->note, "cancelled");
    EXPECT_EQ(state->exports().lastExportNote(), "Export cancelled");
    EXPECT_FALSE(state->exports().lastExportFailed());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNoFile) {
    chooser(folder + "/gone/x.json");
    EXPECT_FALSE(state->exportData(ExportKind::live, false));
    EXPECT_TRUE(state->exports().lastExportFailed());
    EXPECT_EQ(state->exports().lastExportNote()->rfind("Export failed: ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The report and the fleet export over the hub as the application makes it:
// no hooks handed in, so what they say of self-tracking, the surface doctor
// and the handoff comes from the hub's own state.
TEST_F(ExportTest, TheReportAndTheFleetTellTheHubsOwnState) {
    ASSERT_TRUE(hubtest::waitUntil([&] { return state->surfaces().qevSurfaceDoctor().has_value(); }));
    auto lineOf = [](const std::string& report, const std::string& key) {
        const auto at = report.find("\n" + key + "=");
        if (at == std::string::npos) return std::string("(absent)");
        const auto start = at + key.size() + 2;
        return report.substr(start, report.find('\n', start) - start);
    };
    // Before self-tracking was looked at: the published words, no checklist.
    std::string report = state->diagnosticsReport();
    EXPECT_EQ(lineOf(report, "summary"), "Self-track not checked yet");
    EXPECT_EQ(lineOf(report, "checklist"), "not_measured");
    EXPECT_EQ(lineOf(report, "auto_handoff"), "true");
    EXPECT_EQ(lineOf(report, "last_handoff"), "never");

    const auto status = state->checkSelfTracking();
    bool handedOff = false;
    state->maybeAutoHandoff("manual", [&] { handedOff = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return handedOff; }));
    ASSERT_TRUE(state->handoff().lastAutoHandoffAt().has_value());
    const auto& doctor = *state->surfaces().qevSurfaceDoctor();

    report = state->diagnosticsReport();
    EXPECT_EQ(lineOf(report, "ready"), "false");
    EXPECT_EQ(lineOf(report, "summary"), state->surfaces().selfTrackSummary());
    EXPECT_EQ(lineOf(report, "path"), status.vantorelPath);
    EXPECT_EQ(lineOf(report, "check_path"), "missing");
    EXPECT_EQ(lineOf(report, "checklist"), "(absent)");
    EXPECT_EQ(lineOf(report, "surface"), doctor.summaryLine(hub.state->context().clock->now()));
    EXPECT_EQ(lineOf(report, "surface_tone"), std::string(qevkit::toneWord(doctor.tone())));
    EXPECT_EQ(lineOf(report, "inject_hook"), doctor.injectHookPresent ? "ok" : "missing");
    EXPECT_EQ(lineOf(report, "auto_handoff"), "true");
    EXPECT_EQ(lineOf(report, "last_handoff"),
              qevkit::InternetDateTime::utcSeconds(*state->handoff().lastAutoHandoffAt()));
    EXPECT_EQ(lineOf(report, "last_handoff_error"), "none");
    EXPECT_EQ(report.find("not_measured"), std::string::npos) << report;

    const std::string path = folder + "/fleet.json";
    chooser(path);
    ASSERT_TRUE(state->exportData(ExportKind::fleet, false));
    const json fleet = json::parse(testsupport::readFile(path));
    ASSERT_TRUE(fleet["surface_doctor"].is_object());
    EXPECT_EQ(fleet["surface_doctor"]["tone"], std::string(qevkit::toneWord(doctor.tone())));
    EXPECT_EQ(fleet["surface_doctor"]["self_track_ready"], doctor.selfTrackReady);
    ASSERT_TRUE(fleet["self_track"].is_object());
    EXPECT_EQ(fleet["self_track"]["ready"], false);
    EXPECT_EQ(fleet["self_track"]["checklist"]["path"], false);
    EXPECT_EQ(fleet["self_track"]["summary"], state->surfaces().selfTrackSummary());
    EXPECT_NE(fleet["diagnostics_text"].get<std::string>().find("\nlast_handoff=20"), std::string::npos);
}

TEST_F(ExportTest, DiagnosticsRefreshTheVaultSummaryFirst) {
    hubtest::Hub other;
    int reads = 0;
    AppState& s = other.make([&](HubContext& context) {
        context.neighbours.exports.readTeamVault = [&](const std::string&) {
            ++reads;
            qevkit::TeamVaultRead read;
            read.failure = qevkit::TeamVaultRead::Failure{-25293};
            return read;
        };
    });
    const std::string report = s.diagnosticsReport();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(s.team().vaultUnreadable(), -25293);
    EXPECT_NE(report.find("\nteam_vault_enrolled=not_measured\nteam_vault_read_status=-25293\n"), std::string::npos);
    EXPECT_NE(report.find("\nteam_endpoint=https://team.vantorel.app\n"), std::string::npos);
    EXPECT_TRUE(report.ends_with("key_material=never_included"));
}

TEST_F(ExportTest, TheReportMadeOnThePoolReadsTheKeyringThereAndSaysTheSame) {
    hubtest::Hub other;
    std::thread::id readOn;
    AppState& s = other.make([&](HubContext& context) {
        context.neighbours.exports.readTeamVault = [&](const std::string&) {
            readOn = std::this_thread::get_id();
            qevkit::TeamVaultRead read;
            read.failure = qevkit::TeamVaultRead::Failure{-25293};
            return read;
        };
    });
    // The surface doctor's first answer in, so both reports see the same.
    ASSERT_TRUE(hubtest::waitUntil([&] { return s.surfaces().qevSurfaceDoctor().has_value(); }));
    std::optional<std::string> report;
    s.startDiagnosticsReport([&](std::string made) { report = std::move(made); });
    EXPECT_FALSE(report.has_value());
    ASSERT_TRUE(hubtest::waitUntil([&] { return report.has_value(); }));
    EXPECT_NE(readOn, std::this_thread::get_id());
    EXPECT_NE(report->find("\nteam_vault_enrolled=not_measured\nteam_vault_read_status=-25293\n"), std::string::npos);
    EXPECT_TRUE(report->ends_with("key_material=never_included"));
    // The answer given in place says the same, but for its stamp.
    auto unstamped = [](const std::string& text) {
        std::string out;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (!line.starts_with("generated_at=")) out += line + "\n";
            start = end + 1;
        }
        return out;
    };
    EXPECT_EQ(unstamped(*report), unstamped(s.diagnosticsReport()));
}

}  // namespace

namespace {

std::vector<qevkit::QevReview> manyReviews(int count) {
    std::vector<qevkit::QevReview> list;
    for (int i = 0; i < count; ++i) {
        qevkit::QevReview r = reviewWithSecrets();
        r.id = "r" + std::to_string(i);
        list.push_back(std::move(r));
    }
    return list;
}

// The export of a large record is made and written on the worker pool: the
// note says it is under way at once and gives the outcome when it ends.
TEST_F(ExportTest, StartedExportIsMadeOffTheGuiThreadAndReportedWhenItEnds) {
    state->reviews().setQevReviews(std::make_shared<const std::vector<qevkit::QevReview>>(manyReviews(700)));
    const std::string path = folder + "/qev.json";
    auto c = chooser(path);
    std::optional<std::optional<ExportResult>> outcome;
    state->dataExport().startExport(ExportKind::qev, false, [&](std::optional<ExportResult> r) { outcome = r; });
    EXPECT_TRUE(state->dataExport().exportInFlight());
    EXPECT_EQ(state->exports().lastExportNote(), "Exporting Findings…");
    EXPECT_FALSE(std::filesystem::exists(path));

    // A second export asked meanwhile starts nothing.
    std::optional<std::optional<ExportResult>> second;
    state->dataExport().startExport(ExportKind::alerts, false, [&](std::optional<ExportResult> r) { second = r; });
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->has_value());

    ASSERT_TRUE(hubtest::waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_NE(state->dataExport().lastTextMadeOn(), std::this_thread::get_id());
    EXPECT_FALSE(state->dataExport().exportInFlight());
    EXPECT_EQ((*outcome)->path, path);
    EXPECT_EQ((*outcome)->bytes, static_cast<std::int64_t>(std::filesystem::file_size(path)));
    EXPECT_EQ(c->asked.size(), 1u);
    const json doc = json::parse(testsupport::readFile(path));
    ASSERT_EQ(doc["reviews"].size(), 700u);
    EXPECT_EQ(doc["reviews"][699]["id"], "r699");
    EXPECT_EQ(testsupport::readFile(path).find("abcdefghijklmnopqrstuvwx"), std::string::npos);
    EXPECT_FALSE(state->exports().lastExportFailed());
    EXPECT_EQ(state->exports().lastExportNote(),
              "Exported Findings · " + std::to_string((*outcome)->bytes) + " bytes to " + path);
}

// The save dialog never opens in the process's working folder (a project,
// when started from a terminal there): the user's downloads folder first,
// then wherever the user chose last.
TEST_F(ExportTest, TheDialogOpensInTheUsersFoldersThenWhereTheyChoseLast) {
    const std::string elsewhere = testsupport::TestEnv::current().root + "/exports-here";
    std::filesystem::create_directories(elsewhere);
    auto c = chooser(elsewhere + "/alerts.json");
    ASSERT_TRUE(state->exportData(ExportKind::alerts, false));
    ASSERT_TRUE(state->exportData(ExportKind::alerts, false));
    ASSERT_EQ(c->asked.size(), 2u);
    EXPECT_EQ(std::filesystem::path(c->asked[0].startFolder), std::filesystem::path(folder));
    EXPECT_EQ(c->asked[1].startFolder, elsewhere);
    EXPECT_NE(state->exports().lastExportNote()->find(elsewhere + "/alerts.json"), std::string::npos);
}

TEST_F(ExportTest, AStartedExportThatCannotBeWrittenReportsTheFailure) {
    state->reviews().setQevReviews(std::make_shared<const std::vector<qevkit::QevReview>>(manyReviews(300)));
    chooser(folder + "/gone/qev.json");
    std::optional<std::optional<ExportResult>> outcome;
    state->dataExport().startExport(ExportKind::qev, false, [&](std::optional<ExportResult> r) { outcome = r; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
    EXPECT_TRUE(state->exports().lastExportFailed());
    EXPECT_EQ(state->exports().lastExportNote()->rfind("Export failed: ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // Cancelling a started export writes nothing and says so.
    chooser(std::nullopt);
    outcome.reset();
    state->dataExport().startExport(ExportKind::qev, false, [&](std::optional<ExportResult> r) { outcome = r; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->note, "cancelled");
    EXPECT_EQ(state->exports().lastExportNote(), "Export cancelled");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
