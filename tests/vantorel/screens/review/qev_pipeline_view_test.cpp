// The review console offscreen over a real state hub: it opens on the
// record, switches panes through its tools menu, answers focus requests,
// orders the ledger, clears exactly the filter that hid everything, and
// renders in both appearances.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <filesystem>

#include "ivukit-ui/crewboard/board/crew_owner_line_view.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "support/review/console_built.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/ledger/ledger_index_model.h"
#include "vantorel/screens/seats/seat_finding_card.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/reviews/reviews_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>
#include <mutex>
#include <set>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/appearance_resolution.h"
#include "qevkit/review/records/qev_guide_copy.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/review/guide_pane.h"
#include "vantorel/screens/review/qev_pipeline_view.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/screens/review/review_toolbar.h"
#include "vantorel/screens/review/review_tools_menu.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

using qevkit::ConsolePane;
using vantorel::QevPipelineView;

namespace {

// The fixture has three watch roots: alpha holds one record with a single HIGH finding from seat
// zen, beta holds one record with no findings, and quiet holds no record.
struct Console : ::testing::Test {
    hubtest::Hub hub;
    std::string alpha, beta, quiet;

    void SetUp() override {
        alpha = hubtest::makeRoot("alpha");
        beta = hubtest::makeRoot("beta");
        quiet = hubtest::makeRoot("quiet");
        hubtest::writeRecord(alpha, {.id = "qev_a_found",
                                     .createdAt = "2025-03-01T10:00:00Z",
                                     .projectName = "alpha",
                                     .findings = {{"zen", "HIGH", "Unchecked index"}}});
        hubtest::writeRecord(beta, {.id = "qev_b_clean", .createdAt = "2025-03-02T10:00:00Z", .projectName = "beta"});
        hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha, beta, quiet}; });
    }

    // Waits for the first scan to finish, so the reviews are loaded before any view is built on
    // the state.
    vantorel::AppState& loaded() {
        auto& state = hub.make();
        bool done = false;
        state.refreshQev([&] { done = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return done; }));
        return state;
    }

    // The menu is rebuilt before each lookup because its items depend on the current state, such
    // as a project filter or a blocked run.
    static QAction* item(QevPipelineView& view, const char* name) {
        view.rebuildToolsMenu();
        return view.toolsMenu().item(name);
    }
};

// When the ledger is not built, for example while a seat is chosen, this gives an empty list
// rather than failing.
std::vector<std::string> ledgerIds(QevPipelineView& view) {
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    return ledger ? ledger->shownIds() : std::vector<std::string>{};
}

}  // namespace

TEST_F(Console, OpensOnTheRecordWithTheUnreviewedRootFirst) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.resize(1100, 760);
    view.show();
    EXPECT_EQ(view.console().pane(), ConsolePane::queue);
    // The review page is the console's scroll area, and the project search sits on it.
    ASSERT_TRUE(view.findChild<QWidget*>("findings-review-page"));
    ASSERT_TRUE(view.findChild<QLineEdit*>("qev-project-search"));
    EXPECT_TRUE(view.findChild<QWidget*>("findings-review-law"));
    // The never-opened watch root above the reviewed ones, worst first: the
    // record whose seats all came back silent is only partly reviewed.
    const auto ids = ledgerIds(view);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "root:" + quiet);
    EXPECT_EQ(ids[1], "qev_b_clean");
    EXPECT_EQ(ids[2], "qev_a_found");
    auto* headline = view.findChild<qevkitui::KitText*>("findings-ledger-headline");
    ASSERT_TRUE(headline);
}

TEST_F(Console, PanesSwitchThroughTheToolsMenuAndBack) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // The console shows its panes as pages of a single stacked widget.
    auto* pages = view.findChild<QStackedWidget*>();
    ASSERT_TRUE(pages);
    struct Case {
        const char* item;
        ConsolePane pane;
    } cases[] = {{"qev-pane-Guide", ConsolePane::guide},
                 {"qev-pane-Pipeline", ConsolePane::pipeline},
                 {"qev-pane-Heartbeat", ConsolePane::heartbeat},
                 {"qev-pane-LLM", ConsolePane::llm}};
    for (const auto& c : cases) {
        QAction* action = item(view, c.item);
        ASSERT_TRUE(action) << c.item;
        action->trigger();
        EXPECT_EQ(view.console().pane(), c.pane) << c.item;
        QWidget* page = pages->currentWidget();
        auto* back = page->findChild<qevkitui::VantorButton*>("findings-review-back");
        ASSERT_TRUE(back) << c.item;
        auto* title = page->findChild<qevkitui::KitText*>("qev-pane-title");
        ASSERT_TRUE(title);
        // The page's heading is the pane's own title from qevkit::title.
        EXPECT_EQ(title->text().toStdString(), qevkit::title(c.pane));
        // Back always returns to the record pane, so each case starts from the same place.
        back->click();
        EXPECT_EQ(view.console().pane(), ConsolePane::queue);
    }
    // The record itself is never a menu item; unbuilt panes show a placeholder.
    EXPECT_FALSE(item(view, "qev-pane-Queue"));
    item(view, "qev-pane-Pipeline")->trigger();
    // Without a pipeline slot, the pane shows its default widget.
    EXPECT_TRUE(pages->currentWidget()->findChild<QWidget*>("qev-pipeline-pane"));
}

TEST_F(Console, SlotsTakeTheOtherPanesWidgets) {
    auto& state = loaded();
    vantorel::ReviewConsoleSlots parts;
    // A model-pane slot builds the LLM pane's content, and the default model pane is then not
    // made.
    parts.modelPane = [](vantorel::ReviewConsoleState&, QWidget* parent) {
        auto* pane = new QWidget(parent);
        pane->setObjectName("stand-in-models");
        return pane;
    };
    QevPipelineView view(state, parts);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    item(view, "qev-pane-LLM")->trigger();
    EXPECT_TRUE(view.findChild<QWidget*>("stand-in-models"));
    EXPECT_FALSE(view.findChild<QWidget*>("qev-model-pane"));
}

