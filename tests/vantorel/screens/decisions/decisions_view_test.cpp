// The decisions destination over a real hub, drawn offscreen, found by
// object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/decisions/views/decisions_views.h"
#include "support/decisions/decision_test_repo.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/decisions/decision_sheets.h"
#include "vantorel/screens/decisions/decisions_view.h"
#include "vantorel/services/decisions/decisions_service.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

// A name that is not found is recorded as a failure with the name, and null is still returned, so
// the caller can ASSERT on it.
template <class W = QWidget>
W* decisionsNamed(QWidget& root, const QString& name) {
    W* found = root.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Five rounds of posted events and deferred deletes, so widgets removed with deleteLater are
// really gone before a test checks that they are absent.
void decisionsSettle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A hub over one real repository with a seeded decision, and the page on it.
struct DecisionsPage {
    // A real repository named app, the one root the hub watches.
    std::string repo = decisiontest::makeRepository("app");
    hubtest::Hub fixture;
    // Points at the hub fixture.make() returns; the fixture owns it.
    vantorel::AppState* hub = nullptr;
    // Texts copied and paths revealed through the platform, recorded instead of reaching the
    // system.
    std::vector<std::string> copied;
    std::vector<std::string> revealed;
    // Declared last, so it is destroyed first, before the fixture and the hub it shows.
    std::unique_ptr<vantorel::DecisionsView> view;

    explicit DecisionsPage(bool seeded = true) {
        testsupport::writeFile(repo + "/src/store.py", "def open_store():\n    pass\nopen_store()\n");
        // The seeded commit message names a decision document, which gives one row on the board;
        // the unseeded message gives none.
        decisiontest::commitAll(repo, seeded ? "feat: one store per docs/0042" : "chore: start");
        // Watching only this repository is why repoCount is 1 on the empty board.
        fixture.configure([&](qevkit::QevConfig& config) { config.watchRoots = {repo}; });
        hub = &fixture.make();
        vantorel::DriftBoardView::Platform platform{[this](const std::string& text) { copied.push_back(text); },
                                                    [this](const std::string& path) { revealed.push_back(path); }};
        view = std::make_unique<vantorel::DecisionsView>(*hub, platform);
        view->resize(1000, 760);
        view->show();
        // A constructor cannot return early, so a sweep that never finishes is only recorded as a
        // failure here.
        EXPECT_TRUE(hubtest::waitUntil([&] { return hub->decisions().sweptAt().has_value(); }));
        decisionsSettle();
    }
    vantorel::DecisionsState& state() { return hub->decisions(); }
};

class DecisionsRender : public ::testing::TestWithParam<qevkit::Appearance> {};

// Shown again over the records it already holds, the board keeps its rows:
// the state says nothing changed, and the same card stands with its words.
TEST(DecisionsViewTest, ShownAgainOverTheSameRecordsTheBoardIsNotRebuilt) {
    DecisionsPage page;
    ASSERT_EQ(page.state().driftRows().size(), 1u);
    const QString cardName = QString::fromStdString("drift-row-" + page.state().driftRows()[0].decision.id);
    // QPointer goes null if the card is deleted, so a board rebuilt while hidden fails the checks
    // below.
    QPointer<QWidget> card = page.view->findChild<QWidget*>(cardName);
    ASSERT_TRUE(card);
    const std::vector<qevkit::DriftRow> rows = page.state().driftRows();
    int changes = 0;
    // Counts every change the state reports; three rounds of hiding and showing must report none.
    QObject::connect(&page.state(), &vantorel::DecisionsState::changed, [&] { ++changes; });
    for (int shown = 0; shown < 3; ++shown) {
        page.view->hide();
        decisionsSettle();
        page.view->show();
        decisionsSettle();
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(page.state().driftRows(), rows);
    // The very same card widget is still there, not a new one with the same name.
    EXPECT_EQ(page.view->findChild<QWidget*>(cardName), card.data());
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    // A decision another writer adds to the file while the board is away
    // is read when it is shown again.
    const std::string file =
        qevkit::DecisionRegistry::filePath(testsupport::TestEnv::current().paths.supportFolder);
    auto stored = qevkit::DecisionRegistry::loadOutcome(file);
    ASSERT_EQ(stored.kind, qevkit::DecisionLoadOutcome::Kind::loaded);
    stored.registry.decisions.push_back(qevkit::DecisionRegistry::handRecord(
        {"Keep one store", page.repo, decisiontest::at(1'700'000'000), ""}, "7d1c", decisiontest::at(1'700'000'100)));
    // It is saved while the board is hidden, so the only chance to read it is the next show.
    page.view->hide();
    decisionsSettle();
    ASSERT_TRUE(stored.registry.save(file));
    page.view->show();
    decisionsSettle();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(page.state().driftRows().size(), 2u);
    EXPECT_TRUE(page.view->findChild<QWidget*>("drift-row-op-7d1c"));
}

TEST_P(DecisionsRender, TheBoardItsGroupsCardsAndInspectorByName) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    DecisionsPage page;
    auto& view = *page.view;
    const std::string dark = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    ASSERT_EQ(page.state().driftRows().size(), 1u);
    const std::string seededId = page.state().driftRows()[0].decision.id;
    // A second decision and a check on the seeded one start scans, and the checks wait until none
    // is in flight.
    page.hub->decisionsService().recordDecision({"Keep one store", page.repo, decisiontest::at(1'700'000'000), ""});
    page.hub->decisionsService().attachCheck(
        {qevkit::AcceptanceCheck::Kind::callSitePresent, "open_store", "src", true}, seededId);
    ASSERT_TRUE(hubtest::waitUntil([&] { return !page.state().scanInFlight(); }));
    decisionsSettle();

    EXPECT_EQ(view.objectName(), "decisions-root");
    decisionsNamed(view, "drift-board-root");
    decisionsNamed(view, "decisions-reading");
    decisionsNamed(view, "drift-group-holding");
    decisionsNamed(view, "drift-group-unverified");
    decisionsNamed(view, "drift-seed-note");
    auto* card = decisionsNamed(view, QString::fromStdString("drift-row-" + seededId));
    ASSERT_TRUE(card);
    // Clicking the seeded card selects it, which opens the inspector.
    QTest::mouseClick(card, Qt::LeftButton);
    decisionsSettle();
    auto* inspector = decisionsNamed(view, "drift-inspector");
    ASSERT_TRUE(inspector);
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(view, "decisions_board_" + dark))).isNull());
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*inspector, "decisions_inspector_" + dark))).isNull());

    // A location pressed in the inspector is shown in the file manager.
    auto* location = decisionsNamed<QAbstractButton>(*inspector, "drift-inspector-location");
    ASSERT_TRUE(location);
    location->click();
    // The location's file path, under the repository, goes to the platform's reveal.
    EXPECT_EQ(page.revealed, std::vector<std::string>{page.repo + "/src/store.py"});
    // Folding the holding group hides its card and the inspector.
    QTest::mouseClick(decisionsNamed(view, "drift-group-holding"), Qt::LeftButton);
    decisionsSettle();
    EXPECT_EQ(view.findChild<QWidget*>("drift-inspector"), nullptr);
}

