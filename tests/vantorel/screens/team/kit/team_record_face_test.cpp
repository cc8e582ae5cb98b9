/*
 * Checks the pure face functions that turn team state into the text, actions and lists the team
 * screen shows, each as a table of inputs and expected outputs. Subtitles and primary actions
 * depend on the lens, the enrolment and an optional vault status. Titles and roles are formatted
 * from raw values, and the lens faces come in a fixed order. A small roster builder feeds
 * teamShareCandidates, whose result flows through teamConfirmationRequest, teamConfirmationFace,
 * tickedDevices and teamKeyConfirmations, so the key-share path is checked from board state to
 * confirmed pairs.
 */
#include <gtest/gtest.h>

#include "vantorel/screens/team/kit/team_guarded_confirmation.h"
#include "vantorel/screens/team/kit/team_lens_face.h"
#include "vantorel/screens/team/kit/team_record_face.h"

namespace {

using qevkit::TeamPane;
using vantorel::TeamPrimaryAction;
namespace Face = vantorel::TeamRecordFace;

// The spend and crew subtitles ignore enrolment. The other lenses switch between two sentences
// depending on it.
TEST(TeamRecordFaceTable, SubtitleFollowsTheLensAndForCloudLensesTheEnrolment) {
    const std::string spend =
        "Your coding-agent accounts, read from CodexBar on this computer. Nothing here is sent anywhere.";
    const std::string crew = "The people, devices and seats that answer for what this computer records.";
    const std::string enrolled = "The devices, keys and groups of the team this computer is enrolled in.";
    const std::string notEnrolled = "The devices, keys and groups this computer would reach once it is enrolled.";
    struct Row {
        TeamPane pane;
        bool enrolled;
        std::string text;
    };
    for (const Row& row : {Row{TeamPane::accountsSpend, true, spend}, Row{TeamPane::accountsSpend, false, spend},
                           Row{TeamPane::crew, true, crew}, Row{TeamPane::crew, false, crew},
                           Row{TeamPane::thisMac, true, enrolled}, Row{TeamPane::devices, false, notEnrolled},
                           Row{TeamPane::org, true, enrolled}, Row{TeamPane::org, false, notEnrolled}})
        EXPECT_EQ(Face::subtitle(row.pane, row.enrolled), row.text) << qevkit::TeamPanes::raw(row.pane);
}

// The spend lens always refreshes spend. For the other lenses, an unenrolled computer is offered
// enrolment only while no vault status is present. Any status, as in the -25308 row, turns the
// action into a team refresh.
TEST(TeamRecordFaceTable, PrimaryActionNeverOffersEnrolmentOverAnUnreadableVault) {
    struct Row {
        TeamPane pane;
        bool enrolled;
        std::optional<std::int32_t> vault;
        TeamPrimaryAction primary;
    };
    const Row rows[] = {
        {TeamPane::accountsSpend, false, std::nullopt, TeamPrimaryAction::refreshSpend},
        {TeamPane::accountsSpend, false, -25308, TeamPrimaryAction::refreshSpend},
        {TeamPane::accountsSpend, true, std::nullopt, TeamPrimaryAction::refreshSpend},
        {TeamPane::devices, false, std::nullopt, TeamPrimaryAction::enrol},
        {TeamPane::devices, false, -25308, TeamPrimaryAction::refreshTeam},
        {TeamPane::thisMac, true, std::nullopt, TeamPrimaryAction::refreshTeam},
        {TeamPane::org, true, 5, TeamPrimaryAction::refreshTeam},
        {TeamPane::crew, false, std::nullopt, TeamPrimaryAction::enrol},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Face::primary(row.pane, row.enrolled, row.vault), row.primary)
            << qevkit::TeamPanes::raw(row.pane) << " enrolled " << row.enrolled;
}

TEST(TeamRecordFaceTable, UnenrolledTitleAndRole) {
    EXPECT_EQ(Face::unenrolledTitle(std::nullopt), "Not enrolled with a team");
    // Any status counts as an unreadable enrolment, zero included, and it is printed as given.
    EXPECT_EQ(Face::unenrolledTitle(-25308), "Enrolment could not be read (status -25308) — nothing was changed");
    EXPECT_EQ(Face::unenrolledTitle(0), "Enrolment could not be read (status 0) — nothing was changed");
    // Roles are trimmed of whitespace, including the no-break space and the line separator. When
    // nothing is left, the role reads as not recorded.
    EXPECT_EQ(Face::role("  \n "), "not recorded");
    EXPECT_EQ(Face::role(""), "not recorded");
    EXPECT_EQ(Face::role("  Owner\n"), "Owner");
    EXPECT_EQ(Face::role("\u00A0admin\u2028"), "admin");
}

// Each lens's object name, title and hue is fixed by its position, and spokenTeamLens gives the
// same title as the face.
TEST(TeamRecordFaceTable, LensFacesInTheirFixedOrder) {
    const std::vector<vantorel::TeamLensFace> faces = vantorel::teamLensFaces();
    ASSERT_EQ(faces.size(), 5u);
    const char* names[] = {"team-lens-thisMac", "team-lens-devices", "team-lens-org", "team-lens-accountsSpend",
                           "team-lens-crew"};
    const char* titles[] = {"This computer", "Devices", "Organisation", "Accounts & Spend", "Crew"};
    const qevkit::IconHue hues[] = {qevkit::IconHue::sky, qevkit::IconHue::sky, qevkit::IconHue::magenta,
                                    qevkit::IconHue::magenta, qevkit::IconHue::cyan};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i].objectName, names[i]);
        EXPECT_EQ(faces[i].title, titles[i]);
        EXPECT_EQ(faces[i].hue, hues[i]);
        EXPECT_EQ(vantorel::spokenTeamLens(faces[i].pane), titles[i]);
    }
    EXPECT_EQ(faces[0].symbol, "person.crop.circle.fill");
    EXPECT_EQ(faces[3].symbol, "gauge.with.needle");
}

