#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTest>
#include <functional>
#include <vector>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/unenrolled/team_unenrolled_pane.h"

namespace {

using Status = qevkit::TeamCloudProbeResult::Status;

qevkit::TeamCloudProbeResult unenrolledProbe(Status status) {
    qevkit::TeamCloudProbeResult probe;
    probe.status = status;
    probe.detail = status == Status::ready ? "ready · 42 ms" : "no answer";
    return probe;
}

TEST(TeamUnenrolledFaceTable, TitleCheckAndBadgeByBoard) {
    qevkit::TeamBoardState board;
    vantorel::TeamUnenrolledFace face = vantorel::teamUnenrolledFace(board);
    EXPECT_EQ(face.title, "Not enrolled with a team");
    EXPECT_EQ(face.factsOverline, "This computer, right now");
    EXPECT_EQ(face.checkTitle, "Check cloud");
    EXPECT_TRUE(face.checkEnabled);
    EXPECT_FALSE(face.badge);
    EXPECT_EQ(face.facts.size(), 3u);
    EXPECT_EQ(face.capabilities.size(), 5u);

    board.probing = true;
    face = vantorel::teamUnenrolledFace(board);
    EXPECT_EQ(face.checkTitle, "Checking…");
    EXPECT_FALSE(face.checkEnabled);

    struct Row {
        Status status;
        std::string badge;
    };
    for (const Row& row : {Row{Status::ready, "reachable"}, Row{Status::unavailable, "unreachable"},
                           Row{Status::idle, "unreachable"}, Row{Status::checking, "unreachable"}}) {
        board.probing = false;
        board.probe = unenrolledProbe(row.status);
        face = vantorel::teamUnenrolledFace(board);
        EXPECT_EQ(face.badge, row.badge);
        EXPECT_EQ(face.reachable, row.status == Status::ready);
    }
    board.vaultUnreadable = -25293;
    EXPECT_EQ(vantorel::teamUnenrolledFace(board).title,
              "Enrolment could not be read (status -25293) — nothing was changed");
}

TEST(TeamUnenrolledPaneWidget, CheckCloudRunsTheProbeAndFollowsTheBoard) {
    qevkit::TeamBoardState board;
    int checks = 0;
    vantorel::TeamUnenrolledPane pane(board, [&] { ++checks; });
    EXPECT_FALSE(pane.findChild<QWidget*>("team-reachability"));
    QTest::mouseClick(pane.checkButton(), Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    board.probing = true;
    pane.setBoard(board);
    EXPECT_FALSE(pane.checkButton()->isEnabled());
    QTest::mouseClick(pane.checkButton(), Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    board.probing = false;
    board.probe = unenrolledProbe(Status::ready);
    pane.setBoard(board);
    QCoreApplication::processEvents();
    auto* badge = pane.findChild<qevkitui::Badge*>("team-reachability");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "reachable");
    EXPECT_TRUE(pane.findChild<QWidget*>("team-unenrolled-facts"));
    EXPECT_TRUE(pane.findChild<QWidget*>("team-unenrolled-capabilities"));
}

void showUnenrolled(vantorel::TeamUnenrolledPane& pane) {
    pane.resize(760, 760);
    pane.show();
}

QImage unenrolledPicture(vantorel::TeamUnenrolledPane& pane) {
    QCoreApplication::processEvents();
    return pane.grab().toImage();
}

// What the route meets each time it comes on screen unenrolled: the keyring
// read, then a check and its answer. Each step shows what a pane made from
// that board shows, and keeps the cards that are already on screen.
TEST(TeamUnenrolledPaneWidget, AReadAndACheckChangeThePaneInPlace) {
    qevkit::TeamBoardState board;
    vantorel::TeamUnenrolledPane pane(board, {});
    showUnenrolled(pane);
    const QPointer<QWidget> facts = pane.findChild<QWidget*>("team-unenrolled-facts");
    ASSERT_TRUE(facts);
    const auto read = [](qevkit::TeamBoardState& b) {
        b.endpoint = "https://team.example.org";
        b.vaultUnreadable = -25291;
    };
    const auto checking = [](qevkit::TeamBoardState& b) { b.probing = true; };
    const auto answered = [](qevkit::TeamBoardState& b) {
        b.probing = false;
        b.probe = unenrolledProbe(Status::unavailable);
    };
    const auto readAgain = [](qevkit::TeamBoardState& b) { b.vaultUnreadable.reset(); };
    for (const auto& step :
         std::vector<std::function<void(qevkit::TeamBoardState&)>>{read, checking, answered, readAgain}) {
        step(board);
        pane.setBoard(board);
        EXPECT_EQ(pane.findChild<QWidget*>("team-unenrolled-facts"), facts.data());
        vantorel::TeamUnenrolledPane fresh(board, {});
        showUnenrolled(fresh);
        EXPECT_EQ(unenrolledPicture(pane), unenrolledPicture(fresh));
        EXPECT_EQ(pane.checkButton()->text(), fresh.checkButton()->text());
    }
    // An answer that adds a fact makes the cards anew.
    board.probe->posture = "client-encrypted";
    pane.setBoard(board);
    QCoreApplication::processEvents();
    EXPECT_NE(pane.findChild<QWidget*>("team-unenrolled-facts"), facts.data());
    EXPECT_TRUE(pane.findChild<QWidget*>("team-unenrolled-fact-Server posture"));
}

class TeamUnenrolledRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamUnenrolledRender, ThePaneWithAProbe) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    qevkit::TeamBoardState board;
    board.endpoint = "https://team.example.org";
    board.probe = unenrolledProbe(Status::unavailable);
    board.probe->posture = "client-encrypted";
    vantorel::TeamUnenrolledPane pane(board, {});
    pane.resize(760, 760);
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderAtOwnSize(pane, "team_unenrolled_" + look))).isNull());
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamUnenrolledRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
