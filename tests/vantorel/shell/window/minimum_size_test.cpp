// The main window at the smallest size it allows, over a real hub with the
// application's own destinations and the usage-signals banner still asking:
// every destination, each pane of findings, decisions and team, in both
// appearances, with nothing a person reads cut by its parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <string>
#include <vector>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/signals/pipeline/signals_switch.h"
#include "support/hub/hub_test_support.h"
#include "support/test_clock.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/decisions/decisions_view.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/radar/radar_matches_view.h"
#include "vantorel/screens/signals/signals_views.h"
#include "vantorel/screens/team/destination/team_destination_hub.h"
#include "vantorel/services/radar/radar_store_bridge.h"
#include "vantorel/services/radar/vantorel_radar.h"
#include "vantorel/shell/app/application_state_bridge.h"
#include "vantorel/shell/window/main_window.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/team/team_state.h"

namespace {

using vantorel::SidebarItem;

// What the application puts in the window, over the test's home.
struct SmallestWindow {
    hubtest::Hub hub;
    vantorel::AppState& state = hub.make();
    vantorel::ApplicationStateBridge bridge{state};
    // The clock is pinned at the test's fixed instant, and the signals pipeline reads its time
    // from it.
    qevkit::ManualClock clock{testsupport::kNow};
    qevkit::SignalsNoTransport none;
    // Members are built in declaration order, so the pipeline can use the clock and the transport
    // above it, and the model and binding below can use the pipeline. Its state lives in a
    // "signals" folder inside the test environment's support folder.
    qevkit::SignalsPipeline pipeline{testsupport::TestEnv::current().paths.supportFolder + "/signals",
                                     none,
                                     "US",
                                     {qevkit::SignalProduct::vl, "1.0", "100", 12, "x86_64", "unmeasured"},
                                     clock};
    qevkit::SignalsSwitchModel signalsModel{pipeline, "Vantorel"};
    // The executor runs each piece of work at once on the calling thread, so binding and loading
    // finish before they return.
    vantorel::SignalsViewBinding signalsViews{signalsModel, qevkit::SignalsReach::service,
                                              [](std::function<void()> work) { work(); }};
    // Declared last, so it is destroyed first, before the signal bindings its banner was bound to.
    std::unique_ptr<vantorel::MainWindowView> window;

    SmallestWindow() {
        // Two reviewed repositories, one with findings.
        const std::string atlas = hubtest::makeRoot("atlas");
        // Atlas gets two findings, a default one and a MEDIUM one from seat "echo". Beacon gets
        // none.
        hubtest::writeRecord(
            atlas, {.id = "qev_r1",
                    .projectName = "Atlas",
                    .findings = {hubtest::Finding{}, {.seat = "echo", .severity = "MEDIUM", .title = "Stale cache"}}});
        const std::string beacon = hubtest::makeRoot("beacon");
        hubtest::writeRecord(beacon, {.id = "qev_r2", .projectName = "Beacon"});
        // As the application does at start: the radar reads the watch list it publishes.
        state.startPublishingSharedWatchList();
        state.addQevWatchRoot(atlas);
        state.addQevWatchRoot(beacon);
        bool refreshed = false;
        state.refreshQev([&] { refreshed = true; });
        // This waits for the refresh callback and for at least one review to be loaded before any
        // screen is built. A timeout is recorded as a failure, but construction still carries on.
        EXPECT_TRUE(hubtest::waitUntil([&] { return refreshed && !state.reviews().qevReviews().empty(); }));

        vantorel::ShellContext context{state.navigation(), bridge, state.crashRecovery(), hub.defaults};
        // Each sidebar item builds its destination over the same state. Only a value outside the
        // listed cases yields nullptr.
        context.makeScreen = [this](SidebarItem item) -> QWidget* {
            switch (item) {
                case SidebarItem::overview: return vantorel::makeOverviewDestination(state);
                case SidebarItem::findings: return vantorel::makeFindingsDestination(state);
                case SidebarItem::bylaw: return vantorel::makeBylawDestination(state);
                case SidebarItem::decisions: return vantorel::makeDecisionsDestination(state);
                case SidebarItem::team: return vantorel::makeTeamDestination(state);
            }
            return nullptr;
        };
        // The banner is parented by the window and bound to the signal views, so it shows the
        // consent prompt while that is still asking.
        context.bottomBanner = [this](QWidget* parent) -> QWidget* {
            auto* banner = new vantorel::SignalsConsentBanner(parent);
            signalsViews.bind(*banner);
            return banner;
        };
        // This is loaded before the window exists, so the banner's state is already in place when
        // the window binds it.
        signalsViews.load();
        window = std::make_unique<vantorel::MainWindowView>(context);
    }
    // The destructor waits until the radar store has stopped ingesting, so the state is not torn
    // down while it is still ingesting. The result of the wait is not checked.
    ~SmallestWindow() {
        hubtest::waitUntil([&] { return !state.radar().store()->ingesting(); });
    }
};

// A place is a sidebar item plus an optional step that picks a sub-pane. When that step is empty,
// the destination's default pane is what gets shown.
struct Place {
    SidebarItem item;
    std::function<void(vantorel::NavigationState&)> pane;
    std::string name;
};

// This returns eight places: overview, three findings panes, bylaw and three decisions panes. Team
// is left out here and walked separately through its own lens.
std::vector<Place> everyPlace() {
    using vantorel::NavigationState;
    std::vector<Place> places;
    places.push_back({SidebarItem::overview, {}, "overview"});
    for (auto pane : {vantorel::FindingsPane::review, vantorel::FindingsPane::radar, vantorel::FindingsPane::evidence})
        places.push_back({SidebarItem::findings, [pane](NavigationState& n) { n.setFindingsPane(pane); },
                          "findings_" + std::string(qevkit::rawValue(pane))});
    places.push_back({SidebarItem::bylaw, {}, "bylaw"});
    for (auto pane :
         {vantorel::DecisionsPane::drift, vantorel::DecisionsPane::journey, vantorel::DecisionsPane::evidence})
        places.push_back({SidebarItem::decisions, [pane](NavigationState& n) { n.setDecisionsPane(pane); },
                          "decisions_" + std::string(qevkit::rawValue(pane))});
    return places;
}

// The test is parameterised on appearance. SetUp forces it for the whole window, and TearDown
// clears the override so later tests get the normal appearance.
struct MinimumSizeRenders : ::testing::TestWithParam<qevkit::Appearance> {
    std::string look() const { return GetParam() == qevkit::Appearance::dark ? "dark" : "light"; }
    void SetUp() override { qevkitui::ActiveAppearance::shared().setForced(GetParam()); }
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(MinimumSizeRenders, NothingIsCutAnywhere) {
    SmallestWindow home;
    auto& window = *home.window;
    // Resizing to the window's own minimum and then checking the size pins the smallest size at
    // 1180 by 640.
    window.resize(window.minimumSize());
    window.show();
    ASSERT_EQ(window.size(), QSize(1180, 640));
    auto& navigation = home.state.navigation();
    const auto* detail = window.findChild<QStackedWidget*>("detail");
    ASSERT_TRUE(detail);
    // cutWidgets is polled every 20 ms, at most 100 times, so roughly two seconds pass before any
    // clipping still present is reported. The render is saved either way. Each remaining cut
    // becomes a non-fatal failure, so the other places are still checked.
    const auto lookAt = [&](const std::string& name) {
        // A pane whose content arrives from the pool (the team's keyring
        // reading, the radar's records) is looked at once its layout has
        // settled: up to two seconds.
        std::vector<std::string> cuts = testsupport::cutWidgets(window);
        for (int tries = 0; !cuts.empty() && tries < 100; ++tries) {
            QTest::qWait(20);
            cuts = testsupport::cutWidgets(window);
        }
        testsupport::renderAtOwnSize(window, "minimum_" + name + "_" + look());
        for (const std::string& cut : cuts) ADD_FAILURE() << name << ": " << cut;
    };
    for (const Place& place : everyPlace()) {
        navigation.setSidebarSelection(place.item);
        if (place.pane) place.pane(navigation);
        // This waits up to five seconds for the detail stack to show a page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return detail->currentWidget() != nullptr; }, 5000)) << place.name;
        // Let the destination read what it shows and lay itself out.
        QTest::qWait(150);
        lookAt(place.name);
    }

    // Each team lens, chosen as its tab does: the team's own lens, which the
    // navigation follows.
    navigation.setSidebarSelection(SidebarItem::team);
    // The pane is set on the team state rather than the navigation. The assertion checks that the
    // navigation followed it.
    for (auto pane : qevkit::TeamPanes::all) {
        home.state.team().setPane(pane);
        QTest::qWait(150);
        ASSERT_EQ(navigation.teamPane(), pane);
        lookAt("team_" + std::string(qevkit::TeamPanes::raw(pane)));
    }

    // The radar with a record's inspector open beside its matches.
    navigation.setSidebarSelection(SidebarItem::findings);
    navigation.setFindingsPane(vantorel::FindingsPane::radar);
    // This waits up to ten seconds for a snapshot with at least one hit and no ingestion in
    // progress, so the matches list has rows to click.
    const auto& store = home.state.radar().store();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->snapshot() && !store->ingesting() && !store->snapshot()->hits.empty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The list is looked up again on each poll, because it may not exist yet when the pane
            // first opens.
            const auto* list = window.findChild<vantorel::RadarMatchesList*>("radar-matches-list");
            return list && list->isVisible() && list->model()->rowCount() > 0;
        },
        5000));
    auto* list = window.findChild<vantorel::RadarMatchesList*>("radar-matches-list");
    // Emitting clicked on the first row stands in for a user click and opens that record's
    // inspector.
    emit list->clicked(list->model()->index(0, 0));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto* inspector = window.findChild<QWidget*>("radar-inspector");
            return inspector && inspector->isVisible();
        },
        5000));
    QTest::qWait(150);
    // The inspector is checked beside the matches at the same minimum width as every other place.
    lookAt("findings_radar_inspector");
}

// The test-name generator gives each instance a readable "Light" or "Dark" suffix.
INSTANTIATE_TEST_SUITE_P(BothAppearances, MinimumSizeRenders,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });

}  // namespace
