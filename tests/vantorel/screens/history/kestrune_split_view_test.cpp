/*
 * Drives the session-history split view: a project picker, search, a role filter, an exchange list
 * and an inspector, over a HistoryHub whose scenario decides the history tool's answers. SplitPage
 * shows the view at once. loadProjects waits for stats and projects; pick chooses a project
 * through the picker's activation and waits until exchanges arrive. The tests check that the list
 * and the hub's selected exchange move each other, that each empty state has its own title, and
 * that a failing listing's note reaches the archive state. They also check that 5000 rows stay one
 * list model, that hand-off opens only with a selection, and that the evidence-search command
 * focuses the search field.
 */
#include "vantorel/screens/history/kestrune_split_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "history_test_support.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/widget_render.h"
#include "vantorel/screens/history/exchange_list_model.h"
#include "vantorel/screens/history/handoff_sheet.h"
#include "vantorel/screens/history/split_view_controls.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

using historytest::HistoryHub;

struct SplitPage {
    HistoryHub hub;
    std::unique_ptr<vantorel::KestruneSplitView> view;

    explicit SplitPage(const nlohmann::json& scenario = nlohmann::json::object()) : hub(scenario) {
        view = std::make_unique<vantorel::KestruneSplitView>(*hub.state, hub.platform());
        // The view is shown right away, so every test starts with a laid-out view.
        view->resize(1000, 640);
        view->show();
    }
    template <class T = QWidget>
    T* named(const char* name) const {
        return view->findChild<T*>(name);
    }
    void loadProjects() {
        bool done = false;
        hub.state->historyService().loadStatsAndProjects([&] { done = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
        historytest::settle();
    }
    void pick(const std::string& project) {
        historytest::pickProject(*named<QComboBox>("kestrune-project-picker"), project);
        // Activation starts the listing asynchronously; non-empty exchanges show it has finished.
        ASSERT_TRUE(hubtest::waitUntil([&] { return !hub.state->sessionHistory().exchanges().empty(); }));
        historytest::settle();
    }
    // Returns "" when that empty state is not present, so a missing state compares unequal to any
    // title.
    QString emptyTitle(const char* id) const {
        auto* empty = named<qevkitui::EmptyState>(id);
        return empty ? empty->titleView()->text() : QString();
    }
};

TEST(KestruneSplitViewTest, PickingAProjectListsItsExchangesAndShowsTheFirst) {
    SplitPage page;
    for (const char* name : {"kestrune-split-root", "kestrune-project-picker", "kestrune-search",
                             "kestrune-exchange-list", "kestrune-scratchpad-open", "kestrune-more-menu"})
        EXPECT_TRUE(page.view->objectName() == name || page.named(name)) << name;
    EXPECT_EQ(page.emptyTitle("kestrune-empty-archive"), "No exchanges yet");
    page.loadProjects();
    // The scope line's numbers come from the default scenario's stats answer.
    EXPECT_EQ(page.named<qevkitui::KitText>("kestrune-scope-line")->text(),
              "42 exchanges across 2 repos on this computer");
    // The archive's empty state now offers the first project.
    auto* empty = page.named<qevkitui::EmptyState>("kestrune-empty-archive");
    ASSERT_TRUE(empty && empty->mainButton());

    // The default scenario lists two exchanges for "app"; the first is selected and shown in the
    // inspector.
    page.pick("app");
    auto& list = page.view->list();
    ASSERT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(list.currentIndex().row(), 0);
    auto* body = page.named<QPlainTextEdit>("kestrune-inspector-body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->toPlainText(), "first");
    EXPECT_EQ(page.named<qevkitui::KitText>("kestrune-role-count")->text(), "2/2");

    // Choosing the second row moves the hub's selection and the inspector.
    list.setCurrentIndex(list.model()->index(1, 0));
    historytest::settle();
    EXPECT_EQ(page.hub.state->sessionHistory().selectedExchange()->body, "second");
    EXPECT_EQ(page.named<QPlainTextEdit>("kestrune-inspector-body")->toPlainText(), "second");
    // ...and a selection the hub makes moves the list.
    page.hub.state->sessionHistory().setSelectedExchangeId(page.hub.state->sessionHistory().exchanges()[0].id);
    historytest::settle();
    EXPECT_EQ(list.currentIndex().row(), 0);

    // Copy order is kept: the body goes first, then the first exchange's id.
    page.view->copyBody();
    page.view->copyId();
    ASSERT_EQ(page.hub.copied.size(), 2u);
    EXPECT_EQ(page.hub.copied[0], "first");
    EXPECT_EQ(page.hub.copied[1], page.hub.state->sessionHistory().exchanges()[0].id);

    for (auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        historytest::settle();
        testsupport::renderToPng(*page.view, "kestrune_split_view_" + historytest::appearanceName(appearance));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

TEST(KestruneSplitViewTest, TheRoleFilterHidesRowsAndEachEmptyStateHasItsText) {
    SplitPage page;
    page.loadProjects();
    page.pick("app");
    // The user role leaves one of the two rows, and the count reads visible out of total.
    page.named<QToolButton>("kestrune-role-user")->click();
    historytest::settle();
    EXPECT_EQ(page.view->list().model()->rowCount(), 1);
    EXPECT_EQ(page.named<qevkitui::KitText>("kestrune-role-count")->text(), "1/2");
    EXPECT_TRUE(page.named<QToolButton>("kestrune-role-user")->isChecked());

    // No row has the commit role, so the filtered empty state appears. Its main button clears the
    // filter back to "" and both rows return.
    page.named<QToolButton>("kestrune-role-commit")->click();
    historytest::settle();
    EXPECT_EQ(page.emptyTitle("kestrune-empty-filtered"), "No rows for this role");
    page.named<qevkitui::EmptyState>("kestrune-empty-filtered")->mainButton()->click();
    historytest::settle();
    EXPECT_EQ(page.hub.state->sessionHistory().roleFilter(), "");
    EXPECT_EQ(page.view->list().model()->rowCount(), 2);

    page.named<QToolButton>("kestrune-role-commit")->click();
    // With a role and a search term set, the filtered empty state's title quotes the term.
    page.hub.state->sessionHistory().setSearchTerm("zzz");
    historytest::settle();
    EXPECT_EQ(page.emptyTitle("kestrune-empty-filtered"), "No matches for “zzz”");

    // The tool failing replaces everything with its message.
    page.hub.state->sessionHistory().setLoadState(qevkit::LoadState::error("kestrune.key missing"));
    historytest::settle();
    EXPECT_EQ(page.emptyTitle("kestrune-empty-error"), "Kestrune unavailable");
    EXPECT_EQ(page.named<qevkitui::EmptyState>("kestrune-empty-error")->bodyView()->text(), "kestrune.key missing");
}

TEST(KestruneSplitViewTest, AFailingListingShowsItsNoteInTheArchiveState) {
    // The scenario makes the "app" listing fail with stderr "boom" and exit code 2.
    SplitPage page(nlohmann::json{{"project:app", {{"stdout", ""}, {"stderr", "boom"}, {"exit", 2}}}});
    page.loadProjects();
    historytest::pickProject(*page.named<QComboBox>("kestrune-project-picker"), "app");
    // The failure shows up as a note in the history state, not as exchanges, so the wait is on the
    // note.
    ASSERT_TRUE(hubtest::waitUntil([&] { return page.hub.state->sessionHistory().note().has_value(); }));
    historytest::settle();
    auto* empty = page.named<qevkitui::EmptyState>("kestrune-empty-archive");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->bodyView()->text().toStdString(), *page.hub.state->sessionHistory().note());
}

// A project of thousands of exchanges is rows of one model, not widgets.
TEST(KestruneSplitViewTest, ALargeListingIsOneListWithoutAWidgetPerRow) {
    SplitPage page;
    std::vector<qevkit::history::KestruneExchange::Raw> raw;
    // Odd i gives assistant rows and even i user rows; the bodies are "row 0" to "row 4999".
    for (int i = 0; i < 5000; ++i)
        raw.push_back({"2026-03-01 09:30", "app", "main", i % 2 ? "assistant" : "user", "row " + std::to_string(i)});
    const int widgetsBefore = static_cast<int>(page.view->findChildren<QWidget*>().size());
    // assignStableIds gives the raw rows their ids before applyRows, and both optional arguments
    // are left empty.
    page.hub.state->sessionHistory().applyRows(qevkit::history::KestruneExchange::assignStableIds(std::move(raw)),
                                               std::nullopt, std::nullopt);
    historytest::settle();
    auto& list = page.view->list();
    EXPECT_EQ(list.model()->rowCount(), 5000);
    // Fewer than 200 new widgets for 5000 rows shows the rows are model items, not widgets.
    EXPECT_LT(static_cast<int>(page.view->findChildren<QWidget*>().size()), widgetsBefore + 200);
    list.scrollToBottom();
    historytest::settle();
    // Selecting the last id through the hub must still move the list to row 4999 and fill the
    // inspector.
    page.hub.state->sessionHistory().setSelectedExchangeId(page.hub.state->sessionHistory().exchanges()[4999].id);
    historytest::settle();
    EXPECT_EQ(list.currentIndex().row(), 4999);
    EXPECT_EQ(page.named<QPlainTextEdit>("kestrune-inspector-body")->toPlainText(), "row 4999");
}

TEST(KestruneSplitViewTest, HandOffOpensTheSheetWithTheHubsBrief) {
    SplitPage page;
    page.view->handoff();  // nothing selected: nothing opens
    historytest::settle();
    EXPECT_EQ(page.view->handoffSheet(), nullptr);
    page.loadProjects();
    page.pick("app");
    page.view->handoff();
    // With an exchange selected the sheet opens asynchronously, and its text includes the selected
    // exchange's body.
    ASSERT_TRUE(hubtest::waitUntil([&] { return page.view->handoffSheet() != nullptr; }));
    auto* text = page.view->handoffSheet()->findChild<QPlainTextEdit*>("handoff-text");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains("first"));
}

TEST(KestruneSplitViewTest, TheEvidenceSearchCommandFocusesTheSearchField) {
    SplitPage page;
    // Navigation is set to the evidence pane of decisions first, the place where the split view's
    // search belongs.
    page.hub.state->navigation().setSidebarSelection(vantorel::SidebarItem::decisions);
    page.hub.state->navigation().setDecisionsPane(vantorel::DecisionsPane::evidence);
    // Activating the window lets keyboard focus land in this view when the command fires.
    page.view->activateWindow();
    page.hub.state->navigation().focusEvidenceSearch();
    // The focus change may take a while, so the wait is extended to five seconds.
    ASSERT_TRUE(hubtest::waitUntil([&] { return QApplication::focusWidget() == page.named("kestrune-search"); },
                                   std::chrono::seconds(5)));
}

}  // namespace
