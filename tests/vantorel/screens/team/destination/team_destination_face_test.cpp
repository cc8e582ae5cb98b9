#include <gtest/gtest.h>

#include "vantorel/screens/team/destination/team_destination_face.h"

namespace {

using qevkit::TeamPane;
using vantorel::TeamLensContent;
using vantorel::TeamReadingAction;
using vantorel::TeamReadingTone;

TEST(TeamDestinationFace, LensContentByLensAndEnrolment) {
    struct Row {
        TeamPane pane;
        TeamLensContent enrolled;
        TeamLensContent notEnrolled;
    };
    for (const Row& row : {Row{TeamPane::thisMac, TeamLensContent::thisComputer, TeamLensContent::unenrolled},
                           Row{TeamPane::devices, TeamLensContent::devices, TeamLensContent::unenrolled},
                           Row{TeamPane::org, TeamLensContent::org, TeamLensContent::unenrolled},
                           Row{TeamPane::accountsSpend, TeamLensContent::accountsSpend, TeamLensContent::accountsSpend},
                           Row{TeamPane::crew, TeamLensContent::crew, TeamLensContent::crew}}) {
        EXPECT_EQ(vantorel::teamLensContent(row.pane, true), row.enrolled);
        EXPECT_EQ(vantorel::teamLensContent(row.pane, false), row.notEnrolled);
    }
}

TEST(TeamDestinationFace, TheCloudReadingFirstRowThatHolds) {
    struct Row {
        const char* name;
        std::function<void(qevkit::TeamBoardState&)> edit;
        std::string sentence;
        TeamReadingTone tone;
        std::optional<TeamReadingAction> action;
    };
    const std::string keyring =
        "The keyring did not let Vantorel read this computer's team enrolment (status 5), so nothing was changed on "
        "this computer.";
    const std::vector<Row> rows{
        {"unreadable over rejected and a problem",
         [](auto& b) {
             b.vaultUnreadable = 5;
             b.credentialRejected = true;
             b.problem = "boom";
         },
         keyring, TeamReadingTone::attention, std::nullopt},
        {"rejected", [](auto& b) { b.credentialRejected = true; },
         "This device credential was rejected. Paste a new one-use invite to reconnect — nothing on this computer has "
         "been deleted.",
         TeamReadingTone::blocked, TeamReadingAction::openSettings},
        {"problem", [](auto& b) { b.problem = "  Upload failed\n"; }, "  Upload failed\n", TeamReadingTone::attention,
         TeamReadingAction::dismissProblem},
        {"blank problem", [](auto& b) { b.problem = "   "; }, "This computer is enrolled with a team.",
         TeamReadingTone::observed, std::nullopt},
        {"not enrolled",
         [](auto& b) {
             b.enrolled = false;
             b.problem = " \n ";
         },
         "This computer is not enrolled with a team. Findings, the bylaw and the archive still work on their own.",
         TeamReadingTone::unverified, std::nullopt},
    };
    for (const Row& row : rows) {
        qevkit::TeamBoardState board;
        board.enrolled = true;
        row.edit(board);
        const vantorel::TeamReading reading = vantorel::teamCloudReading(board);
        if (row.tone == TeamReadingTone::attention && !row.action)
            EXPECT_EQ(reading.sentence.rfind(row.sentence, 0), 0u) << row.name << ": " << reading.sentence;
        else
            EXPECT_EQ(reading.sentence, row.sentence) << row.name;
        EXPECT_EQ(reading.tone, row.tone) << row.name;
        EXPECT_EQ(reading.action, row.action) << row.name;
        EXPECT_EQ(reading.asOf, std::nullopt);
    }
    qevkit::TeamBoardState board;
    board.problem = "token ghp_abcdefghijklmnopqrstuvwxyz0123456789 leaked";
    EXPECT_EQ(vantorel::teamCloudReading(board).sentence.find("ghp_abcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
}

TEST(TeamDestinationFace, StateLineAndReceipt) {
    struct Row {
        const char* name;
        std::function<void(qevkit::TeamBoardState&)> edit;
        std::string line;
    };
    const std::vector<Row> rows{
        {"short team, empty role, no host",
         [](auto& b) {
             b.enrolled = true;
             b.teamId = "abcde";
             b.role = " \n";
         },
         "Team abcde… · not recorded · no cloud address"},
        {"long team",
         [](auto& b) {
             b.enrolled = true;
             b.teamId = "0123456789abcdef";
             b.role = " admin ";
             b.endpoint = "https://team.example.test/api";
         },
         "Team 01234567… · admin · team.example.test"},
        {"not enrolled", [](auto& b) { b.endpoint = "https://team.example.test"; },
         "Not enrolled with a team · this computer points at team.example.test"},
        {"unreadable", [](auto& b) { b.vaultUnreadable = -25293; },
         "Enrolment could not be read (status -25293) — nothing was changed"},
    };
    for (const Row& row : rows) {
        qevkit::TeamBoardState board;
        row.edit(board);
        EXPECT_EQ(vantorel::teamCloudStateLine(board), row.line) << row.name;
    }
    qevkit::TeamBoardState board;
    EXPECT_EQ(vantorel::teamReceipt(board), std::nullopt);
    board.note = " \n\t";
    EXPECT_EQ(vantorel::teamReceipt(board), std::nullopt);
    board.note = "Invite minted.";
    EXPECT_EQ(vantorel::teamReceipt(board), "Invite minted.");
}

}  // namespace
