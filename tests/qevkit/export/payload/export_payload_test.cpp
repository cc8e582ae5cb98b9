#include "qevkit/export/payload/export_payload.h"

#include <gtest/gtest.h>

#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/status/qev_root_health.h"

using namespace qevkit;
using nlohmann::json;

namespace {

const TimePoint kNow{std::chrono::seconds{1'773'479'702}};

json roundTrip(ExportKind kind, const ExportSnapshot& s, bool bodies = false) {
    return json::parse(ExportPayload::serialise(ExportPayload::build(kind, s, bodies)));
}

// Every list empty: the keys are there as [], counts are 0, and each kind
// parses back with its envelope.
TEST(ExportPayload, EveryKindParsesBackWithItsEnvelope) {
    ExportSnapshot empty;
    empty.generatedAt = kNow;
    const std::map<ExportKind, std::vector<std::string>> lists = {
        {ExportKind::live, {"sessions", "collisions"}},
        {ExportKind::qev, {"reviews", "doctor"}},
        {ExportKind::audit, {"repos", "collisions"}},
        {ExportKind::kestrune, {"exchanges"}},
        {ExportKind::alerts, {"alerts"}},
        {ExportKind::fleet, {"live", "qev", "audit", "alerts", "collisions", "projects"}},
    };
    for (ExportKind kind : allExportKinds) {
        const json doc = roundTrip(kind, empty);
        const std::string name(rawValue(kind));
        EXPECT_EQ(doc["schema"], "vantorel.export/1") << name;
        EXPECT_EQ(doc["kind"], name);
        EXPECT_EQ(doc["generated_at"], "2026-03-14T09:15:02Z");
        EXPECT_EQ(doc["version"], "?") << name;
        EXPECT_EQ(doc["build"], "?") << name;
        EXPECT_EQ(doc["posture"], "local-export");
        EXPECT_EQ(doc["secrets"], "never-included");
        EXPECT_EQ(doc["honesty"], honestyNote(kind));
        for (const std::string& key : lists.at(kind)) EXPECT_EQ(doc[key], json::array()) << name << " " << key;
    }
    EXPECT_EQ(roundTrip(ExportKind::live, empty)["count"], 0);
    EXPECT_EQ(roundTrip(ExportKind::live, empty)["active_count"], 0);
    EXPECT_EQ(roundTrip(ExportKind::kestrune, empty)["count"], 0);
}

TEST(ExportPayload, AbsentValuesAreNullNotEmpty) {
    ExportSnapshot s;
    s.generatedAt = kNow;
    const json history = roundTrip(ExportKind::kestrune, s);
    EXPECT_TRUE(history["project"].is_null());
    EXPECT_EQ(history["warning"], ExportPayload::kestruneWarning);
    const json fleet = roundTrip(ExportKind::fleet, s);
    EXPECT_TRUE(fleet["kestrune_meta"]["selected_project"].is_null());
    EXPECT_TRUE(fleet["kestrune_meta"]["stats"].is_null());
    EXPECT_TRUE(fleet["surface_doctor"].is_null());
    s.stats = KestruneStats{12, 3};
    s.selectedProject = "web";
    const json loaded = roundTrip(ExportKind::fleet, s);
    EXPECT_EQ(loaded["kestrune_meta"]["stats"]["exchanges"], 12);
    EXPECT_EQ(loaded["kestrune_meta"]["selected_project"], "web");
}

TEST(ExportPayload, FleetNeverCarriesExchangeBodies) {
    const std::vector<KestruneExchange> exchanges = {{"e1", "ts", "p", "b", "user", "secret body text"}};
    ExportSnapshot s;
    s.exchanges = exchanges;
    const std::string text = ExportPayload::serialise(ExportPayload::build(ExportKind::fleet, s, true));
    EXPECT_EQ(text.find("secret body text"), std::string::npos);
    EXPECT_EQ(json::parse(text)["kestrune_meta"]["exchange_count_loaded"], 1);
    const json history = roundTrip(ExportKind::kestrune, s, false);
    EXPECT_FALSE(history["exchanges"][0].contains("body"));
    EXPECT_EQ(roundTrip(ExportKind::kestrune, s, true)["exchanges"][0]["body"], "secret body text");
}

TEST(ExportPayload, QevKindCarriesTheConfigurationAndCounts) {
    QevConfig config;
    config.watchRoots = {"/home/alice/web"};
    config.notifyMinSeverity = "HIGH";
    std::vector<LiveSession> sessions(3);
    sessions[1].isActive = true;
    ExportSnapshot s;
    s.qevConfig = &config;
    s.unread = 4;
    s.sessions = sessions;
    const json qev = roundTrip(ExportKind::qev, s);
    EXPECT_EQ(qev["config"]["watch_roots"], json::array({"/home/alice/web"}));
    EXPECT_EQ(qev["config"]["notify_min_severity"], "HIGH");
    EXPECT_EQ(qev["config"]["session_inject"], true);
    EXPECT_EQ(qev["unread"], 4);
    const json live = roundTrip(ExportKind::live, s);
    EXPECT_EQ(live["count"], 3);
    EXPECT_EQ(live["active_count"], 1);
}

TEST(ExportPayload, SerialisedFileIsPrettySortedAndEscapesSlashes) {
    const json payload = {{"zeta", {{"b", 1}, {"a", "x/y"}}}, {"alpha", 2}};
    const std::string text = ExportPayload::serialise(payload);
    EXPECT_LT(text.find("\"alpha\""), text.find("\"zeta\""));
    EXPECT_LT(text.find("\"a\""), text.find("\"b\""));
    EXPECT_NE(text.find("x\\/y"), std::string::npos);
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(text)["zeta"]["a"], "x/y");
}

TEST(ExportPayload, FileNamesFollowTheSecond) {
    const std::string a = ExportPayload::defaultFilename(ExportKind::qev, kNow);
    EXPECT_EQ(a, ExportPayload::defaultFilename(ExportKind::qev, kNow + std::chrono::milliseconds(300)));
    EXPECT_NE(a, ExportPayload::defaultFilename(ExportKind::qev, kNow + std::chrono::seconds(1)));
    EXPECT_EQ(a.rfind("vantorel-qev-", 0), 0u);
    EXPECT_EQ(a.size(), std::string("vantorel-qev-yyyyMMdd-HHmmss.json").size());
}

}  // namespace

namespace {

// The file's text made straight from the records, in parts at once, is
// byte for byte the printed value of the same payload.
TEST(ExportPayload, TheTextMadeInPartsIsThePrintedPayload) {
    std::vector<QevReview> reviews(600);
    for (std::size_t i = 0; i < reviews.size(); ++i) {
        QevReview& r = reviews[i];
        r.id = "qev_" + std::to_string(i);
        r.createdAt = kNow;
        r.projectName = "web " + std::to_string(i % 7);
        r.repoRoot = "/home/alice/web";
        r.status = i % 2 ? "read" : "unread";
        r.headline = "Bearer abcdefgh12345678 in the log";
        QevMemberResult m;
        m.name = "zen";
        m.ran = i % 3 != 0;
        QevFindingItem f;
        f.severity = "HIGH";
        f.title = "Unchecked \"index\" /" + std::to_string(i);
        f.line = static_cast<std::int64_t>(i);
        m.findings.push_back(f);
        r.members.push_back(m);
    }
    ExportSnapshot s;
    s.generatedAt = kNow;
    s.reviews = reviews;
    for (ExportKind kind : allExportKinds) {
        const std::string printed = ExportPayload::serialise(ExportPayload::build(kind, s, false));
        for (unsigned parts : {1u, 3u}) {
            const ExportText text = ExportPayload::textInPieces(kind, s, false, parts);
            EXPECT_EQ(text.joined(), printed) << rawValue(kind) << " in " << parts;
            EXPECT_EQ(text.bytes(), printed.size());
        }
    }
    s.reviews = {};
    EXPECT_EQ(ExportPayload::text(ExportKind::qev, s, false, 4),
              ExportPayload::serialise(ExportPayload::build(ExportKind::qev, s, false)));
}

}  // namespace
