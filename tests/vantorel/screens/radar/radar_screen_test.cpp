// The radar screen offscreen over a real store and index in the test's home:
// its parts by object name, the inspector opened by a match and closed
// again, the search focused by the radar search from the overview, and
// renders of the loading, not-measured and results states in both
// appearances.
#include "vantorel/screens/radar/radar_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/radar/adapters/radar_adapter.h"
#include "support/hub/hub_test_support.h"
#include "support/radar/radar_test_rows.h"
#include "support/widget_render.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/radar/radar_chart_views.h"
#include "vantorel/screens/radar/radar_filter_bar.h"
#include "vantorel/screens/radar/radar_matches_view.h"
#include "vantorel/services/radar/radar_store_bridge.h"
#include "vantorel/services/radar/vantorel_radar.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

using qevkit::RadarIngestOutcome;

// One source of the screen's fixtures: its rows, or a root it could not read.
class ScreenFixtureAdapter final : public qevkit::RadarAdapter {
public:
    // Takes the rows, the outcome and the root by value and moves each into its member, so every
    // adapter holds its own set for the store's ingests.
    ScreenFixtureAdapter(std::vector<qevkit::RadarRow> rows, RadarIngestOutcome outcome, std::string root)
        : rows_(std::move(rows)), outcome_(std::move(outcome)), root_(std::move(root)) {}
    std::string adapterID() const override { return "qev_record"; }
    // No files are read: the fixed rows and the chosen outcome go to RadarAdapterSupport::record
    // under root_, so a read outcome fills the index with rows_, and the refused one in the
    // not-measured render leaves the index empty and is counted as one source not read.
    qevkit::RadarIngestReport ingest(qevkit::RadarIndex& index, qevkit::TimePoint now) const override {
        return qevkit::RadarAdapterSupport::record("qev_record", root_, rows_, outcome_, index, now, std::nullopt);
    }

private:
    // Kept for the adapter's whole life, because the store may call ingest again on each refresh
    // and on retry.
    std::vector<qevkit::RadarRow> rows_;
    RadarIngestOutcome outcome_;
    std::string root_;
};

