// The directive board card over readings built by hand, drawn offscreen and
// found by object name, and the live board over a real bus folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/directives/issuer/directive_issuer.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_clock.h"
#include "support/test_env.h"
#include "support/widget_render.h"
#include "vantorel/screens/directives/directive_board_view.h"
#include "vantorel/screens/directives/live_directive_board.h"
#include "vantorel/screens/directives/stage_track.h"
#include "vantorel/services/pasteboard/system_pasteboard.h"
#include "vantorel/services/workers/worker_pool.h"

namespace {

using namespace qevkit::DirectiveBoard;
using qevkit::DirectiveBoardSnapshot;
using vantorel::DirectiveBoardView;

using testsupport::kNow;
constexpr const char* kHome = "/home/ada";

std::string t(const char* key) { return qevkit::L10n::shared().t(key); }

// Every row shares kind, title and lane, but its body carries its own severity and ends with its
// own id, so the clipboard checks can tell which row's directive was copied.
Row row(std::string id, std::string severity, Stage stage) {
    Row r;
    r.id = std::move(id);
    r.kind = "fix";
    r.severity = std::move(severity);
    r.title = "Null dereference when the parser meets an empty header";
    r.lane = "repo-app";
    r.stage = stage;
    r.body = "# QEV directive · " + r.severity + " · app\n\nbody of " + r.id + "\n";
    return r;
}

// Four rows that cover the cards under test: a1 is a panel-down row with a loud note and no file,
// a2 is issued and delivered to nobody with a target, a file and a line, a3 is delivered with a
// file but no line, and a4 is fixed with an answering commit.
Rows sampleRows() {
    Row down = row("vld-00000000000000a1", "UNKNOWN", Stage::issued);
    down.kind = "panel-down";
    down.loud = Loud{Loud::Kind::notReviewing, {}};
    down.issuedAt = kNow - std::chrono::minutes(40);
    Row nobody = row("vld-00000000000000a2", "HIGH", Stage::issued);
    nobody.loud = Loud{Loud::Kind::deliveredToNobody, kNow - std::chrono::minutes(125)};
    nobody.issuedAt = kNow - std::chrono::minutes(125);
    // The test expects this target to read "For session 5f3c9a1e… in ~/src/app", so the card cuts
    // the session id and writes the folder under kHome with a tilde.
    nobody.target = qevkit::AutonomousDirective::Target{"5f3c9a1e-77aa-4e2b", "main", "/home/ada/src/app"};
    // The file name holds markup on purpose, so the tooltip check can see whether the card escapes
    // it.
    nobody.file = "<b>src/parser.c</b>";
    nobody.line = 212;
    Row delivered = row("vld-00000000000000a3", "MED", Stage::delivered);
    delivered.issuedAt = kNow - std::chrono::hours(3);
    delivered.target =
        qevkit::AutonomousDirective::Target{"5f3c9a1e-77aa-4e2b", "agent-reviewer-7", "/home/ada/src/app"};
    delivered.file = "docs/setup.md";
    Row fixed = row("vld-00000000000000a4", "HIGH", Stage::fixed);
    fixed.ackCommit = "9c1e2f7";
    return Rows{{down, nobody, delivered, fixed}};
}

// Cards are found by the object name "autonomous-directive-" plus the row id, and this returns
// null when no card has that name.
QWidget* card(DirectiveBoardView& board, const std::string& id) {
    return board.findChild<QWidget*>(QString::fromStdString("autonomous-directive-" + id));
}

// This assumes the widget is a VantorButton, and it gives an empty title when the button's content
// is not a VantorLabel.
QString buttonTitle(QWidget* button) {
    auto* label = qobject_cast<qevkitui::VantorLabel*>(static_cast<qevkitui::VantorButton*>(button)->content());
    return label ? label->title() : QString();
}

// The render fits the widget to its size hint, which knows nothing of
// wrapping: fix the size a column of this width would give it.
void fitHeight(QWidget& board, int width) {
    // The width is fixed and the widget shown before heightForWidth is asked, because the layout
    // must have run at that width first.
    board.setFixedWidth(width);
    board.show();
    QApplication::processEvents();
    board.setFixedHeight(board.heightForWidth(width));
    QApplication::processEvents();
}

// What a tooltip reads as, its markup applied.
std::string plainOf(const QString& tip) {
    // Markup is rendered and plain text is kept as it is, so a tooltip that escapes "<b>" still
    // reads as the literal tags.
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText().toStdString();
}

// Every test runs once in each forced appearance, and TearDown clears the forcing so later tests
// see the default again.
class DirectiveBoardScreen : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    void SetUp() override { qevkitui::ActiveAppearance::shared().setForced(GetParam()); }
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(DirectiveBoardScreen, RowsStagesCopyButtonsAndRender) {
    vantorel::SystemPasteboard pasteboard;
    DirectiveBoardView board(pasteboard, kHome);
    // A snapshot holds the reading, the director's outcome and the current time; with no outcome
    // the refused banner stays hidden.
    board.show({sampleRows(), std::nullopt, kNow});
    fitHeight(board, 620);
    // The base show is named outright because the view's own show takes a snapshot and hides
    // QWidget::show.
    board.QWidget::show();
    QApplication::processEvents();

    EXPECT_EQ(board.objectName(), "autonomous-directive-board");
    EXPECT_TRUE(board.findChild<QWidget*>("autonomous-directive-refused")->isHidden());
    for (const char* id :
         {"vld-00000000000000a1", "vld-00000000000000a2", "vld-00000000000000a3", "vld-00000000000000a4"})
        ASSERT_TRUE(card(board, id)) << id;
    QWidget* nobody = card(board, "vld-00000000000000a2");
    EXPECT_EQ(nobody->findChild<qevkitui::KitText*>("autonomous-directive-who")->text().toStdString(),
              "For session 5f3c9a1e… in ~/src/app");
    EXPECT_TRUE(nobody->findChild<QWidget*>("autonomous-directive-loud"));
    EXPECT_FALSE(card(board, "vld-00000000000000a3")->findChild<QWidget*>("autonomous-directive-loud"));
    EXPECT_EQ(card(board, "vld-00000000000000a3")
                  ->findChild<vantorel::StageTrack*>("autonomous-directive-stage-track")
                  ->accessibleName()
                  .toStdString(),
              "Delivered, Verified: not measured yet");
    EXPECT_TRUE(card(board, "vld-00000000000000a4")->findChild<QWidget*>("autonomous-directive-answer"));
    // A file name an agent wrote is shown as text in the tooltip, never as markup.
    EXPECT_EQ(
        plainOf(card(board, "vld-00000000000000a2")->findChild<QWidget*>("autonomous-directive-copy-place")->toolTip()),
        "<b>src/parser.c</b>:212");
    // Without a file there is one copy button.
    EXPECT_FALSE(card(board, "vld-00000000000000a1")->findChild<QWidget*>("autonomous-directive-copy-place"));

    // Copy row 2's directive, then row 3's file: the mark moves, the last write wins.
    auto* agent = nobody->findChild<QWidget*>("autonomous-directive-copy");
    QTest::mouseClick(agent, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), sampleRows().rows[1].body);
    // The copied mark is the row id followed by "#agent" for the directive button.
    EXPECT_EQ(board.copied(), "vld-00000000000000a2#agent");
    EXPECT_EQ(buttonTitle(agent).toStdString(), t("qev.copy.copied"));
    auto* place = card(board, "vld-00000000000000a3")->findChild<QWidget*>("autonomous-directive-copy-place");
    // Copying another card's file takes the mark away from row 2's button, so only one button
    // reads "copied" at a time.
    QTest::mouseClick(place, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "docs/setup.md");
    EXPECT_EQ(buttonTitle(agent).toStdString(), t("qev.copy.forYourAgent"));
    EXPECT_EQ(buttonTitle(place).toStdString(), t("qev.copy.copied"));

