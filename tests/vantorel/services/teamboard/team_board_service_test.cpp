#include "vantorel/services/teamboard/team_board_service.h"

#include <gtest/gtest.h>

#include "qevkit/team/cloud/team_device_vault.h"
#include "support/qt_wait.h"
#include "support/team/stand_in_team_board_cloud.h"
#include "vantorel/services/teamboard/team_presence_payload.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/team/team_state.h"

namespace {

using qevkit::LoadState;
using qevkit::TeamBoardState;

// The board's text when the device list answers 401: the credential counts as rejected.
const std::string kServiceRejected =
    "This device credential expired or was revoked. Paste a new one-use invite to reconnect.";
// The note when presence or its stream answers 401. The credential is not marked rejected.
const std::string kServiceHiccup =
    "Presence auth hiccup (HTTP 401). Retrying without disconnecting — re-enroll only if this persists.";

// A team board service over a stand-in cloud on loopback and an in-memory
// keyring; the worker pool is real.
struct BoardServiceFixture {
    testsupport::StandInTeamBoardCloud cloud;
    std::shared_ptr<testsupport::LoopbackTeamCloudHttp> http = std::make_shared<testsupport::LoopbackTeamCloudHttp>();
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    // The manual clock starts at a fixed instant and moves only when a test moves it, which keeps
    // "ago" texts stable.
    std::shared_ptr<qevkit::ManualClock> clock =
        std::make_shared<qevkit::ManualClock>(qevkit::TimePoint(std::chrono::milliseconds(1'800'000'030'000)));
    vantorel::TeamState state;
    vantorel::WorkerPool pool{4};
    // The live-sessions lambda returns this vector at each call. Assigning f.live between
    // operations changes what the next publish sends.
    std::vector<qevkit::LiveSession> live;
    std::unique_ptr<vantorel::TeamBoardService> service;

    BoardServiceFixture() {
        cloud.start();
        // The endpoint and live-session lambdas capture this, so they read the fixture's current
        // cloud endpoint and sessions each time they are called.
        service = std::make_unique<vantorel::TeamBoardService>(
            vantorel::TeamBoardService::Parts{state, pool, vantorel::TeamCloudServices{http, keychain, {}},
                                              [this] { return cloud.endpoint(); }, [this] { return live; }, clock});
    }
    // The service is dropped first, and then the fixture waits on the pool before the state, cloud
    // and keychain it uses are destroyed.
    ~BoardServiceFixture() {
        service.reset();
        pool.waitForDone();
    }
    // These are keychain primitives over the same in-memory keychain the service holds, so vault
    // entries the test writes are the ones the service reads.
    qevkit::KeychainPrimitives calls() const { return qevkit::KeychainPrimitives::over(keychain); }
    // This computer, enrolled; one that is not an owner holds the team key
    // an owner wrapped to it.
    testsupport::StandInTeamCloud::Device& enrol(const std::string& id, const std::string& role) {
        // The role goes through teamRoleKey, so "OWNER" counts as owner. Any other role gets a
        // 32-byte team key wrapped at epoch 1.
        auto& device = cloud.team.addDevice(id, role);
        cloud.enrolHere(device, calls());
        if (qevkit::teamRoleKey(role) != "owner") cloud.team.wrapTo(device, 1, std::string(32, 't'));
        return device;
    }
    // Runs one operation to its end.
    void run(const std::function<void(vantorel::TeamBoardService::Done)>& operation) {
        // The completion sets the flag, and waitUntil spins until it flips. A failed ASSERT here
        // only leaves this helper, so the test carries on.
        bool finished = false;
        operation([&] { finished = true; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return finished; }));
    }
    const TeamBoardState& board() const { return state.board(); }
};

