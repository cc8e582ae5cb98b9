#include <gtest/gtest.h>

#include "qevkit/team/boardops/team_board_apply.h"
#include "qevkit/team/boardops/team_board_reads.h"
#include "qevkit/team/boardops/team_key_confirmation.h"
#include "qevkit/team/cloud/team_confirmed_devices.h"
#include "qevkit/team/cloud/team_key_vault.h"
#include "support/team/stand_in_team_board_cloud.h"

namespace {

using qevkit::TeamBoardState;
using qevkit::TeamCloudClientError;
namespace Apply = qevkit::TeamBoardApply;
namespace Reads = qevkit::TeamBoardReads;

const std::string kRejectedText =
    "This device credential expired or was revoked. Paste a new one-use invite to reconnect.";
const std::string kHiccupText =
    "Presence auth hiccup (HTTP 401). Retrying without disconnecting — re-enroll only if this persists.";

TeamCloudClientError opsUnauthorized() { return TeamCloudClientError::http(401, "no"); }
TeamCloudClientError opsServerError() { return TeamCloudClientError::http(503, "down"); }

TEST(TeamBoardOps, LoadOutcomes) {
    TeamBoardState board;
    board.enrolled = true;
    // A roster refused with 401 rejects the credential; the lists stay.
    board.roster = {qevkit::TeamDevicePresence{.id = "kept"}};
    Apply::roster(board, {std::unexpected(opsUnauthorized()), std::nullopt});
    EXPECT_TRUE(board.credentialRejected);
    EXPECT_EQ(board.devicesState, qevkit::LoadState::error(kRejectedText));
    EXPECT_EQ(board.roster.size(), 1u);
    // The next good roster clears it.
    Apply::roster(board, {std::vector<qevkit::TeamDevicePresence>{{.id = "a"}, {.id = "b"}},
                          std::map<std::string, std::string>{{"a", "f"}}});
    EXPECT_FALSE(board.credentialRejected);
    EXPECT_TRUE(board.devicesState.isReady());
    EXPECT_EQ(board.roster.size(), 2u);
    EXPECT_EQ(board.confirmedDevices->at("a"), "f");
    // Presence refused with 401 is a passing hiccup, only a note.
    board.presence = {qevkit::TeamRemotePresence{.deviceId = "a"}};
    Apply::presence(board, std::unexpected(opsUnauthorized()));
    EXPECT_EQ(board.note, kHiccupText);
    EXPECT_FALSE(board.credentialRejected);
    EXPECT_TRUE(board.devicesState.isReady());
    EXPECT_EQ(board.presence.size(), 1u);

    // The organisation failing and the enterprise status answering: both
    // written as far as they came, the organisation's message the error.
    qevkit::TeamEnterpriseStatus enterprise;
    enterprise.posture = "zero-knowledge";
    Apply::org(board, {std::unexpected(opsServerError()), enterprise});
    EXPECT_EQ(board.enterprise, enterprise);
    EXPECT_EQ(board.org, std::nullopt);
    EXPECT_EQ(board.orgState, qevkit::LoadState::error(opsServerError().message()));
    // Both failing: the organisation's message wins; a 401 of either rejects.
    Apply::org(board, {std::unexpected(opsServerError()), std::unexpected(opsUnauthorized())});
    EXPECT_EQ(board.orgState, qevkit::LoadState::error(opsServerError().message()));
    EXPECT_FALSE(board.credentialRejected);
    Apply::org(board, {qevkit::TeamOrgSnapshot{}, std::unexpected(opsUnauthorized())});
    EXPECT_EQ(board.orgState, qevkit::LoadState::error(kRejectedText));
    EXPECT_TRUE(board.credentialRejected);
}

TEST(TeamBoardOps, RunnerKeepsOneOfEachActionAndJudgesItsEnd) {
    TeamBoardState board;
    board.problem = "earlier";
    ASSERT_TRUE(qevkit::TeamBoardRunner::begin(board, "heartbeat"));
    EXPECT_EQ(board.problem, std::nullopt);
    board.problem = "meanwhile";
    EXPECT_FALSE(qevkit::TeamBoardRunner::begin(board, "heartbeat"));
    EXPECT_EQ(board.problem, "meanwhile");                         // a refused start writes nothing
    EXPECT_TRUE(qevkit::TeamBoardRunner::begin(board, "invite"));  // another action runs beside it

    qevkit::TeamBoardRunner::end(board, "heartbeat", opsUnauthorized(), qevkit::TeamCloudAuthPolicy::soft);
    EXPECT_EQ(board.problem, kHiccupText);
    EXPECT_FALSE(board.credentialRejected);
    qevkit::TeamBoardRunner::end(board, "invite", opsUnauthorized(), qevkit::TeamCloudAuthPolicy::standard);
    EXPECT_EQ(board.problem, kRejectedText);
    EXPECT_TRUE(board.credentialRejected);
    EXPECT_TRUE(board.busy.empty());
    ASSERT_TRUE(qevkit::TeamBoardRunner::begin(board, "heartbeat"));
    qevkit::TeamBoardRunner::end(board, "heartbeat", std::nullopt, qevkit::TeamCloudAuthPolicy::standard);
    EXPECT_FALSE(board.credentialRejected);
    EXPECT_EQ(board.problem, std::nullopt);
}

TEST(TeamBoardOps, NotesTable) {
    namespace Notes = qevkit::TeamBoardNotes;
    const auto share = [](std::int64_t recipients, std::vector<std::string> unconfirmed = {},
                          std::vector<std::string> changed = {}) {
        return Notes::keyShared({7, recipients, std::move(unconfirmed), std::move(changed)});
    };
    const auto invite = [](std::optional<std::int64_t> uses) {
        return Notes::inviteMinted({"code", "member", uses, std::nullopt});
    };
    const std::pair<std::string, std::string> rows[] = {
        {share(0), "Team key wrapped to 0 enrolled devices at epoch 7. Revoked devices were skipped."},
        {share(1), "Team key wrapped to 1 enrolled device at epoch 7. Revoked devices were skipped."},
        {share(3), "Team key wrapped to 3 enrolled devices at epoch 7. Revoked devices were skipped."},
        {share(2, {"n"}, {"c", "d"}),
         "Team key wrapped to 2 enrolled devices at epoch 7. Revoked devices were skipped. 1 device not confirmed on "
         "this computer was left out. 2 devices whose key changed were left out — compare their fingerprints on "
         "those computers."},
        {Notes::published(0, 4), "Published 0 sessions as one encrypted envelope at epoch 4."},
        {Notes::published(1, 4), "Published 1 session as one encrypted envelope at epoch 4."},
        {Notes::published(3, 4), "Published 3 sessions as one encrypted envelope at epoch 4."},
        {Notes::revoked("0123456789abcdef", true),
         "Device 01234567… revoked. Its credential no longer works. Share a fresh team key now so it cannot read what "
         "is sealed next."},
        {Notes::revoked("abc", false),
         "Device abc… revoked. Its credential no longer works. An owner must share a fresh team key so it cannot "
         "read what is sealed next."},
        {invite(std::nullopt), "Invite minted for role member. It is consumed on first use."},
        {invite(1), "Invite minted for role member. It is consumed on first use."},
        {invite(5),
         "Invite minted for role member. It admits up to 5 devices — treat it as a shared secret until it is spent."},
        {Notes::switchedTo("fedcba9876543210"),
         "Switched to team fedcba98… — re-pull the bylaw so the law your agents load matches this team."},
        {Notes::heartbeat({"d", 1'000'000},
                          std::chrono::system_clock::time_point(std::chrono::milliseconds(1'090'000))),
         "This computer reported active at 1m ago."},
    };
    for (const auto& [got, expected] : rows) EXPECT_EQ(got, expected);
}

struct KeyConfirmationFixture {
    testsupport::StandInTeamBoardCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    qevkit::KeychainPrimitives calls = qevkit::KeychainPrimitives::over(keychain);
    testsupport::StandInTeamCloud::Device* me = nullptr;
    testsupport::StandInTeamCloud::Device* known = nullptr;
    testsupport::StandInTeamCloud::Device* fresh = nullptr;