TEST_F(Console, FocusRequestShowsTheProjectWithReadReviewsThenClears) {
    auto& state = loaded();
    // Alpha's record is marked read first, so the focus request has to turn Show read on for that
    // record to be listed.
    state.ackQev({"qev_a_found"});
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.console().setPane(ConsolePane::heartbeat);

    // An empty request changes nothing and stays.
    state.reviews().setQevFocusProjectRoot(std::string());
    EXPECT_EQ(view.console().pane(), ConsolePane::heartbeat);
    EXPECT_EQ(state.reviews().qevFocusProjectRoot(), std::string());

    // The trailing "/./" is normalised away: the filter is set to alpha as written in the config.
    state.reviews().setQevFocusProjectRoot(alpha + "/./");
    EXPECT_EQ(view.console().pane(), ConsolePane::queue);
    EXPECT_EQ(view.console().filters().projectFilter, alpha);
    EXPECT_TRUE(view.console().filters().showRead);
    // A request that has been applied is cleared, so it does not fire again.
    EXPECT_FALSE(state.reviews().qevFocusProjectRoot());
    EXPECT_EQ(ledgerIds(view), (std::vector<std::string>{"qev_a_found"}));
    // Kept for the next console.
    EXPECT_EQ(hub.defaults.string("qev.projectFilter.v1"), alpha);
    EXPECT_EQ(hub.defaults.boolean("qev.showRead.v1"), true);
}

TEST_F(Console, FocusRequestMadeWhileHiddenWaitsForTheConsole) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    // Set while the view is not shown, the request stays pending.
    state.reviews().setQevFocusProjectRoot(beta);
    EXPECT_TRUE(state.reviews().qevFocusProjectRoot());
    view.show();
    // Showing the view applies the request and clears it.
    EXPECT_FALSE(state.reviews().qevFocusProjectRoot());
    EXPECT_EQ(view.console().filters().projectFilter, beta);
}

TEST_F(Console, SearchRequestShowsTheRecordAndFocusesTheSearch) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.activateWindow();
    view.console().setPane(ConsolePane::guide);
    // The search request moves the console to the record pane at once; the focus lands later,
    // which is why the test waits for it.
    state.navigation().setSidebarSelection(vantorel::SidebarItem::findings);
    state.navigation().focusEvidenceSearch();
    EXPECT_EQ(view.console().pane(), ConsolePane::queue);
    auto* search = view.findChild<QLineEdit*>("qev-project-search");
    EXPECT_TRUE(hubtest::waitUntil([&] { return search->hasFocus(); }, std::chrono::seconds(2)));
}

TEST_F(Console, FiltersThatHideEverythingClearExactlyThatFilter) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // "name:gone" names no project, so the filters leave nothing in the ledger and the filtered
    // empty state appears.
    view.console().editFilters([&](qevkit::ConsoleFilters& f) {
        f.projectFilter = "name:gone";
        f.severityFilter = "HIGH";
        f.projectSearch = "x";
        f.seatSelectionRaw = "";
    });
    auto* empty = view.findChild<qevkitui::EmptyState*>("qev-empty-filtered");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->titleView()->text(), "No matches");
    ASSERT_TRUE(empty->mainButton());
    empty->mainButton()->click();
    // After the button, the filters equal this value: four empty strings and the last flag true,
    // which brings all three lines back.
    EXPECT_EQ(view.console().filters(), (qevkit::ConsoleFilters{"", "", "", "", true}));
    EXPECT_FALSE(view.findChild<qevkitui::EmptyState*>("qev-empty-filtered"));
    EXPECT_EQ(ledgerIds(view).size(), 3u);
    // The toolbar follows.
    EXPECT_TRUE(view.findChild<QCheckBox*>("qev-show-read")->isChecked());
    // The toolbar widgets are set from the filters again, not left on their old values.
    EXPECT_EQ(view.findChild<QComboBox*>("findings-review-severity")->currentIndex(), 0);
}

TEST_F(Console, SearchSeverityAndShowReadNarrowTheLedger) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    auto* search = view.findChild<QLineEdit*>("qev-project-search");
    auto* severity = view.findChild<QComboBox*>("findings-review-severity");
    auto* showRead = view.findChild<QCheckBox*>("qev-show-read");
    ASSERT_TRUE(search && severity && showRead);
    using Ids = std::vector<std::string>;
    search->setText("alpha");
    EXPECT_EQ(ledgerIds(view), (Ids{"qev_a_found"}));
    // The search also matches finding titles, ignoring case.
    search->setText("unchecked index");
    EXPECT_EQ(ledgerIds(view), (Ids{"qev_a_found"}));
    search->setText("zzzzqq");
    EXPECT_TRUE(view.findChild<qevkitui::EmptyState*>("qev-empty-filtered"));
    search->clear();
    EXPECT_EQ(ledgerIds(view).size(), 3u);

    // The severity is chosen through the item data "HIGH", not through a fixed index.
    severity->setCurrentIndex(severity->findData("HIGH"));
    EXPECT_EQ(ledgerIds(view), (Ids{"qev_a_found"}));
    severity->setCurrentIndex(0);

    // Acknowledged reviews leave the ledger; Show read brings them back.
    item(view, "qev-ack-all")->trigger();
    // Ack all marks both records read; the quiet root has no record to acknowledge, so its line
    // stays.
    EXPECT_EQ(ledgerIds(view), (Ids{"root:" + quiet}));
    showRead->click();
    EXPECT_EQ(ledgerIds(view).size(), 3u);
}