// Builds a roster entry with a member role and a last-seen time of 1000. revokedAt, when given,
// marks the device as revoked.
qevkit::TeamDevicePresence teamFaceDevice(std::string id, std::string name, std::string fingerprint,
                                          std::optional<std::int64_t> revokedAt = std::nullopt) {
    qevkit::TeamDevicePresence device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.role = "member";
    device.fingerprint = std::move(fingerprint);
    device.lastSeenAt = 1'000;
    device.revokedAt = revokedAt;
    return device;
}

// Of the five roster devices, three drop out: this computer, the one confirmed with a matching
// fingerprint, and the one revoked at 500. The new device and the one whose confirmed fingerprint
// differs remain, in roster order.
TEST(TeamRecordFaceTable, KeyShareListsOnlyUnconfirmedAndChangedDevices) {
    qevkit::TeamBoardState board;
    board.enrolled = true;
    board.role = "owner";
    board.deviceId = "dev-this-000";
    board.deviceFingerprint = "aaaa aaaa aaaa aaaa aaaa";
    board.roster = {teamFaceDevice("dev-this-000", "This one", "aaaa aaaa aaaa aaaa aaaa"),
                    teamFaceDevice("dev-conf-001", "Confirmed", "bbbb bbbb bbbb bbbb bbbb"),
                    teamFaceDevice("dev-new--002", "New one", "cccc cccc cccc cccc cccc"),
                    teamFaceDevice("dev-chg--003", "Changed", "dddd dddd dddd dddd dddd"),
                    teamFaceDevice("dev-gone-004", "Revoked", "eeee eeee eeee eeee eeee", 500)};
    board.confirmedDevices = std::map<std::string, std::string>{{"dev-conf-001", "bbbb bbbb bbbb bbbb bbbb"},
                                                                {"dev-chg--003", "0000 0000 0000 0000 0000"}};
    const std::vector<vantorel::TeamShareCandidate> candidates = vantorel::teamShareCandidates(board, 2'000);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0],
              (vantorel::TeamShareCandidate{"dev-new--002", "New one", "cccc cccc cccc cccc cccc", false}));
    EXPECT_EQ(candidates[1].deviceId, "dev-chg--003");
    // The changed device is flagged keyChanged, and the new one is not.
    EXPECT_TRUE(candidates[1].keyChanged);

    const vantorel::TeamConfirmationRequest share =
        vantorel::teamConfirmationRequest(qevkit::TeamGuardedAction::shareKey, std::nullopt, candidates);
    EXPECT_TRUE(share.listsDevices);
    EXPECT_FALSE(share.destructive);
    EXPECT_EQ(share.title, "Share the team key with enrolled devices?");
    EXPECT_EQ(share.verb, "Share key");
    const vantorel::TeamConfirmationFace face = vantorel::teamConfirmationFace(share);
    // Even with both devices ticked, tickedDevices keeps only the new one, so the device whose key
    // changed does not come through.
    EXPECT_EQ(vantorel::tickedDevices(face, {"dev-new--002", "dev-chg--003"}),
              std::vector<std::string>{"dev-new--002"});

    // Each kept id is paired with its candidate's fingerprint. The unknown id stranger is dropped,
    // and so is the changed device.
    EXPECT_EQ(vantorel::teamKeyConfirmations(candidates, {"dev-new--002", "dev-chg--003", "stranger"}),
              (std::vector<qevkit::TeamKeyConfirmation>{{"dev-new--002", "cccc cccc cccc cccc cccc"}}));

    // Unread confirmations list nothing rather than guess.
    board.confirmedDevices.reset();
    EXPECT_TRUE(vantorel::teamShareCandidates(board, 2'000).empty());

    const vantorel::TeamConfirmationRequest revoke =
        vantorel::teamConfirmationRequest(qevkit::TeamGuardedAction::revokeDevice, "Device: Lab box", candidates);
    EXPECT_TRUE(revoke.destructive);
    EXPECT_FALSE(revoke.listsDevices);
    EXPECT_TRUE(revoke.candidates.empty());
    EXPECT_EQ(revoke.verb, "Revoke device");
    // Publishing presence is not destructive.
    EXPECT_FALSE(
        vantorel::teamConfirmationRequest(qevkit::TeamGuardedAction::publishPresence, std::nullopt).destructive);
}

}  // namespace