    KeyConfirmationFixture() {
        cloud.start();
        me = &cloud.team.addDevice("me", "owner");
        known = &cloud.team.addDevice("known", "member");
        fresh = &cloud.team.addDevice("fresh", "member");
        cloud.enrolHere(*me, calls);
        EXPECT_TRUE(qevkit::TeamConfirmedDevices::confirm(cloud.endpoint(), "team",
                                                          {{known->id, known->keys.publicKey}}, calls));
    }
    qevkit::TeamCloudClient client() { return qevkit::TeamCloudClient::over(http, calls); }
    TeamBoardState board() {
        TeamBoardState b;
        Apply::vault(b, Reads::vault(cloud.endpoint(), calls));
        const auto credentials = Reads::activeCredentials(cloud.endpoint(), calls);
        Apply::roster(b, Reads::roster(client(), **credentials));
        return b;
    }
    std::expected<qevkit::TeamKeyDistributionResult, TeamCloudClientError> share(
        const std::vector<qevkit::TeamKeyConfirmation>& ticked) {
        const auto credentials = Reads::activeCredentials(cloud.endpoint(), calls);
        return qevkit::TeamKeyConfirmations::confirmAndShare(client(), **credentials, ticked);
    }
};

TEST(TeamBoardOps, ShareAsksOnlyForNewDevicesAndWrapsToTheTicked) {
    KeyConfirmationFixture f;
    auto board = f.board();
    ASSERT_TRUE(board.enrolled);
    EXPECT_EQ(board.deviceFingerprint, qevkit::TeamBoardReads::fingerprintOfRaw(f.me->keys.publicKey));
    const auto candidates = board.keyConfirmationCandidates(0);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].id(), "fresh");
    EXPECT_EQ(candidates[0].device.fingerprint, qevkit::TeamBoardReads::fingerprintOfRaw(f.fresh->keys.publicKey));
    EXPECT_FALSE(candidates[0].device.fingerprint.empty());

    const auto unticked = f.share({});
    ASSERT_TRUE(unticked) << unticked.error().message();
    EXPECT_EQ(unticked->recipients, 2);
    EXPECT_EQ(unticked->unconfirmed, std::vector<std::string>{"fresh"});

    // A tick with a fingerprint other than the device's key confirms nothing.
    const auto wrongPrint = f.share({{"fresh", "0000 0000 0000 0000 0000"}});
    ASSERT_TRUE(wrongPrint);
    EXPECT_EQ(wrongPrint->recipients, 2);

    const auto ticked = f.share({{"fresh", candidates[0].device.fingerprint}});
    ASSERT_TRUE(ticked) << ticked.error().message();
    EXPECT_EQ(ticked->recipients, 3);
    EXPECT_TRUE(ticked->unconfirmed.empty());
    EXPECT_TRUE(f.board().keyConfirmationCandidates(0).empty());
}

TEST(TeamBoardOps, AChangedKeyIsFlaggedAndNeverARecipient) {
    KeyConfirmationFixture f;
    f.known->keys = *qevkit::TeamCrypto::newKeyPair();  // the service now lists another key
    const auto board = f.board();
    const auto rows = board.rosterRows(0);
    const auto changed = std::ranges::find(rows, std::string("known"), &qevkit::TeamRosterRow::id);
    ASSERT_NE(changed, rows.end());
    EXPECT_EQ(changed->keyTrust, qevkit::TeamDeviceKeyTrust::changed);
    EXPECT_TRUE(board.keyConfirmationCandidates(0).size() == 1u);  // only the new device is offered

    // Even ticked with its new fingerprint, the changed key is not confirmed.
    const auto shared = f.share({{"known", changed->device.fingerprint}});
    ASSERT_TRUE(shared) << shared.error().message();
    EXPECT_EQ(shared->recipients, 1);
    EXPECT_EQ(shared->keyChanged, std::vector<std::string>{"known"});
}

TEST(TeamBoardOps, VaultReadTable) {
    testsupport::StandInTeamBoardCloud cloud;
    auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
    const auto calls = qevkit::KeychainPrimitives::over(keychain);
    TeamBoardState board;
    board.teamId = "stale";
    Apply::vault(board, Reads::vault("http://127.0.0.1:9", calls));
    EXPECT_FALSE(board.enrolled);
    EXPECT_EQ(board.teamId, "");
    EXPECT_TRUE(board.vaultTeams.empty());
    EXPECT_EQ(board.vaultUnreadable, std::nullopt);

    auto& me = cloud.team.addDevice("me", "Admin");
    cloud.enrolHere(me, calls);
    const auto keys = qevkit::TeamKeyVault::Keychain::over(calls);
    for (const std::int64_t epoch : {3, 1, 2})
        ASSERT_TRUE(qevkit::TeamKeyVault::save({cloud.endpoint(), "team", epoch, std::string(32, 'k')}, keys));
    Apply::vault(board, Reads::vault(cloud.endpoint(), calls));
    EXPECT_TRUE(board.enrolled);
    EXPECT_EQ(board.deviceId, "me");
    EXPECT_EQ(board.memberId, "member-me");
    EXPECT_TRUE(board.isOwnerOrAdmin());
    EXPECT_EQ(board.localKeyEpochs, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(board.vaultTeams, (std::vector<qevkit::TeamVaultEntry>{{"team", "Admin", true}}));

    keychain->setUnavailable(true);
    Apply::vault(board, Reads::vault(cloud.endpoint(), calls));
    EXPECT_FALSE(board.enrolled);
    ASSERT_TRUE(board.vaultUnreadable.has_value());
    EXPECT_NE(*board.vaultUnreadable, 0);
    EXPECT_EQ(board.teamId, "");
    EXPECT_TRUE(board.localKeyEpochs.empty());
}

}  // namespace