TEST_F(Console, TypedSearchEchoesAtOnceAndFiltersOnceOffTheGuiThreadNewestWins) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    auto* search = view.findChild<QLineEdit*>("qev-project-search");
    ASSERT_TRUE(search);
    std::vector<std::string> applied;
    // Records the search query each time the console's filters change, so the test can count how
    // often the typed search is applied.
    QObject::connect(&view.console(), &vantorel::ReviewConsoleState::filtersChanged, &view,
                     [&] { applied.push_back(view.console().filters().projectSearch); });
    // The pool is held busy: a record made there cannot answer until let go.
    std::mutex gate;
    // The test holds the gate, so the eight tasks below each block inside the pool until the lock
    // is released, and a filtered record made there cannot return yet.
    std::unique_lock hold(gate);
    QObject holder;
    for (int i = 0; i < 8; ++i)
        state.workers().run(
            &holder,
            [&gate] {
                std::lock_guard wait(gate);
                return 0;
            },
            [](int) {});

    // A 5 ms delay between keys keeps the typing inside a single pause, so the filter is applied
    // once.
    QTest::keyClicks(search, "alpha", Qt::NoModifier, 5);
    EXPECT_EQ(search->text(), "alpha");  // the field echoes every key at once
    EXPECT_TRUE(applied.empty());        // the filter waits for the pause
    ASSERT_TRUE(hubtest::waitUntil([&] { return !applied.empty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(applied, (std::vector<std::string>{"alpha"}));  // once, with the final query
    // Made off the GUI thread: the ledger still shows the earlier record.
    QCoreApplication::processEvents();
    // The filters have changed, but the record they need is stuck in the blocked pool, so the
    // ledger still shows all three lines.
    EXPECT_EQ(ledgerIds(view).size(), 3u);

    // A newer query answers first; the older one, arriving late, is dropped.
    view.console().editFilters([](qevkit::ConsoleFilters& f) { f.projectSearch = "beta"; });
    ASSERT_EQ(ledgerIds(view), (std::vector<std::string>{"qev_b_clean"}));
    // Releasing the gate lets the older "alpha" result finish; it has to be dropped, because a
    // newer query has already been answered.
    hold.unlock();
    state.workers().waitForDone();
    // Run twice so that the late result and anything it posts in turn have all been delivered
    // before the ledger is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ledgerIds(view), (std::vector<std::string>{"qev_b_clean"}));
    // The field follows the newer filter once no typing is pending.
    EXPECT_EQ(search->text(), "beta");
}

TEST_F(Console, RunsStandOffWithTheReasonWhileTheWorkerIsMissing) {
    const std::string tools = hubtest::makeRoot("tools");
    // The tool root is an empty folder with no worker script.
    hub.configure([&](qevkit::QevConfig& c) { c.toolRoot = tools; });
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // The same reason text appears in the primary button's tooltip, in the ledger's note and in a
    // menu item.
    const std::string reason = "qev.mjs not found at " + tools + "/qev.mjs";
    auto* primary = view.findChild<QWidget*>("findings-ledger-primary");
    ASSERT_TRUE(primary);
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(primary->toolTip().toStdString(), reason);
    auto* said = view.findChild<qevkitui::KitText*>("findings-ledger-run-blocked");
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text().toStdString(), reason);
    // The run-all item stays in the menu but is disabled, and a separate item carries the reason.
    EXPECT_FALSE(item(view, "qev-run-all")->isEnabled());
    ASSERT_TRUE(item(view, "qev-run-blocked"));
    EXPECT_EQ(item(view, "qev-run-blocked")->text().toStdString(), reason);

    // The worker installed: the next scan turns the runs back on.
    testsupport::writeFile(tools + "/qev.mjs", "// worker");
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    // Looked up again, because the ledger's primary button is rebuilt after the scan.
    primary = view.findChild<QWidget*>("findings-ledger-primary");
    ASSERT_TRUE(primary);
    EXPECT_TRUE(primary->isEnabled());
    EXPECT_FALSE(view.findChild<QWidget*>("findings-ledger-run-blocked"));
    EXPECT_TRUE(item(view, "qev-run-all")->isEnabled());
    EXPECT_FALSE(item(view, "qev-run-blocked"));
}

TEST_F(Console, SettingsPanesFillThePage) {
    auto& state = loaded();
    vantorel::ReviewConsoleSlots parts;
    // The pipeline slot returns a scroll area, so the page has to stretch the widget itself for it
    // to fill the pane.
    parts.pipelinePane = [](vantorel::ReviewConsoleState&, QWidget* parent) {
        auto* pane = new QScrollArea(parent);
        pane->setObjectName("stand-in-pipeline");
        return static_cast<QWidget*>(pane);
    };
    QevPipelineView view(state, parts);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.resize(1600, 1000);
    view.show();
    item(view, "qev-pane-Pipeline")->trigger();
    auto* pane = view.findChild<QWidget*>("stand-in-pipeline");
    ASSERT_TRUE(pane);
    QApplication::processEvents();
    // The pane takes the whole width and all the height except the sub-pane bar.
    EXPECT_EQ(pane->width(), view.width());
    auto* bar = view.findChild<QWidget*>("qev-sub-pane-bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(pane->height(), view.height() - bar->height());
}

TEST_F(Console, SeatTalliesCountFindingsByThePluralRules) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    // The seats row is opened before show, so the tallies are built with the console.
    view.console().deeperOpen.insert(qevkit::DeeperRow::seats);
    view.show();
    std::vector<std::string> lines;
    for (auto* line : view.findChildren<qevkitui::KitText*>("seat-tally")) lines.push_back(line->text().toStdString());
    // Four seats are tallied; the first has no findings and the third has the one HIGH finding.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Zizev · 0 findings · ran 2 · failed 0");
    // One finding takes the singular and zero takes the plural.
    EXPECT_EQ(lines[2], "Duz · 1 finding · ran 2 · failed 0");
}

TEST_F(Console, APartlySeenLineSaysWhichFindingsItsCardHolds) {
    // An unfinished panel with two MED findings from one seat makes a partly seen line.
    hubtest::writeRecord(quiet, {.id = "qev_q_partial",
                                 .createdAt = "2025-03-03T10:00:00Z",
                                 .projectName = "quiet",
                                 .panelComplete = false,
                                 .findings = {{"echo", "MED", "a"}, {"echo", "MED", "b"}}});
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    ASSERT_TRUE(ledger);
    const int row = ledger->model()->rowOf("qev_q_partial");
    ASSERT_GE(row, 0);
    // The sentence ends with the count of findings seen so far and a breakdown by severity; it is
    // printed on failure.
    EXPECT_TRUE(ledger->model()->line(row).sentence.ends_with("2 findings on record so far, 2 MED."))
        << ledger->model()->line(row).sentence;
}

TEST_F(Console, AMalformedRecordStandsAsAnUnreadableLineWithItsReason) {
    // The quiet root's only record is not JSON: its chip counts one record,
    // and the ledger shows that record instead of a never-opened root.
    const std::string bad = quiet + "/.qev/findings/qev_q_broken.json";
    // The JSON is cut off part way, so the record cannot be parsed.
    testsupport::writeFile(bad, "{\"id\": \"qev_q_broken\", \"members\": ");
    auto& state = loaded();
    ASSERT_EQ(state.reviews().qevUnreadableRecords().size(), 1u);
    // The hub keeps the unreadable record with its path.
    EXPECT_EQ(state.reviews().qevUnreadableRecords()[0].path, bad);
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    const auto ids = ledgerIds(view);
    ASSERT_EQ(ids.size(), 3u);
    // The unreadable record's line comes first, and its id is "unreadable:" followed by the file's
    // path.
    EXPECT_EQ(ids[0], "unreadable:" + bad);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "root:" + quiet), 0);
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    const auto& line = ledger->model()->line(0);
    EXPECT_EQ(line.overline, "UNREADABLE RECORD");
    EXPECT_EQ(line.sentence,
              "quiet — A record is here and could not be read: it is not a JSON object. What it says is unknown, so "
              "nothing in it was seen.");
    // The line's location starts with the project name and the file name.
    EXPECT_TRUE(line.where.starts_with("quiet · qev_q_broken.json · ")) << line.where;
    // Opened, it says where the file stays.
    ledger->toggle(ids[0]);
    auto* panel = view.findChild<QWidget*>("findings-record-unreadable");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->accessibleName().contains(QString::fromStdString(bad)));
    // Its root counts the record the ledger shows.
    for (const auto& health : state.reviews().qevRootHealth())
        if (health.root == quiet) {
            EXPECT_EQ(health.findingsCount, 1);
        }
}