// Without enrolment, only the /ready probe is sent. ensure keeps an earlier probe answer, refresh
// probes again, and no credentialed path is ever hit.
TEST(TeamBoardService, AComputerNotEnrolledProbesOnceAndSendsNoCredential) {
    BoardServiceFixture f;
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    EXPECT_FALSE(f.board().enrolled);
    ASSERT_TRUE(f.board().probe);
    EXPECT_EQ(f.board().probe->status, qevkit::TeamCloudProbeResult::Status::ready);
    EXPECT_FALSE(f.board().probing);
    EXPECT_EQ(f.state.vaultTeamCount(), 0);
    EXPECT_EQ(f.state.activeVaultTeamShort(), "");
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    EXPECT_EQ(f.cloud.hits("/ready"), 1);  // an earlier answer stands
    f.run([&](auto done) { f.service->refreshTeamBoard(done); });
    EXPECT_EQ(f.cloud.hits("/ready"), 2);
    EXPECT_EQ(f.cloud.hits("/v1/devices") + f.cloud.hits("/v1/keys") + f.cloud.hits("/v1/org"), 0);
    // Nothing to stream without enrolment.
    f.service->startTeamPresenceStream();
    EXPECT_FALSE(f.board().streamingPresence);
    EXPECT_FALSE(f.service->presenceStreamRunning());
}

// A 401 on the device list marks the credential rejected and puts the error text in devicesState.
// An owner named in capitals still loads the organisation, and no /ready probe is sent.
TEST(TeamBoardService, EnsureLoadsFromIdleOnlyAndRefreshReloads) {
    BoardServiceFixture f;
    f.enrol("me", "OWNER");
    f.cloud.team.addDevice("mate", "member");
    f.cloud.refuse("/v1/devices", 401);
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    EXPECT_TRUE(f.board().enrolled);
    EXPECT_EQ(f.state.vaultTeamCount(), 1);
    EXPECT_EQ(f.state.activeVaultTeamShort(), "team");
    EXPECT_TRUE(f.board().credentialRejected);
    EXPECT_EQ(f.board().devicesState, LoadState::error(kServiceRejected));
    EXPECT_TRUE(f.board().orgState.isReady());  // an owner in any letter case reads the organisation
    EXPECT_TRUE(f.board().enterprise);
    EXPECT_EQ(f.cloud.hits("/ready"), 0);

    // A refusal code of 0 lifts the earlier refusal. ensure still does not reload, because the
    // device list is in an error state rather than idle.
    f.cloud.refuse("/v1/devices", 0);
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    EXPECT_EQ(f.cloud.hits("/v1/devices"), 1);  // an error is left alone
    EXPECT_EQ(f.cloud.hits("/v1/org"), 1);

    // refresh reloads devices and organisation, clears the rejection and lists both devices, with
    // this computer first in row 0.
    f.run([&](auto done) { f.service->refreshTeamBoard(done); });
    EXPECT_EQ(f.cloud.hits("/v1/devices"), 2);
    EXPECT_EQ(f.cloud.hits("/v1/org"), 2);
    EXPECT_FALSE(f.board().credentialRejected);
    EXPECT_TRUE(f.board().devicesState.isReady());
    EXPECT_EQ(f.board().roster.size(), 2u);
    EXPECT_EQ(f.board().rosterRows(0).front().id(), "me");
    EXPECT_FALSE(f.board().deviceFingerprint.empty());
}

// A 401 on presence and a 500 on the organisation each stay in their own field. Devices still
// load, the credential is kept, and the organisation's error text carries the status.
TEST(TeamBoardService, PresenceAndOrganisationFailuresStayInTheirPlace) {
    BoardServiceFixture f;
    f.enrol("me", "admin");
    f.cloud.refuse("/v1/presence", 401);
    f.cloud.refuse("/v1/org", 500);
    f.run([&](auto done) { f.service->refreshTeamBoard(done); });
    EXPECT_EQ(f.board().note, kServiceHiccup);
    EXPECT_FALSE(f.board().credentialRejected);
    EXPECT_TRUE(f.board().devicesState.isReady());
    EXPECT_TRUE(f.board().enterprise);
    EXPECT_EQ(f.board().org, std::nullopt);
    EXPECT_TRUE(f.board().orgState.isError());
    EXPECT_NE(f.board().orgState.errorText.find("500"), std::string::npos);
}

// A member's organisation state stays idle with no /v1/org request. Revoking another device sends
// nothing and leaves no busy action.
TEST(TeamBoardService, AMemberReadsNoOrganisationAndRevokesNothing) {
    BoardServiceFixture f;
    f.enrol("me", "member");
    f.cloud.team.addDevice("mate", "member");
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    EXPECT_EQ(f.board().orgState, LoadState::idle());
    EXPECT_EQ(f.cloud.hits("/v1/org"), 0);
    f.run([&](auto done) { f.service->revokeTeamDevice("mate", done); });
    EXPECT_EQ(f.cloud.hits("/v1/devices/mate/revoke"), 0);
    EXPECT_TRUE(f.board().busy.empty());
}

// The first heartbeat is delayed 300 ms and refused with 500, so a problem is set and no heartbeat
// time is recorded. The delay stays in force for the next pair.
TEST(TeamBoardService, TwoHeartbeatsSendOneRequest) {
    BoardServiceFixture f;
    f.enrol("me", "member");
    f.cloud.delay("/v1/devices/heartbeat", 300);
    f.cloud.refuse("/v1/devices/heartbeat", 500);
    f.run([&](auto done) { f.service->sendTeamHeartbeat(done); });
    ASSERT_TRUE(f.board().problem);
    EXPECT_EQ(f.board().lastHeartbeat, std::nullopt);

    f.cloud.refuse("/v1/devices/heartbeat", 0);
    int finished = 0;
    f.service->sendTeamHeartbeat([&] { ++finished; });
    // This waits until the heartbeat shows as busy, so that the second call arrives while the
    // first request is still in flight.
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.board().isBusy("heartbeat"); }));
    EXPECT_EQ(f.board().problem, std::nullopt);  // cleared as the action starts
    f.service->sendTeamHeartbeat([&] { ++finished; });
    // Both callers finish, but the cloud sees only one more heartbeat request: two in all,
    // counting the refused one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(f.cloud.hits("/v1/devices/heartbeat"), 2);  // the refused one and one of the two
    EXPECT_FALSE(f.board().isBusy("heartbeat"));
    ASSERT_TRUE(f.board().lastHeartbeat);
    EXPECT_EQ(f.board().note, "This computer reported active at 30s ago.");
    EXPECT_TRUE(f.board().devicesState.isReady());  // the roster was read again
}

TEST(TeamBoardService, PublishSendsTheLiveSessionsAndShowsThemBack) {
    BoardServiceFixture f;
    f.enrol("me", "owner");
    f.run([&](auto done) { f.service->publishTeamPresence(done); });
    // Zero live sessions still publish one envelope at epoch 1.
    EXPECT_EQ(f.board().note, "Published 0 sessions as one encrypted envelope at epoch 1.");
    qevkit::LiveSession session;
    session.id = "s1";
    session.project = "api";
    session.surface = "claude";
    session.isActive = true;
    session.lastActivity = f.clock->now();
    f.live = {session};
    f.run([&](auto done) { f.service->publishTeamPresence(done); });
    // With one session, the note uses the singular "session".
    EXPECT_EQ(f.board().note, "Published 1 session as one encrypted envelope at epoch 1.");
    ASSERT_TRUE(f.board().lastPresencePublish);
    EXPECT_EQ(f.board().lastPresencePublish->keyEpoch, 1);
    ASSERT_FALSE(f.board().presence.empty());
    // The roster row's session summary joins project and surface with a middle dot.
    EXPECT_EQ(f.board().rosterRows(0).front().sessionSummary(), "api \u00b7 claude");
    EXPECT_EQ(f.cloud.published().size(), 2u);
}