TEST_P(DecisionsRender, AnEmptyBoardShowsItsFirstRunStateAndTheArchiveLenses) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    // Without a seeded decision the board shows the empty state for a history with no candidates.
    DecisionsPage page(false);
    auto& view = *page.view;
    const std::string dark = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    EXPECT_EQ(page.state().repoCount(), 1);
    auto* empty = decisionsNamed(view, "decisions-empty-noCandidatesInHistory");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(view, "decisions_empty_" + dark))).isNull());

    // Each pane is chosen through navigation; the evidence pane shows its own lens and no reading.
    page.hub->navigation().setDecisionsPane(vantorel::DecisionsPane::journey);
    decisionsSettle();
    decisionsNamed(view, "journey-root");
    page.hub->navigation().setDecisionsPane(vantorel::DecisionsPane::evidence);
    decisionsSettle();
    decisionsNamed(view, "kestrune-split-root");
    decisionsNamed(view, "decisions-lens-shown");
    EXPECT_EQ(view.findChild<QWidget*>("decisions-reading"), nullptr);
    // The navigation is left on the drift pane when the test ends.
    page.hub->navigation().setDecisionsPane(vantorel::DecisionsPane::drift);
}

// The empty record's body offers recording a decision by hand: its second
// button opens the record sheet. A re-scan that finds nothing says so, with
// the time it read git history, and the reading's sweep time moves on.
TEST(DecisionsViewTest, AnEmptyRecordRecordsByHandAndARescanThatFindsNothingSaysSo) {
    DecisionsPage page(false);
    auto& view = *page.view;
    auto* empty = view.findChild<qevkitui::EmptyState*>("decisions-empty-noCandidatesInHistory");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->secondButton());
    EXPECT_EQ(empty->secondButton()->text(), "Record a decision");
    EXPECT_FALSE(view.findChild<QWidget*>("decisions-rescan-note"));
    // The second button opens the record sheet; it is rejected at once, since only its opening is
    // checked here.
    empty->secondButton()->click();
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.findChild<vantorel::RecordDecisionSheet*>() != nullptr; }));
    view.findChild<vantorel::RecordDecisionSheet*>()->reject();
    decisionsSettle();

    // The sweep time is kept before the re-scan, to show that the reading's time moves on
    // afterwards.
    const auto before = *page.state().sweptAt();
    ASSERT_TRUE(empty->mainButton());
    empty->mainButton()->click();
    // The wait needs both a re-scan result and no scan still in flight.
    ASSERT_TRUE(hubtest::waitUntil([&] { return page.state().lastRescan() && !page.state().scanInFlight(); }));
    decisionsSettle();
    EXPECT_EQ(page.state().lastRescan()->added, 0);
    EXPECT_GT(*page.state().sweptAt(), before);
    auto* note = view.findChild<qevkitui::KitText*>("decisions-rescan-note");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().startsWith("Git history read again at ")) << note->text().toStdString();
    EXPECT_TRUE(note->text().endsWith(": no new decision was found in it.")) << note->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, DecisionsRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