TEST_F(Console, TheKeyboardWalksTheLedgerAndOpensALine) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    // The minimum size lets all lines fit on the page for the render below.
    view.setMinimumSize(1180, 640);
    view.show();
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    ASSERT_TRUE(ledger);
    QListView* index = ledger->index();
    // Strong focus lets the list take focus from both clicks and Tab.
    EXPECT_EQ(index->focusPolicy(), Qt::StrongFocus);
    index->setFocus();
    // Two Down presses land on row 1, since the first press sets row 0 as the current row.
    QTest::keyClick(index, Qt::Key_Down);
    QTest::keyClick(index, Qt::Key_Down);
    ASSERT_TRUE(index->currentIndex().isValid());
    EXPECT_EQ(index->currentIndex().row(), 1);
    EXPECT_TRUE(index->selectionModel()->isSelected(index->currentIndex()));
    testsupport::renderToPng(view, "review_console_keyboard_line");
    // Return opens the current line, and a second Return closes it.
    QTest::keyClick(index, Qt::Key_Return);
    const std::string id = ledgerIds(view)[1];
    EXPECT_TRUE(ledger->viewState().open.contains(id));
    QTest::keyClick(index, Qt::Key_Return);
    EXPECT_FALSE(ledger->viewState().open.contains(id));
}

