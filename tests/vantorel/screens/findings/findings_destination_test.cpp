// The findings destination offscreen over a real state hub: its pane bar,
// the picker's rule and the lens, deep-link landings, the reading of the
// whole ledger, the missed notifications from a real missed folder, and a
// render in both appearances.
#include "vantorel/screens/findings/findings_destination.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QStackedWidget>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "support/hub/hub_test_support.h"
#include "support/review/console_built.h"
#include "support/widget_render.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_selection.h"
#include "vantorel/screens/findings/fleet_lead_view.h"
#include "vantorel/screens/findings/missed_drops_view.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

using vantorel::FindingsDestinationView;
using vantorel::FindingsPane;
using vantorel::FindingsSelection;
using vantorel::ResearchLens;
using vantorel::SidebarItem;

namespace {

QString shown(QWidget& root, const char* name) {
    auto* label = root.findChild<qevkitui::KitText*>(name);
    return label ? label->text() : QString("<none>");
}

// Fixture that owns one hub per test; its helpers build the destination over that hub without the
// console or any other real pane.
struct Destination : ::testing::Test {
    hubtest::Hub hub;

    // Makes each named root and writes every record into the first one only, so records need at
    // least one root; it then points the watch roots at them, makes the state and waits for the
    // first refreshQev callback. A timeout is a non-fatal failure and the state is returned
    // anyway.
    vantorel::AppState& loaded(std::vector<std::string> roots, std::vector<hubtest::Record> records = {}) {
        std::vector<std::string> made;
        for (const auto& name : roots) made.push_back(hubtest::makeRoot(name));
        for (const auto& record : records) hubtest::writeRecord(made.front(), record);
        hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = made; });
        auto& state = hub.make();
        bool done = false;
        state.refreshQev([&] { done = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return done; }));
        return state;
    }

    // Panes that need no hub of their own, so the test sees the destination alone.
    static vantorel::FindingsDestinationPanes plainPanes() {
        vantorel::FindingsDestinationPanes panes;
        // Only the review slot is filled, with a bare widget named "test-review-pane" whose
        // visibility the tests check; the rest of the struct keeps its defaults.
        panes.review = [](QWidget*) {
            auto* w = new QWidget;
            w->setObjectName("test-review-pane");
            return w;
        };
        return panes;
    }
};

}  // namespace

// Exercises the pure selection rules with no widgets or hub, pair by pair.
TEST(FindingsSelectionRules, PaneAndLensStayConsistent) {
    const FindingsSelection onCollections{FindingsPane::review, ResearchLens::collections};
    // Appearing with false on the collections lens keeps the lens and moves to the evidence pane;
    // appearing with true on radar and savedSearches lands on review with the lens reset to
    // evidence.
    EXPECT_EQ(onCollections.appeared(false), (FindingsSelection{FindingsPane::evidence, ResearchLens::collections}));
    EXPECT_EQ((FindingsSelection{FindingsPane::radar, ResearchLens::savedSearches}).appeared(true),
              (FindingsSelection{FindingsPane::review, ResearchLens::evidence}));
    const FindingsSelection radar{FindingsPane::radar, ResearchLens::evidence};
    // Losing focus leaves a selection as it was.
    EXPECT_EQ(radar.focused(false), radar);
    // Changing the lens from evidence's own pane just updates the lens, while changing it away
    // from evidence on the review pane also drops to the evidence pane.
    EXPECT_EQ(
        (FindingsSelection{FindingsPane::evidence, ResearchLens::researchRuns}).lensChanged(ResearchLens::evidence),
        (FindingsSelection{FindingsPane::evidence, ResearchLens::evidence}));
    EXPECT_EQ((FindingsSelection{FindingsPane::review, ResearchLens::evidence}).lensChanged(ResearchLens::collections),
              (FindingsSelection{FindingsPane::evidence, ResearchLens::collections}));
    // Picking a pane resets the lens to evidence, whatever it was.
    EXPECT_EQ((FindingsSelection{FindingsPane::evidence, ResearchLens::researchRuns}).picked(FindingsPane::radar),
              (FindingsSelection{FindingsPane::radar, ResearchLens::evidence}));
}