TEST(DecisionsSheetsTest, TheRecordSheetWaitsForAValidFormAndOffersTryAgainAfterAFailedWrite) {
    namespace fs = std::filesystem;
    DecisionsPage page;
    // The record sheet is opened directly from the board rather than through a button.
    QDialog* sheet = page.view->board().openRecordSheet();
    ASSERT_EQ(sheet->objectName(), "record-decision-sheet");
    auto* save = decisionsNamed<qevkitui::VantorButton>(*sheet, "record-decision-save");
    // The repository list fills after the sheet opens; it holds the one watched repository.
    ASSERT_TRUE(
        hubtest::waitUntil([&] { return decisionsNamed<QComboBox>(*sheet, "record-decision-repo")->count() == 1; }));
    EXPECT_FALSE(save->isEnabled());
    decisionsNamed<QLineEdit>(*sheet, "record-decision-title")->setText("Keep one store");
    decisionsNamed<QLineEdit>(*sheet, "record-decision-doc")->setText("docs/7");
    // With "docs/7" as the document, Save stays disabled; "docs/0042" enables it.
    EXPECT_FALSE(save->isEnabled());
    decisionsNamed<QLineEdit>(*sheet, "record-decision-doc")->setText("docs/0042");
    EXPECT_TRUE(save->isEnabled());

    const std::string folder = testsupport::TestEnv::current().paths.supportFolder;
    // The support folder is moved away and a plain file is put at its path, so the save cannot
    // write.
    fs::rename(folder, folder + ".away");
    testsupport::writeFile(folder, "in the way");
    save->click();
    decisionsSettle();
    // The failed write turns Save into Try again, keeps the sheet open, and leaves the registry
    // with its one decision.
    EXPECT_EQ(save->text(), "Try again");
    decisionsNamed(*sheet, "record-decision-write-failed");
    decisionsSettle();
    testsupport::renderToPng(*sheet->findChild<QScrollArea*>("sheet-scroll")->widget(),
                             "decisions_record_sheet_write_failed");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(page.state().registry().decisions.size(), 1u);

    // With the folder put back, pressing Save again writes the decision and the board shows a
    // receipt.
    fs::remove(folder);
    fs::rename(folder + ".away", folder);
    save->click();
    decisionsSettle();
    EXPECT_EQ(page.state().registry().decisions.size(), 2u);
    decisionsNamed(*page.view, "decision-recorded-receipt");
}

TEST(DecisionsSheetsTest, TheAttachPreviewRefusesACheckThatCannotRunAndTheCloseSheetNeedsAReason) {
    DecisionsPage page;
    const auto decision = page.state().driftRows()[0].decision;
    QDialog* attach = page.view->board().openAttachSheet(decision);
    ASSERT_EQ(attach->objectName(), "attach-check-sheet");
    auto* save = decisionsNamed<qevkitui::VantorButton>(*attach, "attach-check-save");
    // Save is disabled until a check preview has been read.
    EXPECT_FALSE(save->isEnabled());
    decisionsNamed<QComboBox>(*attach, "attach-check-kind")->setCurrentIndex(1);  // text match
    // This text-match subject cannot be run, so the preview's verdict is checkFailed and Save
    // stays disabled.
    decisionsNamed<QLineEdit>(*attach, "attach-check-subject")->setText("(unbalanced");
    auto* sheet = static_cast<vantorel::AttachCheckSheet*>(attach);
    ASSERT_TRUE(hubtest::waitUntil([&] { return sheet->preview().has_value(); }));
    EXPECT_EQ(sheet->preview()->verdict, qevkit::DriftVerdict::checkFailed);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(decisionsNamed<QLabel>(*attach, "attach-check-preview-line")->text().contains("cannot save yet"));
    decisionsNamed<QLineEdit>(*attach, "attach-check-subject")->setText("open_store");
    ASSERT_TRUE(hubtest::waitUntil([&] { return sheet->preview().has_value(); }));
    // A subject that can run gives a preview with a badge and enables Save.
    EXPECT_TRUE(save->isEnabled());
    decisionsNamed(*attach, "attach-check-preview-badge");
    testsupport::renderToPng(*attach, "decisions_attach_sheet_preview");
    attach->reject();

    QDialog* close = page.view->board().openCloseSheet(decision, true);
    ASSERT_EQ(close->objectName(), "close-decision-sheet");
    auto* closeSave = decisionsNamed<qevkitui::VantorButton>(*close, "close-decision-save");
    // The days start at 30, and one step up gives 37.
    auto* days = decisionsNamed<QSpinBox>(*close, "close-decision-days");
    EXPECT_EQ(decisionsNamed<QLabel>(*close, "close-decision-days-label")->text(), "Return in 30 days");
    days->stepUp();
    EXPECT_EQ(days->value(), 37);
    EXPECT_EQ(decisionsNamed<QLabel>(*close, "close-decision-days-label")->text(), "Return in 37 days");
    // A reason of only spaces does not enable Save; a real reason does.
    decisionsNamed<QLineEdit>(*close, "close-decision-reason")->setText("   ");
    EXPECT_FALSE(closeSave->isEnabled());
    decisionsNamed<QLineEdit>(*close, "close-decision-reason")->setText("waiting on the vendor");
    closeSave->click();
    decisionsSettle();
    // Saving the close sheet opened with true leaves the first decision deferred.
    EXPECT_EQ(page.state().registry().decisions[0].status.kind, qevkit::DecisionStatus::Case::deferred);
}

TEST(DecisionsSheetsTest, TheMenuCopiesTheDecisionAndAFailedSaveShowsOnTheBoard) {
    namespace fs = std::filesystem;
    DecisionsPage page;
    const auto row = page.state().driftRows()[0];
    // The copy entry hands the platform the row rendered as Markdown by DriftMarkdown, once.
    page.view->board().runMenuEntry(static_cast<int>(qevkit::DecisionMenuEntry::copyDecision), row);
    ASSERT_EQ(page.copied.size(), 1u);
    EXPECT_EQ(page.copied[0], qevkit::DriftMarkdown::render(row));

    const std::string folder = testsupport::TestEnv::current().paths.supportFolder;
    // The same folder trick as the record sheet makes the board's next save fail.
    fs::rename(folder, folder + ".away");
    testsupport::writeFile(folder, "in the way");
    page.hub->decisionsService().supersedeDecision(row.decision.id, "replaced");
    decisionsSettle();
    // A save that fails shows its notice on the board; the next save that succeeds removes it.
    decisionsNamed(*page.view, "drift-save-failed");
    fs::remove(folder);
    fs::rename(folder + ".away", folder);
    page.hub->decisionsService().reopenDecision(row.decision.id);
    decisionsSettle();
    EXPECT_EQ(page.view->findChild<QWidget*>("drift-save-failed"), nullptr);
}

}  // namespace