TEST_F(Console, OneScrollAreaAndAVerdictLeavesTheOpenedLineInPlace) {
    // Fourteen more alpha records make the ledger longer than the page, so it has to scroll.
    for (int i = 0; i < 14; ++i)
        hubtest::writeRecord(alpha, {.id = "qev_a_more" + std::to_string(i),
                                     .createdAt = "2025-02-0" + std::to_string(1 + i % 9) + "T10:00:00Z",
                                     .projectName = "alpha",
                                     .findings = {{"zen", "HIGH", "Finding " + std::to_string(i)}}});
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.resize(1180, 640);
    view.show();
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    ASSERT_TRUE(ledger);
    // Every line is shown, not only the first ones.
    ledger->setShowsEveryLine(true);
    QApplication::processEvents();
    // The list stands whole inside the page: it has no scroll of its own.
    QListView* index = ledger->index();
    // The list stands at full height inside the page and never scrolls itself, so the page is the
    // only scroll area.
    EXPECT_EQ(index->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(index->verticalScrollBar()->maximum(), 0);

    // The line at index 8 is opened and scrolled into view; the scroll value and the block's place
    // in the viewport are recorded for after the rebuild.
    const std::string id = ledgerIds(view)[8];
    ledger->toggle(id);
    QApplication::processEvents();
    auto* page = view.findChild<QScrollArea*>("findings-review-page");
    auto* block = ledger->findChild<QWidget*>("findings-ledger-block");
    ASSERT_TRUE(page && block);
    page->ensureWidgetVisible(block, 0, 0);
    QApplication::processEvents();
    const int scrolled = page->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const QPoint before = block->mapTo(page->viewport(), QPoint(0, 0));

    const auto* review = &*std::find_if(state.reviews().qevReviews().begin(), state.reviews().qevReviews().end(),
                                        [&](const auto& r) { return r.id == id; });
    const auto zen =
        std::find_if(review->members.begin(), review->members.end(), [](const auto& m) { return m.name == "zen"; });
    ASSERT_NE(zen, review->members.end());
    // A confirmed verdict on zen's first finding goes into the store and rebuilds the ledger; the
    // wait is for the store's answer to reach the hub.
    state.seatVerdicts().recordQevVerdict(
        qevkit::QevSeatVerdict::make(id, "zen", qevkit::QevSeatScorecard::findingKey(zen->findings.at(0)),
                                     qevkit::QevSeatVerdictKind::confirmed, state.context().clock->now()));
    ASSERT_TRUE(hubtest::waitUntil([&] { return !state.reviews().qevSeatVerdicts().empty(); }));
    QApplication::processEvents();
    // Looked up again, because the rebuild can replace the ledger and its block.
    ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    block = ledger->findChild<QWidget*>("findings-ledger-block");
    ASSERT_TRUE(block);
    // After the rebuild, both the scroll value and the block's place in the viewport are
    // unchanged.
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(block->mapTo(page->viewport(), QPoint(0, 0)), before);
}

// Whether `widget` shows in the page's view.
bool keptInView(QScrollArea* page, QWidget* widget) {
    // A null or hidden widget never counts; otherwise the widget's rectangle, mapped into the
    // viewport, has to overlap it.
    if (!widget || !widget->isVisible()) return false;
    return page->viewport()->rect().intersects(QRect(widget->mapTo(page->viewport(), QPoint(0, 0)), widget->size()));
}

// The page scrolled to `widget` once the page has its height.
void scrollTo(QScrollArea* page, QWidget* widget) {
    // Two passes, because the page gets its final height only after layout; each pass asks for a
    // 40-pixel margin above and below the widget.
    for (int pass = 0; pass < 2; ++pass) {
        QApplication::processEvents();
        page->ensureWidgetVisible(widget, 0, 40);
    }
    QApplication::processEvents();
}

// The opened block of a ledger line.
QWidget* blockOf(vantorel::FindingsLedgerView& ledger, const std::string& id) {
    // Only a visible block whose ledgerLineId property matches counts.
    for (auto* block : ledger.findChildren<QWidget*>("findings-ledger-block"))
        if (block->isVisible() && block->property("ledgerLineId").toString().toStdString() == id) return block;
    return nullptr;
}

TEST_F(Console, ShowAndAckBelowTheFoldKeepTheRowActedOnInView) {
    for (int i = 0; i < 14; ++i)
        hubtest::writeRecord(alpha, {.id = "qev_a_more" + std::to_string(i),
                                     .createdAt = "2025-02-0" + std::to_string(1 + i % 9) + "T10:00:00Z",
                                     .projectName = "alpha",
                                     .findings = {{"zen", "HIGH", "Finding " + std::to_string(i)}}});
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.resize(1180, 640);
    view.show();
    view.activateWindow();
    // The window is waited on until active, so the mouse clicks below reach their widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
    ASSERT_TRUE(ledger);
    ledger->setShowsEveryLine(true);
    QApplication::processEvents();
    auto* page = view.findChild<QScrollArea*>("findings-review-page");
    ASSERT_TRUE(page);

    // "Show" on the alerts row under the ledger, scrolled to it.
    auto* alerts = view.findChild<QAbstractButton*>("findings-deeper-alerts");
    ASSERT_TRUE(alerts);
    scrollTo(page, alerts);
    // The page really scrolled to reach the alerts row.
    ASSERT_GT(page->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(keptInView(page, alerts));
    QTest::mouseClick(alerts, Qt::LeftButton);
    QApplication::processEvents();
    auto* shownRow = view.findChild<QWidget*>("findings-deeper-row-alerts");
    // The row that opens under the click stays in the view; on failure the scroll value is
    // printed.
    EXPECT_TRUE(keptInView(page, shownRow)) << page->verticalScrollBar()->value();
    EXPECT_TRUE(view.findChild<QWidget*>("findings-deeper-content-alerts"));

    // "Ack" on the card of a line opened far down the ledger: with read
    // reviews shown the line stays open where it stood; with them hidden it
    // goes, and the line after it stands in its place.
    std::string acked;
    int blockTop = 0;  // where the opened line stood in the view when Ack was pressed
    // Starting at from, this picks the first "qev_a_more" line it has not acknowledged before,
    // stopping one short of the end so a following line exists. It closes every open line, opens
    // the chosen one, scrolls to its Ack, notes the block's top and clicks, then waits until the
    // review reads as "read". It returns the acknowledged id and the id that followed it, or an
    // empty pair if the card has no Ack button.
    const auto ackFarDown = [&](std::size_t from) -> std::pair<std::string, std::string> {
        const auto ids = ledgerIds(view);
        std::size_t at = from;
        while (at + 1 < ids.size() && (!ids[at].starts_with("qev_a_more") || ids[at] == acked)) ++at;
        const std::string id = acked = ids.at(at);
        ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
        // Toggles over a copy of the set, since each toggle changes the ledger's open set.
        for (const auto& open : std::set<std::string>(ledger->viewState().open)) ledger->toggle(open);
        ledger->toggle(id);
        QApplication::processEvents();
        auto* block = blockOf(*ledger, id);
        auto* ack = block ? block->findChild<QAbstractButton*>("review-card-ack") : nullptr;
        if (!ack) return {};
        scrollTo(page, ack);
        EXPECT_GT(page->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(keptInView(page, ack));
        blockTop = block->mapTo(page->viewport(), QPoint(0, 0)).y();
        QTest::mouseClick(ack, Qt::LeftButton);
        EXPECT_TRUE(hubtest::waitUntil([&] {
            const auto& reviews = state.reviews().qevReviews();
            return std::any_of(reviews.begin(), reviews.end(),
                               [&](const auto& r) { return r.id == id && r.status == "read"; });
        }));
        QApplication::processEvents();
        ledger = view.findChild<vantorel::FindingsLedgerView*>("findings-ledger");
        // The ids were taken before the Ack, so at + 1 is the line that followed the acknowledged
        // one at that time.
        return {id, ids.at(at + 1)};
    };
    // With read reviews hidden, the acknowledged line leaves the ledger.
    const auto [hidden, after] = ackFarDown(10);
    ASSERT_FALSE(hidden.empty());
    ASSERT_TRUE(ledger);
    const auto shown = ledgerIds(view);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), hidden), 0);
    const auto top = ledger->lineTop(after);
    ASSERT_TRUE(top);
    const int y = ledger->mapTo(page->viewport(), QPoint(0, *top)).y();
    // The line that followed it now starts inside the viewport.
    EXPECT_TRUE(y >= 0 && y < page->viewport()->height()) << y;

    // With Show read on, the second Ack, from index 12, keeps its line in the ledger.
    view.console().editFilters([](qevkit::ConsoleFilters& f) { f.showRead = true; });
    QApplication::processEvents();
    const auto [kept, unused] = ackFarDown(12);
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(ledger);
    auto* block = blockOf(*ledger, kept);
    ASSERT_TRUE(block);
    EXPECT_TRUE(keptInView(page, block)) << page->verticalScrollBar()->value();
    // The block stays open at the same height in the view as when Ack was pressed.
    EXPECT_EQ(block->mapTo(page->viewport(), QPoint(0, 0)).y(), blockTop);
}

TEST_F(Console, AckAllTakesTheReviewsShownAndKeepsTheScore) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    QAction* ack = item(view, "qev-ack-all");
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->text(), "Ack all");
    ASSERT_TRUE(ack->isEnabled());
    ack->trigger();
    // Ack all covers every review shown, so all of them become read.
    for (const auto& review : state.reviews().qevReviews()) EXPECT_EQ(review.status, "read") << review.id;
    // Nothing shown any more: nothing to acknowledge.
    EXPECT_FALSE(item(view, "qev-ack-all")->isEnabled());
}

TEST_F(Console, ProjectRunAndSettingsItems) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // With no project filter there is no project to run, so the item is left out.
    EXPECT_FALSE(item(view, "qev-run-project"));
    view.console().editFilters([&](qevkit::ConsoleFilters& f) { f.projectFilter = alpha; });
    QAction* project = item(view, "qev-run-project");
    ASSERT_TRUE(project);
    // The item is named after the filtered project.
    EXPECT_EQ(project->text(), "Run alpha");
    item(view, "qev-open-settings-export")->trigger();
    // The settings item only asks for the settings window through the navigation state.
    EXPECT_TRUE(state.navigation().pendingSettingsWindow());
}

TEST_F(Console, AddFolderWatchesTheChosenFoldersAndNotesTheFirst) {
    auto& state = loaded();
    const std::string fresh = hubtest::makeRoot("fresh");
    QString started;
    vantorel::ReviewConsoleServices services;
    // The picker is given two folders, a new one and alpha, which is already watched.
    services.pickFolders = [&](QWidget*, const QString& start) {
        started = start;
        return QStringList{QString::fromStdString(fresh), QString::fromStdString(alpha)};
    };
    QevPipelineView view(state, {}, services);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    item(view, "qev-add-folder")->trigger();
    const auto& roots = state.configuration().qevConfig().watchRoots;
    EXPECT_EQ(std::count(roots.begin(), roots.end(), fresh), 1);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), alpha), 1);
    // Alpha is not added twice, so the three roots become four.
    EXPECT_EQ(roots.size(), 4u);
    ASSERT_TRUE(view.console().firstRunNote());
    // Only the note's first 24 characters are compared: the first chosen folder, then how many
    // more were chosen.
    EXPECT_EQ(view.console().firstRunNote()->substr(0, 24), "Watching fresh (+1 more)");
    // No live sessions: the picker starts at the first known repository.
    EXPECT_FALSE(started.isEmpty());
}

TEST_F(Console, LaneComposerSaysTheBusIsNotAvailable) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // Without a lane bus the send item is still built, and next to it sits an item saying the bus
    // is unavailable.
    QAction* lanes = item(view, "qev-send-to-lane");
    ASSERT_TRUE(lanes);
    EXPECT_TRUE(view.toolsMenu().item("qev-lane-bus-unavailable"));
    view.sendToLaneHook()("repo-alpha", "qev-directive", "Fix the index check.");
    auto* sheet = view.laneComposer();
    ASSERT_TRUE(sheet);
    // The sheet opens with the hook's subject, but it cannot send.
    EXPECT_FALSE(sheet->canSend());
    EXPECT_EQ(sheet->subject(), "qev-directive");
}

TEST(GuidePane, CopyPutsTheWholeGuideOnTheClipboard) {
    QMimeData* before = new QMimeData;
    // The clipboard starts with HTML, so the check below proves that the copy replaces it with
    // plain text only.
    before->setHtml("<b>old</b>");
    before->setText("old");
    QApplication::clipboard()->setMimeData(before);
    vantorel::GuidePane pane({});
    pane.findChild<qevkitui::VantorButton*>("qev-copy-guide")->click();
    const QMimeData* now = QApplication::clipboard()->mimeData();
    const std::string text = now->text().toStdString();
    EXPECT_FALSE(now->hasHtml());
    EXPECT_TRUE(text.starts_with("What independent review is\nIndependent review is a panel"));
    // Blocks are counted as one plus each blank-line gap, so nine blocks means eight "\n\n" gaps.
    std::size_t blocks = 1, at = 0;
    while ((at = text.find("\n\n", at)) != std::string::npos) ++blocks, at += 2;
    EXPECT_EQ(blocks, 9u);
    EXPECT_NE(text.find("enable / cadence per scope):\n• last-work"), std::string::npos);
    EXPECT_TRUE(text.ends_with("HIGH findings can still ring Alerts when that toggle is on."));
    // Said plainly: what a save writes into a file people commit.
    EXPECT_NE(text.find("local model server's address"), std::string::npos);
    EXPECT_NE(text.find("OPENROUTER_API_KEY"), std::string::npos);
    EXPECT_NE(text.find("which you may commit"), std::string::npos);
}

TEST(GuidePane, OnlyTheIndependenceEntryCarriesItsOverline) {
    vantorel::GuidePane pane({});
    for (const auto& entry : qevkit::QevGuideCopy::panes()) {
        // Each guide entry's card is found by the entry's id.
        auto* card = pane.findChild<QWidget*>(QString::fromStdString("qev-guide-entry-" + std::string(entry.id)));
        ASSERT_TRUE(card) << entry.id;
        auto* overline = card->findChild<qevkitui::KitText*>("overline");
        ASSERT_TRUE(overline);
        // Only the entry with the id "independent" gets "INDEPENDENCE"; every other entry gets
        // "REVIEW".
        EXPECT_EQ(overline->text(), entry.id == "independent" ? "INDEPENDENCE" : "REVIEW") << entry.id;
    }
}

class ConsoleRender : public Console, public ::testing::WithParamInterface<qevkit::Appearance> {};

TEST_P(ConsoleRender, RendersTheRecordAndTheGuide) {
    // The forced appearance is shared across tests, so it is reset at the end.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    // These rows are opened before show, so their content is part of the first render.
    view.console().deeperOpen = {qevkit::DeeperRow::alerts, qevkit::DeeperRow::thisMac};
    // The render keeps a window's size rather than the scroll area's small hint.
    view.setMinimumSize(1100, 900);
    view.show();
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    testsupport::renderToPng(view, "review_console_record_" + suffix);
    view.console().setPane(ConsolePane::guide);
    testsupport::renderToPng(view, "review_console_guide_" + suffix);
    view.console().setPane(ConsolePane::queue);
    // A filter that matches nothing renders the filtered empty state.
    view.console().editFilters([](qevkit::ConsoleFilters& f) { f.projectFilter = "name:gone"; });
    testsupport::renderToPng(view, "review_console_filtered_" + suffix);
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, ConsoleRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });

TEST_F(Console, AChosenSeatShowsItsFindingsInsteadOfTheLedger) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // Index 3 of the seat picker stands for seat zen; the choice is saved under findings.seat.v1.
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(3);  // Duz
    EXPECT_EQ(view.console().filters().seatSelectionRaw, "zen");
    EXPECT_EQ(hub.defaults.string("findings.seat.v1"), "zen");
    // With a seat chosen, the ledger is replaced by that seat's finding cards.
    EXPECT_FALSE(view.findChild<vantorel::FindingsLedgerView*>("findings-ledger"));
    auto cards = view.findChildren<vantorel::SeatFindingCard*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->findChild<qevkitui::KitText*>("seat-card-title")->text(), "Unchecked index");

    // Once read, the finding hides behind the banner, whose button shows it again.
    state.ackQev({"qev_a_found"});
    // Old cards are removed with deferred deletes, so those are run first; otherwise the count
    // would still include them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.findChildren<vantorel::SeatFindingCard*>().isEmpty());
    auto* banner = view.findChild<QWidget*>("qev-read-hidden-banner");
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->findChild<qevkitui::KitText*>("qev-read-hidden-text")->text(), "Read reviews hidden: 1.");
    banner->findChild<qevkitui::VantorButton*>("qev-show-read-banner")->click();
    EXPECT_TRUE(view.console().filters().showRead);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChildren<vantorel::SeatFindingCard*>().size(), 1);
}

TEST_F(Console, ASeatWithManyFindingsMakesItsFirstCardsAndTheRestOnAsking) {
    // Worked example: with a page size of p, total is 2p + 5; the first page shows p cards, the
    // next click reaches 2p, and the last click shows the remaining 5.
    const std::size_t page = QevPipelineView::kSeatCardsPage;
    const std::size_t total = 2 * page + 5;
    hubtest::Record many{.id = "qev_a_many", .createdAt = "2025-03-03T10:00:00Z", .projectName = "alpha"};
    // Numbering starts at 1 because alpha's first record already holds one zen finding, which
    // brings the seat to total.
    for (std::size_t i = 1; i < total; ++i) many.findings.push_back({"zen", "LOW", "Finding " + std::to_string(i)});
    hubtest::writeRecord(alpha, many);
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(3);  // Duz
    // Runs the deferred deletes before counting, so cards replaced by a rebuild are not counted.
    auto cardCount = [&view] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<std::size_t>(view.findChildren<vantorel::SeatFindingCard*>().size());
    };
    EXPECT_EQ(cardCount(), page);
    auto* more = view.findChild<QPushButton*>("qev-seat-more-cards");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text().toStdString(),
              "Show " + std::to_string(page) + " more (" + std::to_string(total - page) + " not shown)");
    more->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(cardCount(), 2 * page);
    more = view.findChild<QPushButton*>("qev-seat-more-cards");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text().toStdString(), "Show 5 more (5 not shown)");
    more->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(cardCount(), total);
    // Once every card is shown, the button is gone.
    EXPECT_FALSE(view.findChild<QPushButton*>("qev-seat-more-cards"));

    // Another seat starts again from its first page.
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(0);
    // Leaving the seat and coming back starts again from its first page.
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(3);
    EXPECT_EQ(cardCount(), page);
}

TEST_F(Console, AVerdictGivenOnASeatFindingLandsInTheStoreAndShowsOnTheRow) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(3);  // Duz
    ASSERT_TRUE(view.findChild<QWidget*>("findings-seat-control"));
    ASSERT_TRUE(view.findChild<QWidget*>("findings-seat-state-line"));
    auto* card = view.findChild<vantorel::SeatFindingCard*>("findings-seat-card-zen");
    ASSERT_TRUE(card);
    // The confirm button writes a verdict and rebuilds the seat's cards.
    card->findChild<QAbstractButton*>("finding-verdict-right")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One record in the store, and the rebuilt row says so.
    const std::string folder = state.seatVerdicts().qevSeatVerdictDirectory();
    int files = 0;
    // Exactly one .json file lands in the verdict folder.
    for (const auto& item : std::filesystem::directory_iterator(folder))
        files += item.path().extension() == ".json" ? 1 : 0;
    EXPECT_EQ(files, 1);
    ASSERT_EQ(state.reviews().qevSeatVerdicts().size(), 1u);
    EXPECT_EQ(state.reviews().qevSeatVerdicts()[0].verdict, qevkit::QevSeatVerdictKind::confirmed);
    auto* rebuilt = view.findChild<vantorel::SeatFindingCard*>("findings-seat-card-zen");
    ASSERT_TRUE(rebuilt);
    // The rebuilt card says which verdict was recorded.
    EXPECT_EQ(rebuilt->findChild<qevkitui::KitText*>("finding-verdict-recorded")->text(), "You marked this: Confirmed");
}

TEST_F(Console, AVerdictStoreThatCannotOpenDisablesTheVerdictButtons) {
    auto& state = loaded();
    // A file where the store's folder belongs: it cannot be opened.
    const std::string blocked = testsupport::TestEnv::current().root + "/verdicts-blocked";
    // A plain file takes the folder's place, so loading the store fails and sets the hub's verdict
    // error.
    testsupport::writeFile(blocked, "not a folder");
    state.seatVerdicts().setQevSeatVerdictDirectory(blocked);
    state.loadQevSeatVerdicts();
    ASSERT_TRUE(state.reviews().qevSeatVerdictError());
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(3);  // Duz
    auto* card = view.findChild<vantorel::SeatFindingCard*>("findings-seat-card-zen");
    ASSERT_TRUE(card);
    auto* right = card->findChild<QAbstractButton*>("finding-verdict-right");
    EXPECT_FALSE(right->isEnabled());
    // Clicking the disabled button records nothing.
    right->click();
    EXPECT_TRUE(state.reviews().qevSeatVerdicts().empty());
    EXPECT_TRUE(
        card->findChild<qevkitui::KitText*>("finding-verdict-note")->text().startsWith("Cannot record a verdict — "));
    // The store leaves the blocking file untouched.
    EXPECT_EQ(testsupport::readFile(blocked), "not a folder");
}

TEST_F(Console, NarrowToolbarMovesTheFiltersIntoAMenu) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.resize(1200, 600);
    view.show();
    auto& bar = view.toolbar();
    EXPECT_TRUE(bar.showsInlineFilters());
    // At 560 pixels wide, the filters leave the toolbar and go behind a menu button.
    view.resize(560, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.showsInlineFilters());
    EXPECT_TRUE(view.findChild<QWidget*>("findings-review-filters-menu")->isVisible());
}