// Builds 24 rows. Category and severity both cycle on i % 4, so they move together: code rows are
// always high, tests medium, docs low and ci-cd unmeasured.
std::vector<qevkit::RadarRow> screenRows(qevkit::TimePoint now) {
    std::vector<qevkit::RadarRow> rows;
    // Whole seconds since the epoch, the base from which each row's time is stepped back.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const char* categories[] = {"code", "tests", "docs", "ci-cd"};
    const qevkit::RadarSeverity severities[] = {qevkit::RadarSeverity::high, qevkit::RadarSeverity::medium,
                                                qevkit::RadarSeverity::low, qevkit::RadarSeverity::unmeasured};
    // Rows 6, 13 and 20 (i % 7 == 6) get time 0. The others step back half a day per index, for
    // example i = 4 gives seconds - 172'800.
    for (int i = 0; i < 24; ++i) {
        auto row = testsupport::radarRow("row-" + std::to_string(i), "Unchecked index in loader " + std::to_string(i),
                                         "root-a", i % 7 == 6 ? 0 : seconds - i * 86'400 / 2);
        row.category = categories[i % 4];
        row.severity = severities[i % 4];
        // Projects cycle alpha, beta, none, so every third row, starting at row 2, has an empty
        // project.
        row.project = i % 3 == 0 ? "alpha" : i % 3 == 1 ? "beta" : "";
        // Odd rows carry the seat "obsidian", even rows have none.
        row.seat = i % 2 ? std::optional<std::string>("obsidian") : std::nullopt;
        row.body = "The loader reads past the end of the table.";
        row.sourceDigest = std::string(64, 'c');
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every fixture opens the one index file at testsupport::radarIndexPath(), so a test that removes
// or spoils that file changes what the next fixture starts from.
struct ScreenFixture {
    // Scheduler and clock are declared first, so they are built before the store they are handed
    // to and destroyed after the store and the bridge.
    vantorel::QtScheduler scheduler;
    qevkit::SystemClock clock;
    std::shared_ptr<qevkit::RadarStore> store;
    std::unique_ptr<vantorel::RadarStoreBridge> bridge;

    // A null adapter leaves the sources empty, so the store has nothing to ingest. The loading
    // render and the set-aside test rely on this.
    explicit ScreenFixture(std::shared_ptr<const qevkit::RadarAdapter> adapter) {
        qevkit::RadarStore::Sources sources;
        if (adapter) sources.adapters = {std::move(adapter)};
        store = qevkit::RadarStore::create(std::make_shared<qevkit::RadarIndex>(testsupport::radarIndexPath()),
                                           std::nullopt, std::move(sources), scheduler, clock);
        bridge = std::make_unique<vantorel::RadarStoreBridge>(store);
    }
    // Stamps the rows from the current time with a read outcome, which gives the results state
    // with all 24 rows.
    static ScreenFixture results() {
        return ScreenFixture(std::make_shared<ScreenFixtureAdapter>(screenRows(qevkit::SystemClock().now()),
                                                                    RadarIngestOutcome::read(), "root-a"));
    }
    // True once the store has a snapshot and no ingest is running. It returns waitUntil's answer,
    // so callers can ASSERT on a timeout instead of going on with a half-read store.
    bool settled() {
        return hubtest::waitUntil([&] { return store->snapshot() && !store->ingesting(); });
    }
};

// Renders at the widget's current size, so each test resizes the screen before calling this. The
// name carries the look suffix when there is one.
void radarRender(QWidget& widget, const std::string& name) { testsupport::renderAtOwnSize(widget, name); }

// Finds a descendant of type W with the given object name, or null. Callers ASSERT first wherever
// the part may be absent.
template <class W>
W* screenPart(QWidget& root, const char* name) {
    return root.findChild<W*>(name);
}

// The severity tiles stand in one row while each is wide enough for its
// words, else in two rows of two, as tall as the rows they fill; and the
// filter chips go onto a second line instead of running past the edge.
TEST(RadarScreenTest, TilesAndChipsTakeTwoRowsWhenNarrow) {
    // Built on its own with empty facets, the tiles view still holds four tiles, one per severity.
    const qevkit::RadarChrome chrome = qevkit::RadarChrome::of(qevkit::VantorAccent::vantorel);
    vantorel::RadarTilesView tiles(chrome);
    tiles.setTiles(qevkit::radarTiles(qevkit::RadarFacets{}, qevkit::SystemClock().now()));
    ASSERT_EQ(tiles.tiles().size(), 4u);
    // At 900 px the tiles fit in one row. At 589 they wrap into two, and the height becomes two
    // tile heights plus 12.
    EXPECT_EQ(tiles.heightForWidth(900), vantorel::RadarTilesView::tileHeight);
    EXPECT_EQ(tiles.heightForWidth(589), 2 * vantorel::RadarTilesView::tileHeight + 12);

    auto fixture = ScreenFixture::results();
    vantorel::RadarScreen screen(*fixture.bridge, fixture.clock);
    screen.resize(590 + 340, 900);  // the width the inspector leaves at the window's minimum
    screen.show();
    ASSERT_TRUE(fixture.settled());
    QCoreApplication::processEvents();
    auto* list = screenPart<vantorel::RadarMatchesList>(screen, "radar-matches-list");
    // Emitting clicked selects row 0 without a mouse event, and that opens the inspector, which
    // takes 340 px from the screen's width.
    emit list->clicked(list->model()->index(0, 0));
    ASSERT_TRUE(hubtest::waitUntil([&] { return screen.findChild<QWidget*>("radar-inspector") != nullptr; }));
    QCoreApplication::processEvents();
    const auto* scroll = screenPart<QWidget>(screen, "radar-scroll");
    const auto* first = screenPart<QWidget>(screen, "radar-chip-category");
    const auto* last = screenPart<QWidget>(screen, "radar-chip-when");
    ASSERT_TRUE(first && last);
    // The when chip sits lower than the category chip, so the chips have wrapped onto a second
    // line.
    EXPECT_GT(last->mapTo(&screen, QPoint()).y(), first->mapTo(&screen, QPoint()).y());
    // The right edge of the last chip, mapped into the scroll area, must not pass that area's
    // width.
    EXPECT_LE(last->mapTo(scroll, QPoint(last->width(), 0)).x(), scroll->width());
    EXPECT_GT(screenPart<QWidget>(screen, "radar-tiles")->height(), vantorel::RadarTilesView::tileHeight);
}

TEST(RadarScreenTest, PartsInspectorAndSearch) {
    auto fixture = ScreenFixture::results();
    vantorel::RadarScreen screen(*fixture.bridge, fixture.clock);
    screen.resize(1280, 900);
    screen.show();
    ASSERT_TRUE(fixture.settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.content().kind, qevkit::RadarContent::Kind::results);
    // The screen itself may carry a name, because findChild only searches descendants and would
    // miss "radar-screen".
    for (const char* name : {"radar-screen", "radar-search", "radar-filter-reset", "radar-matches", "radar-coverage",
                             "radar-tiles", "radar-pulse", "radar-heat-grid", "radar-severity-by-category"})
        EXPECT_TRUE(screen.objectName() == name || screen.findChild<QWidget*>(name)) << name;
    EXPECT_FALSE(screenPart<QWidget>(screen, "radar-filter-reset")->isVisible());  // nothing to clear
    EXPECT_FALSE(screenPart<QWidget>(screen, "radar-primary-action"));             // every source read
    EXPECT_TRUE(screenPart<QWidget>(screen, "radar-coverage")->isVisible());
    EXPECT_EQ(screenPart<qevkitui::KitText>(screen, "radar-coverage-overline")->text(), "EVERY SOURCE READ");
    EXPECT_EQ(screenPart<qevkitui::KitText>(screen, "radar-key-hint")->text(), "Ctrl+K");

    // Selecting a match opens the inspector; closing it gives the width back.
    auto* list = screenPart<vantorel::RadarMatchesList>(screen, "radar-matches-list");
    // All 24 fixture rows pass the default filter, including the three stamped with time 0.
    ASSERT_EQ(list->model()->rowCount(), 24);
    // Measured before the inspector opens, so the checks below can show it took width and then
    // gave back exactly the same amount.
    const int before = screenPart<QWidget>(screen, "radar-scroll")->width();
    emit list->clicked(list->model()->index(0, 0));
    ASSERT_TRUE(hubtest::waitUntil([&] { return screen.findChild<QWidget*>("radar-inspector") != nullptr; }));
    QCoreApplication::processEvents();
    auto* inspector = screenPart<QWidget>(screen, "radar-inspector");
    EXPECT_TRUE(inspector->isVisible());
    // The screen's width is printed on failure so a layout problem can be told apart from a wrong
    // inspector width.
    EXPECT_EQ(inspector->width(), 340) << screen.width();
    EXPECT_TRUE(screenPart<QWidget>(screen, "radar-inspector-rule")->isVisible());
    EXPECT_LT(screenPart<QWidget>(screen, "radar-scroll")->width(), before);
    // The selected role on the first row reflects the store's selection, which was made through
    // the click.
    EXPECT_TRUE(list->model()->index(0, 0).data(vantorel::RadarMatchesModel::selectedRole).toBool());
    screenPart<QToolButton>(screen, "radar-inspector-close")->click();
    // Closing removes the inspector widget, not just hides it, so the wait looks for findChild to
    // return null.
    ASSERT_TRUE(hubtest::waitUntil([&] { return !screen.findChild<QWidget*>("radar-inspector"); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(screenPart<QWidget>(screen, "radar-inspector-rule")->isVisible());
    EXPECT_EQ(screenPart<QWidget>(screen, "radar-scroll")->width(), before) << screen.width();
    // Closing also clears the store's selection, not only the view.
    EXPECT_FALSE(fixture.store->selectedRowID());
    emit list->clicked(list->model()->index(1, 0));
    ASSERT_TRUE(hubtest::waitUntil([&] { return screen.findChild<QWidget*>("radar-inspector") != nullptr; }));
    QCoreApplication::processEvents();
    radarRender(screen, "radar_inspector");
    // Clears the selection through the store directly, so the search section starts without an
    // inspector.
    fixture.store->select(std::nullopt);

    // Typing brings the clear button; a search with no match offers to clear it.
    auto* search = screenPart<QLineEdit>(screen, "radar-search");
    auto* clear = screenPart<QToolButton>(screen, "radar-search-clear");
    EXPECT_FALSE(clear->isVisible());
    search->setText("zzzqqq");
    // setText does not emit textEdited, so the test emits it by hand to reach the handlers wired
    // to user edits.
    emit search->textEdited("zzzqqq");
    // The clear button shows at once, while the no-match state waits for the store to filter.
    EXPECT_TRUE(clear->isVisible());
    ASSERT_TRUE(hubtest::waitUntil([&] { return screen.content().kind == qevkit::RadarContent::Kind::noResults; }));
    QCoreApplication::processEvents();
    // The count in the message is the 24 indexed rows.
    EXPECT_EQ(screenPart<qevkitui::KitText>(screen, "radar-state-text")->text(), "No match in 24 records.");
    auto* primary = screenPart<QAbstractButton>(screen, "radar-primary-action");
    ASSERT_TRUE(primary);
    primary->click();
    // The primary action clears the store's query before returning. Only the content state needs
    // waiting for.
    EXPECT_EQ(fixture.store->filter().query, "");
    ASSERT_TRUE(hubtest::waitUntil([&] { return screen.content().kind == qevkit::RadarContent::Kind::results; }));

    // A heat-grid pick narrows to one category and one project.
    auto* heat = screenPart<vantorel::RadarHeatGridView>(screen, "radar-heat-grid-cells");
    // The first cell of the first grid row. at() throws if the grid is empty, which fails the
    // test.
    const auto& cell = heat->grid().rows.at(0).at(0);
    emit heat->picked(cell.category, cell.project);
    EXPECT_EQ(fixture.store->filter().categories, (std::set<std::string>{cell.category}));
    EXPECT_EQ(fixture.store->filter().projects, (std::set<std::string>{cell.project}));
    // The reset button shows only once the filter differs from the default, after the store has
    // handled the pick.
    ASSERT_TRUE(hubtest::waitUntil([&] { return screenPart<QWidget>(screen, "radar-filter-reset")->isVisible(); }));
    screenPart<QAbstractButton>(screen, "radar-filter-reset")->click();
    // Reset restores the whole default filter, not only the two sets the pick narrowed.
    EXPECT_EQ(fixture.store->filter(), qevkit::RadarFilterBarModel::defaultFilter());

    // Hidden, the refresh stops; shown again, it reads at once.
    screen.hide();
    // Hiding stops the bridge's refresh timer straight away.
    EXPECT_FALSE(fixture.bridge->refreshTimerActive());
    // The running ingest must end first, so the ingesting() after show proves that showing starts
    // a new read.
    ASSERT_TRUE(hubtest::waitUntil([&] { return !fixture.store->ingesting(); }));
    screen.show();
    EXPECT_TRUE(fixture.bridge->refreshTimerActive());
    EXPECT_TRUE(fixture.store->ingesting());
    // Settling before the scope ends leaves no ingest running when the fixture is torn down.
    ASSERT_TRUE(fixture.settled());
}

// A spoiled index is set aside and rebuilt; the screen says so for that run.
TEST(RadarScreenTest, AnIndexSetAsideIsNamedOnTheScreen) {
    {
        // A store with no adapters over a readable index keeps the set-aside line hidden. The
        // scope destroys screen and store before the file is replaced.
        ScreenFixture fresh(nullptr);
        vantorel::RadarScreen screen(*fresh.bridge, fresh.clock);
        EXPECT_TRUE(screenPart<qevkitui::KitText>(screen, "radar-index-set-aside")->isHidden());
    }
    std::filesystem::remove(testsupport::radarIndexPath());
    // Replaces the index with 4096 copies of one byte, which the store cannot read as an index.
    testsupport::writeFile(testsupport::radarIndexPath(), std::string(4096, '\x5A'));
    ScreenFixture fixture(nullptr);
    vantorel::RadarScreen screen(*fixture.bridge, fixture.clock);
    auto* line = screenPart<qevkitui::KitText>(screen, "radar-index-set-aside");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isHidden());
    // The message names the set-aside file as the index path plus ".set-aside". The apostrophe is
    // the typographic one, not ASCII.
    EXPECT_EQ(line->text().toStdString(), "Radar’s index could not be read, so it was set aside as " +
                                              testsupport::radarIndexPath() +
                                              ".set-aside and is being built again from its sources.");
    // Setting aside and rebuilding counts as a successful open, so no open error is kept.
    EXPECT_FALSE(fixture.store->openError());
}

TEST(RadarScreenTest, RadarSearchFromTheOverviewFocusesTheField) {
    hubtest::Hub hub;
    auto& state = hub.make();
    // Starting on the overview makes openSearch switch the sidebar, which the checks below
    // observe.
    state.navigation().setSidebarSelection(vantorel::SidebarItem::overview);
    std::unique_ptr<vantorel::FindingsDestinationView> destination(vantorel::makeFindingsDestination(state));
    destination->resize(1280, 900);
    destination->show();
    QCoreApplication::processEvents();

    state.radar().openSearch();  // what Ctrl+K runs
    // openSearch moves the sidebar to findings and shows the radar pane without waiting for the
    // event loop.
    EXPECT_EQ(state.navigation().sidebarSelection(), vantorel::SidebarItem::findings);
    EXPECT_EQ(destination->shownPane(), vantorel::FindingsPane::radar);
    auto* screen = destination->findChild<vantorel::RadarScreen*>("radar-screen");
    ASSERT_TRUE(screen);
    // Focus arrives through the event loop, so it is awaited rather than checked at once.
    ASSERT_TRUE(hubtest::waitUntil([&] { return screen->window()->focusWidget() == screen->searchField(); }));

    // Focus elsewhere, then the board's Find: back into the field.
    destination->setFocus();
    ASSERT_NE(screen->window()->focusWidget(), screen->searchField());
    state.navigation().focusEvidenceSearch();
    EXPECT_TRUE(hubtest::waitUntil([&] { return screen->window()->focusWidget() == screen->searchField(); }));
    // Waits out the ingest the radar started, so teardown does not meet a running read.
    ASSERT_TRUE(hubtest::waitUntil([&] { return !state.radar().store()->ingesting(); }));
}

// Each run forces the shared appearance in SetUp and clears it in TearDown, so later tests see the
// unforced appearance.
struct RadarRenders : ::testing::TestWithParam<qevkit::Appearance> {
    // Names the render files, one per appearance.
    std::string look() const { return GetParam() == qevkit::Appearance::dark ? "dark" : "light"; }
    void SetUp() override { qevkitui::ActiveAppearance::shared().setForced(GetParam()); }
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(RadarRenders, LoadingNotMeasuredAndResults) {
    {
        // With no adapters, the state just after show is loading, before the first read finishes.
        ScreenFixture fixture(nullptr);
        vantorel::RadarScreen screen(*fixture.bridge, fixture.clock);
        screen.resize(1280, 760);
        screen.show();  // the first read starts: nothing to count yet
        EXPECT_EQ(screen.content().kind, qevkit::RadarContent::Kind::loading);
        EXPECT_TRUE(screen.findChild<QWidget*>("radar-state-spinner"));
        // The skeleton shows a dash while there is nothing to count yet.
        EXPECT_EQ(screen.findChild<qevkitui::KitText*>("radar-skeleton-value")->text(), "—");
        radarRender(screen, "radar_loading_" + look());
        // Settling before the scope ends keeps the first read from outliving its store.
        ASSERT_TRUE(fixture.settled());
    }
    {
        // Removing the index first means no rows from an earlier fixture or run remain, so nothing
        // measured is present.
        std::filesystem::remove(testsupport::radarIndexPath());
        ScreenFixture fixture(std::make_shared<ScreenFixtureAdapter>(
            std::vector<qevkit::RadarRow>{}, RadarIngestOutcome::refused("~/work/linked"), "root-b"));
        vantorel::RadarScreen screen(*fixture.bridge, fixture.clock);
        screen.resize(1280, 760);
        screen.show();
        ASSERT_TRUE(fixture.settled());
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.content().kind, qevkit::RadarContent::Kind::notMeasured);
        // The count is the one refused source. The coverage overline and the retry label below
        // report the same source.
        EXPECT_EQ(screen.findChild<qevkitui::KitText*>("radar-state-text")->text(),
                  "Nothing could be read: 1 sources were refused or unreadable.");
        EXPECT_EQ(screen.findChild<qevkitui::KitText*>("radar-coverage-overline")->text(), "PARTLY READ");
        auto* primary = screen.findChild<QAbstractButton*>("radar-primary-action");
        ASSERT_TRUE(primary);
        EXPECT_EQ(primary->text(), "Retry what was not read (1)");
        radarRender(screen, "radar_not_measured_" + look());
    }
    {
        // Removing the index again means the results come only from this fixture's 24 rows.
        std::filesystem::remove(testsupport::radarIndexPath());
        auto fixture = ScreenFixture::results();
        vantorel::RadarScreen screen(*fixture.bridge, fixture.clock);
        // Taller than the other two blocks, so the results render shows more of the screen.
        screen.resize(1280, 1100);
        screen.show();
        ASSERT_TRUE(fixture.settled());
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.content().kind, qevkit::RadarContent::Kind::results);
        radarRender(screen, "radar_results_" + look());
    }
}

// Runs the three renders once in light and once in dark.
INSTANTIATE_TEST_SUITE_P(Appearances, RadarRenders,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
