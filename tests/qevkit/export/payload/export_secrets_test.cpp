// An export says "secrets: never-included": a key of every shape the
// scrubber and the foundation's redaction know, planted in every text every
// record can hold, is found in no export of any kind.
#include <gtest/gtest.h>

#include "qevkit/export/payload/export_payload.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/status/qev_root_health.h"

using namespace qevkit;

namespace {

// Each key's telling part: what must not be found in the file. None holds a
// "/", which the file writes as "\/".
const std::vector<std::string>& telling() {
    static const std::vector<std::string> parts{
        "vld_Dev1ceToken0123",
        "vli_Inv1teToken0123",
        "vlb_Th1rdToken0123",
        "sk_live_Pay51Live0123",
        "sk_test_Pay51Test0123",
        "Be4rerTok3nValue99",
        "Au7hHeaderValue88",
        "AIza" + std::string("SyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW"),  // AIza and 35
        "Pg5ecretPass",
        "Tok3nWordValue1234",
        "ghp_Gh1tHubTokenValue0123",
        "github_pat_11ABCDEFG0123456789",
        "sk_ant_Ant4ropicKey012345",
        "xoxb-5lackTokenValue01",
        "AKIAIOSFODNN7EXAMPLE",
        "sk-Open4iKeyValue0123",
        "key-Ma1lgunKeyValue0123456789",
        "eyJhbGciOiJIUzI1NiJ9",
        "Pa55wordValue",
        "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVowMTIzNDU2",
        "MIIEpAIBAAKCAQEAprivatekeybody",
    };
    return parts;
}

// One text holding every key, each in the setting it is known by.
std::string planted() {
    const auto& p = telling();
    std::string text = "note-marker " + p[0] + " " + p[1] + " " + p[2] + " " + p[3] + " " + p[4];
    text += "\nBearer " + p[5] + "\nAuthorization: " + p[6] + "\n" + p[7];
    text += "\npostgres://admin:" + p[8] + "@db.internal:5432/app\ntoken " + p[9];
    for (std::size_t i = 10; i <= 17; ++i) text += "\n" + p[i];
    text += ".eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJlMTIz";
    text += "\nDB_PASSWORD=" + p[18] + "\n" + p[19];
    text += "\n-----BEGIN RSA PRIVATE KEY-----\n" + p[20] + "\n-----END RSA PRIVATE KEY-----";
    return text;
}

TEST(ExportSecrets, NoKeyOfAnyShapeLeavesInAnyKind) {
    ASSERT_EQ(telling()[7].size(), 39u);
    const std::string t = planted();

    QevFindingItem finding{t, t, t, t, 7, t, t, t, t, t, t, t, t};
    QevMemberResult member;
    member.name = member.verdict = member.summary = t;
    member.error = member.model = member.provider = member.effort = member.costSource = t;
    member.ran = true;
    member.findings = {finding};
    QevReview review;
    review.id = review.projectId = review.projectName = review.repoRoot = review.scope = review.headline = t;
    review.triggerEvent = review.triggerSource = review.model = review.path = review.status = t;
    review.claimedRepoRoot = review.readerLanguage = review.readerHeadline = review.triggerSessionId = t;
    review.triggerAgentId = review.triggerSessionCwd = review.targetCommit = review.projectBranch = t;
    review.panelFailReasons = std::vector<std::string>{t};
    review.members = {member};
    const std::vector<QevReview> reviews{review};

    LiveSession session;
    session.id = session.sessionShort = session.project = session.cwd = session.branch = t;
    session.surface = session.lastRole = session.laneID = t;
    session.gitRoot = session.transcriptPath = t;
    session.dirtyPaths = session.attributedDirtyPaths = {t};
    const std::vector<LiveSession> sessions{session};

    Collision collision;
    collision.id = collision.gitRoot = collision.projectLabel = t;
    collision.sessionIds = collision.overlappingPaths = {t, t};
    collision.sessionCount = 2;
    const std::vector<Collision> collisions{collision};

    QevRootHealth health;
    health.root = t;
    health.findingsNote = t;
    const std::vector<QevRootHealth> rootHealth{health};

    QevConfig config;
    config.watchRoots = {t};
    config.toolRoot = config.notifyMinSeverity = t;

    AuditRepo repo{t, t, t, {{t, t, t, t, t}}, {{t, 3}}};
    const std::vector<AuditRepo> repos{repo};
    const std::vector<AlertItem> alerts{{t, AlertSeverity::critical, t, t, TimePoint{}, t}};
    const std::vector<KestruneExchange> exchanges{{t, t, t, t, t, t}};
    const std::vector<KestruneProject> projects{{t, 4, t}};

    SurfaceDoctorFacts doctor;
    doctor.summaryLine = doctor.tone = doctor.injectHookPath = t;
    SelfTrackFacts self;
    self.vantorelPath = self.baseSummaryLine = t;
    self.configNote = t;
    self.checklist = {{t, true}};

    ExportSnapshot s;
    s.version = s.build = t;
    s.sessions = sessions;
    s.collisions = collisions;
    s.reviews = reviews;
    s.qevConfig = &config;
    s.rootHealth = rootHealth;
    s.surfaceDoctor = doctor;
    s.auditRepos = repos;
    s.alerts = alerts;
    s.selectedProject = t;
    s.searchTerm = s.roleFilter = t;
    s.exchanges = exchanges;
    s.projects = projects;
    s.selfTrack = self;
    s.diagnosticsText = t;

    for (ExportKind kind : allExportKinds) {
        for (bool bodies : {false, true}) {
            const std::string file = ExportPayload::serialise(ExportPayload::build(kind, s, bodies));
            SCOPED_TRACE(std::string(rawValue(kind)) + (bodies ? " with bodies" : ""));
            // The texts were there to be scrubbed.
            EXPECT_NE(file.find("note-marker"), std::string::npos);
            for (const std::string& part : telling()) EXPECT_EQ(file.find(part), std::string::npos) << part;
        }
    }
}

// A hash or a UUID is an identity, not a key: a full commit hash is as long
// as the encoded runs the scrubber takes, and stays whole.
TEST(ExportSecrets, HashesAndUuidsStayWhole) {
    const std::string hash = "0123456789abcdef0123456789abcdef01234567";
    const std::string uuid = "6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab";
    const std::vector<AuditRepo> repos{{"app", "/r/app", "main", {{hash, "0123456", "a", "now", "s"}}, {}}};
    const std::vector<AlertItem> alerts{{uuid, AlertSeverity::info, "t", "d", TimePoint{}, std::nullopt}};
    ExportSnapshot s;
    s.auditRepos = repos;
    s.alerts = alerts;
    const auto fleet = ExportPayload::build(ExportKind::fleet, s, false);
    EXPECT_EQ(fleet["audit"][0]["commits"][0]["id"], hash);
    EXPECT_EQ(fleet["audit"][0]["commits"][0]["short_hash"], "0123456");
    EXPECT_EQ(fleet["alerts"][0]["id"], uuid);
}

}  // namespace