TEST_F(Console, ALedgerLineOpensOnItsRecordsCardWhoseProjectNameFiltersTheConsole) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.resize(1100, 900);
    view.show();
    EXPECT_FALSE(view.findChild<QWidget*>("qev-review-card"));
    // A line with a record opens on its card; the unreviewed root has none.
    auto* ledger = view.findChild<vantorel::FindingsLedgerView*>();
    ASSERT_TRUE(ledger);
    std::string openedId;
    // Takes the first line with a record: "root:" lines have no card to open.
    for (const std::string& id : ledger->shownIds())
        if (!id.starts_with("root:")) {
            openedId = id;
            break;
        }
    ASSERT_FALSE(openedId.empty());
    ledger->toggle(openedId);
    QWidget* card = nullptr;
    // The card is built later, so the test waits for it, then checks that it belongs to the opened
    // line.
    ASSERT_TRUE(hubtest::waitUntil([&] { return (card = view.findChild<QWidget*>("qev-review-card")) != nullptr; }));
    EXPECT_EQ(card->property("reviewId").toString().toStdString(), openedId);
    // Redrawn after a refresh, the line stays open.
    bool done = false;
    // After a refresh the card is built again for the same open line.
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.findChild<QWidget*>("qev-review-card") != nullptr; }));
    card = view.findChild<QWidget*>("qev-review-card");
    // The open line and the seats row, in both appearances.
    view.findChild<QAbstractButton*>("findings-deeper-seats")->click();
    ASSERT_TRUE(view.findChild<QWidget*>("posture-gauge"));
    view.setMinimumSize(1100, 1300);
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        testsupport::renderToPng(view, std::string("review_console_open_card_") +
                                           (appearance == qevkit::Appearance::dark ? "dark" : "light"));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
    card = view.findChild<QWidget*>("qev-review-card");
    ASSERT_TRUE(card);
    // The card's project button sets the console's project filter.
    card->findChild<QAbstractButton*>("review-card-project")->click();
    EXPECT_FALSE(view.console().filters().projectFilter.empty());
}

TEST_F(Console, TheSeatsRowHoldsThePostureGaugeAndTheScorecards) {
    auto& state = loaded();
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    // Only the seats row is opened before show.
    view.console().deeperOpen = {qevkit::DeeperRow::seats};
    view.resize(1100, 900);
    view.show();
    auto* gauge = view.findChild<QWidget*>("posture-gauge");
    ASSERT_TRUE(gauge);
    EXPECT_TRUE(gauge->toolTip().startsWith("Posture"));
    // One finding, no verdict yet, the whole trail read.
    EXPECT_TRUE(view.findChild<QWidget*>("findings-seat-unjudged"));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-seat-verdicts-unavailable"));
}

TEST_F(Console, AnUnreadableVerdictStoreHidesTheScoresAndUnreadableRecordsAreCountedAboveThem) {
    auto& state = loaded();
    // A file where the verdict folder should be: the store cannot open.
    const std::string folder = hub.home() + "/verdicts";
    // A file in place of the verdict folder makes the store unreadable.
    testsupport::writeFile(folder, "not a folder\n");
    state.seatVerdicts().setQevSeatVerdictDirectory(folder);
    QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.console().deeperOpen = {qevkit::DeeperRow::seats};
    view.resize(1100, 900);
    view.show();
    ASSERT_TRUE(state.reviews().qevSeatVerdictError());
    // With the store unreadable, the notice replaces both the scorecard strip and the unjudged
    // note.
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.findChild<QWidget*>("findings-seat-verdicts-unavailable"); }));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-seat-scorecard-strip"));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-seat-unjudged"));

    // A folder again, holding one record that does not decode.
    std::filesystem::remove(folder);
    // A broken record in a real folder is counted as unreadable.
    testsupport::writeFile(folder + "/verdict-broken.json", "{\"reviewID\": ");
    state.seatVerdicts().setQevSeatVerdictDirectory(folder);
    state.loadQevSeatVerdicts();
    ASSERT_EQ(state.reviews().qevSeatVerdictUnreadable(), 1);
    // The partial notice replaces the unavailable one.
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.findChild<QWidget*>("findings-seat-verdicts-partial"); }));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-seat-verdicts-unavailable"));
    // Part of the trail unread: the full strip, never "nothing judged".
    EXPECT_TRUE(view.findChild<QWidget*>("findings-seat-scorecard-strip"));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-seat-unjudged"));
}

TEST_F(Console, ASeatsFindingCardsCarryTheOwnerLinesAskedOnceForAllOfThem) {
    auto& state = loaded();
    vantorel::ReviewConsoleServices services;
    std::vector<std::vector<std::string>> asked;
    // The service is called with the cards' ids and findings and returns owner lines by id; each
    // call's ids are logged, so the test can see that all cards were asked about in one call.
    services.cards.ownerLines = [&](const std::vector<std::pair<std::string, const qevkit::QevFindingItem*>>& pairs) {
        std::vector<std::string> ids;
        qevkit::ReviewCardDetail::OwnerLines lines;
        for (const auto& [id, item] : pairs) {
            ids.push_back(id);
            // An owner line is given only to the finding with this title.
            if (item && item->title == "Unchecked index")
                lines[id] = qevkit::CrewOwnerLineFace{"Ebele Esposito", "routed by path", std::nullopt, false};
        }
        asked.push_back(std::move(ids));
        return lines;
    };
    QevPipelineView view(state, {}, std::move(services));
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.findChild<QComboBox*>("findings-review-seat")->setCurrentIndex(3);  // Duz
    auto* card = view.findChild<vantorel::SeatFindingCard*>("findings-seat-card-zen");
    ASSERT_TRUE(card);
    auto* owner = card->findChild<ivukitui::CrewOwnerLineView*>("finding-owner");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->face(), (ivukit::CrewOwnerLineFace{"Ebele Esposito", "routed by path", false}));
    ASSERT_FALSE(asked.empty());
    // The last call asked for one id only, the one for alpha's single finding from seat zen.
    EXPECT_EQ(asked.back(), (std::vector<std::string>{"qev_a_found#zen#0"}));
}