// Only the padded "Findings" link and "alerts" land on the review pane, and only when the sidebar
// landed on findings; other pane names, an empty link and no link all give nullopt.
TEST(FindingsLanding, DeepLinksLandOnlyOnTheReviewPane) {
    struct Case {
        std::optional<std::string> link;
        std::optional<SidebarItem> landedOn;
        std::optional<FindingsPane> pane;
    } cases[] = {
        {"  Findings\n", SidebarItem::findings, FindingsPane::review},
        {"  Findings\n", SidebarItem::overview, std::nullopt},
        {"alerts", SidebarItem::findings, FindingsPane::review},
        {"radar", SidebarItem::findings, std::nullopt},
        {"evidence", SidebarItem::findings, std::nullopt},
        {"settings", SidebarItem::findings, std::nullopt},
        {"", SidebarItem::findings, std::nullopt},
        {std::nullopt, SidebarItem::findings, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vantorel::findingsLanding(c.link, c.landedOn), c.pane) << c.link.value_or("<none>");
    // Parsing a pane name is case-sensitive: "Radar" is rejected while "radar" gives the radar
    // pane.
    EXPECT_EQ(qevkit::fromRawValue<FindingsPane>("Radar"), std::nullopt);
    EXPECT_EQ(qevkit::fromRawValue<FindingsPane>("radar"), FindingsPane::radar);
}

TEST_F(Destination, PickerKeepsTheLensOnEvidenceAndTheBarFollowsThePane) {
    auto& state = loaded({"quiet"});
    auto& navigation = state.navigation();
    // The lens is set before the view is built, so the first show itself is the case under test.
    navigation.setResearchLens(ResearchLens::researchRuns);
    FindingsDestinationView view(state, plainPanes());
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    // It came on screen on another lens: the evidence pane, no segment selected.
    EXPECT_EQ(view.shownPane(), FindingsPane::evidence);
    EXPECT_EQ(navigation.findingsPane(), FindingsPane::evidence);
    EXPECT_FALSE(view.findChild<QAbstractButton*>("findings-pane-review")->isChecked());
    EXPECT_FALSE(view.findChild<QAbstractButton*>("findings-pane-radar")->isChecked());
    // The evidence pane is only checked to exist by this name; plainPanes supplies nothing for it.
    EXPECT_TRUE(view.findChild<QWidget*>("findings-pane-not-built"));

    // Clicking radar both moves the lens back to evidence and shows radar, as picked() did above;
    // on radar the reading strip is hidden.
    view.findChild<QAbstractButton*>("findings-pane-radar")->click();
    EXPECT_EQ(navigation.researchLens(), ResearchLens::evidence);
    EXPECT_EQ(view.shownPane(), FindingsPane::radar);
    EXPECT_TRUE(view.findChild<QAbstractButton*>("findings-pane-radar")->isChecked());
    EXPECT_EQ(shown(view, "findings-route-subtitle"),
              "Search every record on this computer, and see where the trouble concentrates.");
    EXPECT_TRUE(view.findChild<QWidget*>("findings-reading")->isHidden());

    // Going back to review brings the reading strip back and shows the widget made by plainPanes.
    view.findChild<QAbstractButton*>("findings-pane-review")->click();
    EXPECT_EQ(view.shownPane(), FindingsPane::review);
    EXPECT_FALSE(view.findChild<QWidget*>("findings-reading")->isHidden());
    EXPECT_EQ(shown(view, "findings-route-subtitle"), "What independent review found in the repos on this computer.");
    EXPECT_TRUE(view.findChild<QWidget*>("test-review-pane")->isVisible());

    // A project coming into focus shows the review pane; focus going away changes nothing.
    navigation.setResearchLens(ResearchLens::collections);
    // Moving the lens off evidence while on review drops to the evidence pane, matching
    // lensChanged().
    EXPECT_EQ(view.shownPane(), FindingsPane::evidence);
    // Focusing any root, even a path that does not exist, switches to review and puts the lens
    // back on evidence.
    state.reviews().setQevFocusProjectRoot(std::string("/somewhere"));
    EXPECT_EQ(view.shownPane(), FindingsPane::review);
    EXPECT_EQ(navigation.researchLens(), ResearchLens::evidence);
    // After picking radar, clearing focus leaves radar shown, matching focused(false).
    view.pick(FindingsPane::radar);
    state.reviews().setQevFocusProjectRoot(std::nullopt);
    EXPECT_EQ(view.shownPane(), FindingsPane::radar);
}

// With one empty watched root and no records, the reading says nothing was opened, the as-of label
// exists because the refresh finished, and the fleet lead stays hidden.
TEST_F(Destination, ReadingAndFleetLeadSumUpTheRecord) {
    auto& state = loaded({"quiet"});
    FindingsDestinationView view(state, plainPanes());
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(shown(view, "findings-reading-overline"), "NEVER OPENED — ACROSS WATCHED REPOS");
    EXPECT_EQ(shown(view, "findings-reading-sentence"), "Nothing on record was looked at. We did not look.");
    EXPECT_TRUE(shown(view, "findings-reading-as-of").startsWith("as of "));
    EXPECT_TRUE(view.findChild<vantorel::FindingsFleetLeadView*>("findings-fleet-lead")->isHidden());
}

// A watch list that cannot be read is named where the record would say that
// no repo is watched: its repos may be there, we could not take them.
TEST_F(Destination, AnUnreadableWatchListIsNamedInsteadOfNoRepoWatched) {
    const auto& env = testsupport::TestEnv::current();
    // The shared watch list sits at the path for this test's support folder and home; its "roots"
    // is a string, and it is written before the hub is made.
    const std::string path =
        qevkit::SharedWatchList::inSupportFolder(env.paths.supportFolder, env.home).path();
    testsupport::writeFile(path, R"({"version":1,"roots":"/w/a"})");
    auto& state = loaded({});
    FindingsDestinationView view(state, plainPanes());
    view.show();
    QApplication::processEvents();
    // Before publishing starts the file has not been read, so the reading shows the ordinary
    // no-repo sentence.
    EXPECT_EQ(shown(view, "findings-reading-sentence"),
              "No repo is watched and nothing is on record. We did not look.");
    // Starting to publish is what reads the list; after it the reading names the failure instead.
    state.startPublishingSharedWatchList();
    QApplication::processEvents();
    EXPECT_EQ(shown(view, "findings-reading-sentence"),
              "The shared watch list could not be read, so it was left untouched: no roots list");
    // The file is compared byte for byte afterwards: the list that could not be read is left
    // exactly as written.
    EXPECT_EQ(testsupport::readFile(path), R"({"version":1,"roots":"/w/a"})");
}

// A ManualClock is put into the hub context so each as-of label can be compared exactly with
// asOfLabel(clock->now(), "").
TEST_F(Destination, AsOfMovesWhenAScanThatReadTheRecordsEndsNotWhenItStartsOrReadNothing) {
    const std::string root = hubtest::makeRoot("alpha");
    hubtest::writeRecord(root, {.id = "qev_a"});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto& state = hub.make([&](vantorel::HubContext& context) { context.clock = clock; });
    auto finish = [&](bool& done) { return hubtest::waitUntil([&] { return done; }); };
    FindingsDestinationView view(state, plainPanes());
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(shown(view, "findings-reading-as-of"), "");  // nothing read yet

    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(finish(done));
    const QString first = shown(view, "findings-reading-as-of");
    EXPECT_EQ(first.toStdString(), qevkit::FindingsLedger::asOfLabel(clock->now(), ""));

    // A later refresh: the time it starts at is not shown; its end is.
    clock->advance(std::chrono::hours(2));
    done = false;
    state.refreshQev([&] { done = true; });
    // Checked right after refreshQev returns and before waiting, so while the second scan runs the
    // label still shows the first scan's end.
    EXPECT_EQ(shown(view, "findings-reading-as-of"), first);
    ASSERT_TRUE(finish(done));
    const QString second = shown(view, "findings-reading-as-of");
    EXPECT_NE(second, first);
    EXPECT_EQ(second.toStdString(), qevkit::FindingsLedger::asOfLabel(clock->now(), ""));

    // A scan that could list no findings folder read nothing: the time stays.
    std::filesystem::remove_all(root + "/.qev/findings");
    std::filesystem::create_directories(root + "/elsewhere");
    std::filesystem::create_directory_symlink(root + "/elsewhere", root + "/.qev/findings");
    // The clock moves again, so a label that stays the same proves the label was not updated, not
    // that the time stood still.
    clock->advance(std::chrono::hours(2));
    done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(finish(done));
    EXPECT_EQ(shown(view, "findings-reading-as-of"), second);
}

TEST_F(Destination, MissedNotificationsAreCountedFromTheMissedFolder) {
    // Three notification files with the same old created_at go into the missed folder before the
    // hub is made; the line must count 3 and name the oldest.
    const std::string missed = testsupport::TestEnv::current().paths.supportFolder + "/qev-notify-queue/missed";
    for (const char* name : {"a.json", "b.json", "c.json"})
        testsupport::writeFile(missed + "/" + name,
                               R"({"schema":"vantorel.qev-notify.v1","title":"HIGH","severity":"HIGH",)"
                               R"("created_at":"2020-01-01T00:00:00Z"})");
    auto& state = loaded({"alpha"}, {{.id = "qev_a", .findings = {{"zen", "HIGH", "Unchecked index"}}}});
    FindingsDestinationView view(state, plainPanes());
    view.show();
    auto* missedView = view.findChild<vantorel::FindingsMissedDropsView*>("findings-missed-drops");
    ASSERT_TRUE(missedView);
    // The missed line fills in after showing, so the test waits for it to be non-empty before
    // reading it.
    ASSERT_TRUE(hubtest::waitUntil([&] { return !missedView->line().isEmpty(); }));
    EXPECT_TRUE(missedView->line().startsWith("3 notifications never shown · oldest "));
    EXPECT_TRUE(missedView->toolTip().endsWith("what never happened is the notification."));
    // With one record holding a HIGH finding, the fleet lead has a sentence, and it starts with
    // "Last complete review ".
    const QString lead = view.findChild<vantorel::FindingsFleetLeadView*>("findings-fleet-lead")->sentence();
    EXPECT_TRUE(lead.startsWith("Last complete review ")) << lead.toStdString();
}

class DestinationRender : public ::testing::TestWithParam<qevkit::Appearance> {};

// Uses the full assembly from makeFindingsDestination, so the review pane is the real console
// rather than the bare widget from plainPanes.
TEST_P(DestinationRender, TheDestinationWithTheConsoleAsItsReviewPane) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    hubtest::Hub hub;
    const std::string alpha = hubtest::makeRoot("alpha");
    const std::string quiet = hubtest::makeRoot("quiet");
    hubtest::writeRecord(alpha, {.id = "qev_a_found",
                                 .createdAt = "2025-03-01T10:00:00Z",
                                 .projectName = "alpha",
                                 .findings = {{"zen", "HIGH", "Unchecked index"}}});
    // A record the scan cannot read stands as a line of its own.
    testsupport::writeFile(alpha + "/.qev/findings/qev_a_broken.json", "{\"id\": ");
    // Two roots: alpha with one good and one broken record, quiet with none.
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha, quiet}; });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    std::unique_ptr<FindingsDestinationView> view(vantorel::makeFindingsDestination(state));
    view->resize(1180, 860);
    view->show();
    QApplication::processEvents();
    EXPECT_TRUE(view->findChild<QWidget*>("findings-pane-picker"));
    EXPECT_TRUE(view->findChild<QWidget*>("qev-pipeline-view"));
    // Waits until the console has built inside the destination, then runs pending events once more
    // before the grab.
    ASSERT_TRUE(testsupport::consoleBuiltIn(*view));
    QApplication::processEvents();
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    // At the window's size, not the smallest the layout allows.
    view->grab().save(testsupport::renderPath("findings_destination_" + suffix));
    // Clearing the forced appearance keeps it from carrying into later tests in the same process.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Runs the render once per appearance, naming the cases Dark and Light.
INSTANTIATE_TEST_SUITE_P(BothAppearances, DestinationRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });
