#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/thiscomputer/team_this_computer_face.h"

namespace {

using qevkit::TeamBoardState;
using qevkit::Theme;
using Status = qevkit::TeamCloudProbeResult::Status;
using vantorel::TeamReachabilityReading;

constexpr std::int64_t kThisComputerNow = 1'800'000'000'000;
const std::string kNothingSent =
    "Nothing is sent until you press Check cloud. Reachable or not is only ever shown after a probe answered.";

TEST(TeamReachabilityReadingTable, OnlyAnAnsweredProbeSaysReachableOrNot) {
    const auto probe = [](Status status) {
        return qevkit::TeamCloudProbeResult{status, "detail of " + std::to_string(int(status)), {}, {}, {}};
    };
    struct Case {
        std::optional<qevkit::TeamCloudProbeResult> probe;
        TeamReachabilityReading reading;
    };
    for (const Case& c : {
             Case{std::nullopt, {"not checked yet", qevkit::StateColor::unverified, true, kNothingSent}},
             Case{probe(Status::idle), {"not checked yet", qevkit::StateColor::unverified, true, kNothingSent}},
             Case{probe(Status::checking), {"not checked yet", qevkit::StateColor::unverified, true, kNothingSent}},
             Case{probe(Status::ready), {"reachable", Theme::signal, false, "detail of 2"}},
             Case{probe(Status::unavailable), {"unreachable", Theme::beacon, false, "detail of 3"}},
         })
        EXPECT_EQ(TeamReachabilityReading::resolve(c.probe), c.reading);
}

TEST(TeamThisComputerFaceTable, TheEnrolmentGridWithThisComputersFingerprint) {
    TeamBoardState board;
    board.enrolled = true;
    board.teamId = "abc";
    board.role = "  admin ";
    board.deviceId = "device-0123456789";
    board.endpoint = "https://user:secret@team.example.org/";
    board.deviceFingerprint = "1a2b 3c4d 5e6f 7a8b 9c0d";
    auto face = vantorel::teamThisComputerFace(board, false, kThisComputerNow);
    ASSERT_EQ(face.grid.size(), 6u);
    const std::vector<vantorel::TeamGridRow> expected = {
        {"Team", "abc\u2026"},
        {"Role", "admin"},
        {"Device", "device-0\u2026"},
        {"Member", "\u2026"},
        {"Cloud", "an address that could not be read"},
        {"Fingerprint", "1a2b 3c4d 5e6f 7a8b 9c0d"},
    };
    EXPECT_EQ(face.grid, expected);
    EXPECT_EQ(face.identityOverline, "This computer's enrolment");
    EXPECT_EQ(face.heartbeatTitle, "Report this computer active");
    EXPECT_FALSE(face.lastHeartbeat);

    board.busy = {"heartbeat"};
    board.lastHeartbeat = qevkit::TeamPresenceHeartbeat{"device", kThisComputerNow - 90'000};
    face = vantorel::teamThisComputerFace(board, false, kThisComputerNow);
    EXPECT_EQ(face.heartbeatTitle, "Reporting\u2026");
    EXPECT_FALSE(face.heartbeatEnabled);
    EXPECT_EQ(face.lastHeartbeat, "last seen 1m ago");
}

TEST(TeamThisComputerFaceTable, VaultRowsSwitchOnlyToTeamsNotActive) {
    struct Case {
        std::vector<qevkit::TeamVaultEntry> teams;
        bool hint;
    };
    for (const Case& c : {Case{{}, true}, Case{{{"team-one-id", "owner", true}}, true},
                          Case{{{"team-one-id", "owner", true}, {"t2", "Member", false}}, false}}) {
        TeamBoardState board;
        board.vaultTeams = c.teams;
        const auto face = vantorel::teamThisComputerFace(board, false, kThisComputerNow);
        EXPECT_EQ(face.oneTeamHint.has_value(), c.hint);
        ASSERT_EQ(face.vaultRows.size(), c.teams.size());
        for (const auto& row : face.vaultRows) EXPECT_EQ(row.switchTitle.has_value(), !row.active);
    }
    TeamBoardState board;
    board.vaultTeams = {{"team-one-id", "owner", true}, {"t2", "Member", false}};
    auto face = vantorel::teamThisComputerFace(board, false, kThisComputerNow);
    EXPECT_EQ(face.vaultRows[0].marker, "largecircle.fill.circle");
    EXPECT_EQ(face.vaultRows[0].accessibleName, "Team team-one, role owner, active");
    EXPECT_EQ(face.vaultRows[1].marker, "circle");
    EXPECT_EQ(face.vaultRows[1].switchName, "team-switch-t2");
    EXPECT_EQ(face.vaultRows[1].switchTitle, "Act as this team");
    EXPECT_EQ(face.vaultRows[1].accessibleName, "Team t2, role Member");
    EXPECT_FALSE(face.bylawNote);
    face = vantorel::teamThisComputerFace(board, true, kThisComputerNow);
    EXPECT_EQ(face.bylawNote, "The composed law on this computer still belongs to the previous team.");
    EXPECT_EQ(face.openBylawTitle, "Open Bylaw");
}

TEST(TeamThisComputerFaceTable, TheKeyCardByRoleKeysAndTheLastShare) {
    struct Case {
        std::string role;
        bool shares;
    };
    for (const Case& c : {Case{"owner", true}, Case{"OWNER", true}, Case{"Owner", true}, Case{" owner", false},
                          Case{"admin", false}, Case{"", false}}) {
        TeamBoardState board;
        board.role = c.role;
        const auto face = vantorel::teamThisComputerFace(board, false, kThisComputerNow);
        EXPECT_EQ(face.ownerShares, c.shares) << c.role;
        // No key here: the slashed key in amber, the share still offered.
        EXPECT_EQ(face.keySymbol, "key.slash");
        EXPECT_EQ(face.keyTone, Theme::beacon);
        EXPECT_EQ(face.keySummary, "no team key on this computer yet");
    }
    TeamBoardState board;
    board.role = "owner";
    board.localKeyEpochs = {1, 3};
    board.busy = {"shareKey"};
    board.lastKeyShare = qevkit::TeamKeyDistributionResult{3, 1, {}, {}};
    board.probing = true;
    board.probe = qevkit::TeamCloudProbeResult{Status::ready, "ready · 12 ms", {}, {}, {}};
    const auto face = vantorel::teamThisComputerFace(board, false, kThisComputerNow);
    EXPECT_EQ(face.keySymbol, "key.fill");
    EXPECT_EQ(face.keySummary, "epoch 3 \u00b7 2 held");
    EXPECT_EQ(face.shareTitle, "Sharing\u2026");
    EXPECT_FALSE(face.shareEnabled);
    EXPECT_EQ(face.lastShare, "last: 1 devices at epoch 3");
    // A check under way keeps the earlier answer's word.
    EXPECT_EQ(face.checkTitle, "Checking\u2026");
    EXPECT_FALSE(face.checkEnabled);
    EXPECT_EQ(face.reading.word, "reachable");
}

}  // namespace