    // A new snapshot keeps the mark.
    board.show({sampleRows(), std::nullopt, kNow + std::chrono::minutes(1)});
    place = card(board, "vld-00000000000000a3")->findChild<QWidget*>("autonomous-directive-copy-place");
    EXPECT_EQ(buttonTitle(place).toStdString(), t("qev.copy.copied"));

    // Every symbol the cards drew found a glyph in the loaded fonts.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    const std::string name = GetParam() == qevkit::Appearance::dark ? "directive_board_dark" : "directive_board_light";
    // The height is fitted again before the render, since the new snapshot can change the board's
    // height.
    fitHeight(board, 620);
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(board, name))).isNull());
}

TEST_P(DirectiveBoardScreen, EmptyUnreadableAndRefusedStates) {
    vantorel::SystemPasteboard pasteboard;
    DirectiveBoardView board(pasteboard, kHome);
    // This gives an empty string when there is no note, and it reads the note's first KitText.
    const auto noteText = [&] {
        auto* note = board.findChild<QWidget*>("autonomous-directive-note");
        return note ? note->findChild<qevkitui::KitText*>()->text().toStdString() : std::string();
    };
    board.show({NothingIssued{}, std::nullopt, kNow});
    const std::string nothing = noteText();
    EXPECT_EQ(nothing, t("qev.autonomous.board.nothingIssued"));
    // A successful director report with no rows shows the same note as nothing issued, and it does
    // not show the refused banner.
    board.show({Rows{}, qevkit::AutonomousDirector::Outcome{qevkit::AutonomousDirector::Report{}}, kNow});
    QApplication::processEvents();
    EXPECT_EQ(noteText(), nothing);
    EXPECT_TRUE(board.findChild<QWidget*>("autonomous-directive-refused")->isHidden());

    const qevkit::DirectiveRefusal refusal{qevkit::DirectiveRefusal::Kind::linkOrNotAFolder, "/home/ada/.tessary"};
    // An unreadable bus folder together with a refused director outcome shows the unreadable note
    // and uncovers the refused banner.
    board.show({Unreadable{"/home/ada/.tessary/lane-bus/.autonomous"},
                qevkit::AutonomousDirector::Outcome{std::unexpected(refusal)}, kNow});
    QApplication::processEvents();
    EXPECT_EQ(noteText(), t("qev.autonomous.board.unreadable"));
    auto* refused = board.findChild<QWidget*>("autonomous-directive-refused");
    EXPECT_FALSE(refused->isHidden());
    // The banner's tooltip names the refusal kind and its quoted path.
    EXPECT_EQ(plainOf(refused->toolTip()), "linkOrNotAFolder(\"/home/ada/.tessary\")");
    // No card from the sample rows appears in this state.
    EXPECT_FALSE(board.findChild<QWidget*>(QString("autonomous-directive-vld-00000000000000a1")));

    fitHeight(board, 620);
    board.QWidget::show();
    const std::string name =
        GetParam() == qevkit::Appearance::dark ? "directive_board_refused_dark" : "directive_board_refused_light";
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(board, name))).isNull());
}