// teamPresencePayload is tested directly. The measured session keeps its fields and times in
// milliseconds. The dirtyUnmeasured session reports zero files and dirtyMeasured false. The
// working directory never appears in the JSON.
TEST(TeamBoardService, PresencePayloadOfLiveSessions) {
    qevkit::LiveSession measured;
    measured.id = "a";
    measured.project = "p";
    measured.branch = "main";
    measured.surface = "codex";
    measured.lastRole = "assistant";
    measured.filesTouched = 4;
    measured.lastActivity = qevkit::TimePoint(std::chrono::milliseconds(5'500));
    measured.cwd = "/home/someone/secret";
    qevkit::LiveSession unmeasured = measured;
    unmeasured.id = "b";
    unmeasured.dirtyUnmeasured = true;
    const auto payload =
        vantorel::teamPresencePayload({measured, unmeasured}, qevkit::TimePoint(std::chrono::milliseconds(9'999)));
    EXPECT_EQ(payload.version, 1);
    EXPECT_EQ(payload.capturedAt, 9'999);
    ASSERT_EQ(payload.sessions.size(), 2u);
    EXPECT_EQ(payload.sessions[0],
              (qevkit::TeamLiveSessionPresence{"a", "p", "main", "codex", 5'500, "assistant", 4, false, true}));
    EXPECT_EQ(payload.sessions[1].filesTouched, 0);
    EXPECT_EQ(payload.sessions[1].dirtyMeasured, false);
    EXPECT_EQ(payload.toJson().find("/home"), std::string::npos);
}

// An admin, written "Admin", may neither share the key nor create a sibling group. Both calls
// return with no request, no note, no problem and no busy action.
TEST(TeamBoardService, RoleGatesSendNothing) {
    BoardServiceFixture f;
    f.enrol("me", "Admin");
    f.cloud.team.addDevice("mate", "member");
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    f.run([&](auto done) { f.service->shareTeamKey({}, done); });
    f.run([&](auto done) { f.service->createTeamSiblingGroup("Group", done); });
    EXPECT_EQ(f.cloud.hits("/v1/keys/rotate") + f.cloud.hits("/v1/org/teams"), 0);
    EXPECT_EQ(f.board().note, std::nullopt);
    EXPECT_EQ(f.board().problem, std::nullopt);
    EXPECT_TRUE(f.board().busy.empty());

    // An admin mints invites: a use count under one asks for one.
    f.run([&](auto done) { f.service->mintTeamInvite("member", 0, done); });
    // A use count of 0 is raised to 1, so the invite is consumed on first use.
    EXPECT_EQ(f.board().note, "Invite minted for role member. It is consumed on first use.");
    ASSERT_TRUE(f.board().lastInvite);
    EXPECT_EQ(f.board().lastInvite->maxUses, 1);

    // Revoking this computer does nothing; revoking another says an owner
    // must share.
    f.run([&](auto done) { f.service->revokeTeamDevice("me", done); });
    EXPECT_EQ(f.cloud.hits("/v1/devices/me/revoke"), 0);
    f.run([&](auto done) { f.service->revokeTeamDevice("mate", done); });
    EXPECT_EQ(f.cloud.hits("/v1/devices/mate/revoke"), 1);
    EXPECT_NE(f.board().note->find("An owner must share"), std::string::npos);
    EXPECT_FALSE(f.board().keyShareSuggested);
    EXPECT_EQ(f.board().revokedDeviceCount(), 1);
}

// An owner's revoke of "lost" suggests a fresh key share. Only "fresh" then awaits fingerprint
// confirmation, since this computer is not listed and "lost" is revoked.
TEST(TeamBoardService, AnOwnerRevokesThenSharesToTheTickedDevices) {
    BoardServiceFixture f;
    f.enrol("me", "owner");
    auto& fresh = f.cloud.team.addDevice("fresh", "member");
    f.cloud.team.addDevice("lost", "member");
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    f.run([&](auto done) { f.service->revokeTeamDevice("lost", done); });
    EXPECT_TRUE(f.board().keyShareSuggested);
    EXPECT_NE(f.board().note->find("Share a fresh team key now"), std::string::npos);

    const auto candidates = f.board().keyConfirmationCandidates(0);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].id(), "fresh");
    // The key is shared with "fresh" at its confirmed fingerprint. The recipients are this
    // computer and "fresh", and the epoch moves from 1 to 2.
    f.run([&](auto done) { f.service->shareTeamKey({{"fresh", candidates[0].device.fingerprint}}, done); });
    ASSERT_TRUE(f.board().lastKeyShare) << f.board().problem.value_or("");
    EXPECT_EQ(f.board().lastKeyShare->recipients, 2);
    EXPECT_FALSE(f.board().keyShareSuggested);
    EXPECT_EQ(f.board().note, "Team key wrapped to 2 enrolled devices at epoch 2. Revoked devices were skipped.");
    EXPECT_FALSE(f.board().localKeyEpochs.empty());
    // After the share, no device awaits confirmation.
    EXPECT_TRUE(f.board().keyConfirmationCandidates(0).empty());
    (void)fresh;
}

// A second vault entry for the same device is saved under another team id as a member. The active
// team stays "team" until the switch.
TEST(TeamBoardService, ASwitchResetsTheListsAndAsksForABylawPull) {
    BoardServiceFixture f;
    auto& me = f.enrol("me", "owner");
    auto other = f.cloud.team.credentialsOf(me);
    other.teamId = "second-team-id";
    other.role = "member";
    {
        // The vault lock is held around saveUnlocked.
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        ASSERT_TRUE(qevkit::TeamDeviceVault::saveUnlocked(other, f.calls()));
    }
    ASSERT_TRUE(qevkit::TeamDeviceVault::setActive(f.cloud.endpoint(), "team", f.calls()));
    // The stream is held open for 800 ms, so it is still running when the switch happens.
    f.cloud.streamHoldMs = 800;
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    f.run([&](auto done) { f.service->mintTeamInvite("member", 2, done); });
    ASSERT_EQ(f.board().vaultTeams.size(), 2u);
    f.service->startTeamPresenceStream();
    ASSERT_TRUE(f.board().streamingPresence);

    // The switch stops the stream and resets the roster, presence, organisation, load states and
    // last invite. It adopts the new team's id and role, and shows the first eight characters as
    // the short id.
    f.run([&](auto done) { f.service->switchActiveTeam("second-team-id", done); });
    EXPECT_FALSE(f.board().streamingPresence);
    EXPECT_FALSE(f.service->presenceStreamRunning());
    EXPECT_TRUE(f.board().roster.empty());
    EXPECT_TRUE(f.board().presence.empty());
    EXPECT_EQ(f.board().org, std::nullopt);
    EXPECT_EQ(f.board().devicesState, LoadState::idle());
    EXPECT_EQ(f.board().orgState, LoadState::idle());
    EXPECT_EQ(f.board().lastInvite, std::nullopt);
    EXPECT_EQ(f.board().teamId, "second-team-id");
    EXPECT_EQ(f.board().role, "member");
    EXPECT_EQ(f.state.activeVaultTeamShort(), "second-t");
    EXPECT_TRUE(f.state.needsBylawRepullAfterTeamSwitch());
    EXPECT_EQ(f.board().note,
              "Switched to team second-t… — re-pull the bylaw so the law your agents load matches this team.");

    // A switch to the team already active still resets and raises the flag.
    f.state.setNeedsBylawRepullAfterTeamSwitch(false);
    f.run([&](auto done) { f.service->switchActiveTeam("second-team-id", done); });
    EXPECT_TRUE(f.state.needsBylawRepullAfterTeamSwitch());
}

// Two starts in a row open one stream, which ends by itself after the 400 ms hold. The presence
// published earlier comes back through it.
TEST(TeamBoardService, OneStreamAtATimeAndARestartIsNotDisturbed) {
    BoardServiceFixture f;
    f.enrol("me", "owner");
    f.run([&](auto done) { f.service->ensureTeamBoardLoaded(done); });
    f.run([&](auto done) { f.service->publishTeamPresence(done); });
    f.cloud.streamHoldMs = 400;
    f.service->startTeamPresenceStream();
    f.service->startTeamPresenceStream();
    EXPECT_TRUE(f.board().streamingPresence);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.board().streamingPresence; }));
    EXPECT_EQ(f.cloud.hits("/v1/presence/stream"), 1);
    EXPECT_FALSE(f.service->presenceStreamRunning());
    EXPECT_EQ(f.board().presence.size(), 1u);

    // Stopped and at once started again: the old run's end leaves the new
    // one in place.
    f.service->startTeamPresenceStream();
    f.service->stopTeamPresenceStream();
    EXPECT_FALSE(f.board().streamingPresence);
    f.service->startTeamPresenceStream();
    // The stopped run reaches the cloud only if its thread began before the
    // stop; the new one always does.
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.cloud.hits("/v1/presence/stream") >= 2; }));
    EXPECT_TRUE(f.board().streamingPresence);
    EXPECT_TRUE(f.service->presenceStreamRunning());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.board().streamingPresence; }));

    // A refused stream ends with a note, the credential untouched.
    f.cloud.refuse("/v1/presence/stream", 401);
    f.service->startTeamPresenceStream();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.board().streamingPresence; }));
    EXPECT_EQ(f.board().note, kServiceHiccup);
    EXPECT_FALSE(f.board().credentialRejected);
}

}  // namespace