// At 300 pixels wide the stage track turns compact and the file button drops below the directive
// button.
TEST_P(DirectiveBoardScreen, NarrowCardTakesTheCompactTrackAndStacksButtons) {
    vantorel::SystemPasteboard pasteboard;
    DirectiveBoardView board(pasteboard, kHome);
    board.show({Rows{{sampleRows().rows[1]}}, std::nullopt, kNow});
    fitHeight(board, 300);
    board.QWidget::show();
    QApplication::processEvents();
    auto* track = board.findChild<vantorel::StageTrack*>("autonomous-directive-stage-track");
    EXPECT_TRUE(track->isCompact());
    auto* copy = board.findChild<QWidget*>("autonomous-directive-copy");
    auto* place = board.findChild<QWidget*>("autonomous-directive-copy-place");
    EXPECT_GT(place->y(), copy->y());
    const std::string name =
        GetParam() == qevkit::Appearance::dark ? "directive_board_narrow_dark" : "directive_board_narrow_light";
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(board, name))).isNull());
}

// Each TEST_P above runs once for dark and once for light.
INSTANTIATE_TEST_SUITE_P(BothAppearances, DirectiveBoardScreen,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

// A directive is issued into a real bus folder under the test home, and the live board must then
// find it with a reading of its own.
TEST(LiveDirectiveBoard, ShowsNothingUntilTheFirstReadingThenTheIssuedDirectives) {
    const std::string busRoot = testsupport::TestEnv::current().home + "/.tessary/lane-bus";
    qevkit::AutonomousDirective d;
    d.id = "vld-0123456789abcdef";
    d.severity = "HIGH";
    d.lane = "repo-app";
    d.title = "Directed";
    d.body = "# body\n";
    ASSERT_TRUE(qevkit::DirectiveIssuer(busRoot).issue({d}, std::chrono::system_clock::now()));

    // The reading runs on this one-thread pool, and its result comes back through the published
    // signal, so the test waits on that signal.
    vantorel::WorkerPool pool(1);
    vantorel::LiveDirectiveBoard live({busRoot,
                                       testsupport::TestEnv::current().home,
                                       {},
                                       nullptr,
                                       &pool,
                                       std::make_shared<vantorel::SystemPasteboard>()});
    // Before the first show there is no reading, and the board stays hidden behind whatever the
    // live widget shows in its place.
    EXPECT_FALSE(live.snapshot().has_value());
    EXPECT_FALSE(live.board()->isVisibleTo(&live));
    QSignalSpy published(&live, &vantorel::LiveDirectiveBoard::published);
    live.show();
    // The wait allows 5 seconds for the worker to read the bus and publish.
    ASSERT_TRUE(published.wait(5000));
    ASSERT_TRUE(live.snapshot().has_value());
    EXPECT_TRUE(live.board()->isVisibleTo(&live));
    EXPECT_TRUE(live.board()->findChild<QWidget*>("autonomous-directive-vld-0123456789abcdef"));
    // The live board keeps reading in a loop while it is shown.
    EXPECT_TRUE(live.looping());

    // An unchanged board read again at once is not republished.
    live.refresh();
    // Waiting 500 ms with no signal shows that a reading equal to the last one is dropped.
    EXPECT_FALSE(published.wait(500));
    live.hide();
    // Hiding the live board stops the loop.
    EXPECT_FALSE(live.looping());
}

}  // namespace
