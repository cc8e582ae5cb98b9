// The overview home and a project's page over a real hub and a real home
// folder, drawn offscreen, found by object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "support/decisions/decision_test_repo.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/overview/overview_page.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/overview/project_page_view.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/services/decisions/decisions_service.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/bylaw/bylaw_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/overview/overview_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

void overviewSettle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A home with a watched project holding a record with a finding, an
// unwatched one with a store, and a plain git repository.
struct OverviewHome {
    hubtest::Hub fixture;
    vantorel::AppState* hub = nullptr;
    std::unique_ptr<vantorel::OverviewView> view;
    std::string watched, stored, plain;

    OverviewHome() {
        const std::string home = fixture.home();
        watched = home + "/src/parser";
        stored = home + "/src/stored";
        plain = home + "/src/plain";
        std::filesystem::create_directories(watched + "/.git");
        std::filesystem::create_directories(stored + "/.qev/findings");
        std::filesystem::create_directories(plain + "/.git");
        hubtest::writeRecord(watched, {.id = "qev_r1", .findings = {{}}});
        fixture.configure([&](qevkit::QevConfig& config) { config.watchRoots = {watched}; });
        hub = &fixture.make();
        bool refreshed = false;
        hub->refreshQev([&] { refreshed = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
        view = std::make_unique<vantorel::OverviewView>(*hub);
        view->setMinimumSize(1100, 1500);
        view->show();
        EXPECT_TRUE(hubtest::waitUntil([&] { return hub->overview().snapshot().discoveryRan; }));
        overviewSettle();
    }
    template <class W = QWidget>
    W* named(const QString& name) {
        W* found = view->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

class OverviewRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(OverviewRender, TheHomeAndAProjectPageByName) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    OverviewHome home;
    for (const char* name :
         {"overview-reading", "overview-primary", "overview-needs", "overview-health-review",
          "overview-health-decisions", "overview-health-bylaw", "overview-health-live", "overview-all-projects"})
        home.named(name);
    EXPECT_TRUE(home.view->findChild<QWidget*>("overview-need-project:" + QString::fromStdString(home.stored)));
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_home_" + look))).isNull());

    QTest::mouseClick(home.named<qevkitui::VantorButton>("overview-all-projects"), Qt::LeftButton);
    overviewSettle();
    home.named("overview-table");
    home.named("overview-no-review-set-up");
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_table_" + look))).isNull());

    QTest::mouseClick(home.named<qevkitui::VantorButton>("overview-open-parser"), Qt::LeftButton);
    overviewSettle();
    home.named("project-page");
    home.named("project-reading");
    home.named("project-bylaw-reach");
    // An opened ledger line shows the record's review card.
    auto* ledger = home.view->findChild<vantorel::FindingsLedgerView*>();
    ASSERT_TRUE(ledger);
    ledger->toggle("qev_r1");
    overviewSettle();
    EXPECT_TRUE(home.view->findChild<vantorel::QevReviewCard*>());
    // A change of the record rebuilds the page and keeps the line open.
    home.view->projectPage()->rebuild();
    overviewSettle();
    EXPECT_TRUE(home.view->findChild<vantorel::QevReviewCard*>());
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_project_" + look))).isNull());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, OverviewRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

TEST(OverviewViewTest, GoingBackFromAProjectDiscoversAgainAndOnlyRootChangesRefresh) {
    OverviewHome home;
    auto& refresh = home.hub->overviewRefresh();
    const int first = refresh.started();
    home.hub->overview().setOpenProject(home.watched);
    overviewSettle();
    ASSERT_TRUE(home.view->projectPage());
    EXPECT_EQ(refresh.started(), first);
    QTest::mouseClick(home.named<qevkitui::VantorButton>("project-back-to-overview"), Qt::LeftButton);
    overviewSettle();
    EXPECT_TRUE(home.view->page());
    EXPECT_EQ(refresh.started(), first + 1);
    ASSERT_TRUE(hubtest::waitUntil([&] { return !refresh.running(); }));

    // Another setting of the review configuration starts no discovery.
    auto config = home.hub->configuration().qevConfig();
    config.desktopNotifications = !config.desktopNotifications;
    home.hub->configuration().setQevConfig(config);
    overviewSettle();
    EXPECT_EQ(refresh.started(), first + 1);
    // A new watch root does, and the stored project becomes watched.
    home.hub->addQevWatchRoot(home.stored);
    overviewSettle();
    EXPECT_EQ(refresh.started(), first + 2);
    ASSERT_TRUE(hubtest::waitUntil([&] { return !refresh.running(); }));
    bool watched = false;
    for (const auto& project : home.hub->overview().snapshot().discovered)
        watched = watched || (project.root == home.stored && project.watched);
    EXPECT_TRUE(watched);
}

TEST(OverviewViewTest, AProjectOpenedBeforeDiscoveryOpensOnceFound) {
    hubtest::Hub fixture;
    const std::string root = fixture.home() + "/src/app";
    std::filesystem::create_directories(root + "/.git");
    auto& hub = fixture.make();
    hub.overview().setOpenProject(root);
    vantorel::OverviewView view(hub);
    view.resize(900, 700);
    EXPECT_TRUE(view.page());
    view.show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.projectPage() != nullptr; }));
    EXPECT_EQ(view.projectPage()->project().root, root);
}

}  // namespace

namespace {

// Whether any part of `widget` shows inside the page's viewport.
bool inView(QWidget* widget) { return widget && widget->isVisible() && !widget->visibleRegion().isEmpty(); }

QScrollArea* pageScroll(QWidget& view) {
    for (auto* scroll : view.findChildren<QScrollArea*>())
        if (scroll->isVisible()) return scroll;
    return nullptr;
}

// Twenty-four git repositories with no review set up, one watched: the
// page scrolls; "All projects" and a row's "Watch" leave what was acted on
// in view, not the top of the page or another list.
TEST(OverviewViewTest, TheRowActedOnStaysInViewAfterTheRebuild) {
    hubtest::Hub fixture;
    const std::string home = fixture.home();
    const std::string watched = home + "/src/parser";
    std::filesystem::create_directories(watched + "/.git");
    hubtest::writeRecord(watched, {.id = "qev_r1", .findings = {{}}});
    for (int n = 0; n < 24; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "p%02d", n);
        std::filesystem::create_directories(home + "/src/" + name + "/.git");
    }
    fixture.configure([&](qevkit::QevConfig& config) { config.watchRoots = {watched}; });
    auto& hub = fixture.make();
    bool refreshed = false;
    hub.refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
    vantorel::OverviewView view(hub);
    view.resize(1180, 640);
    view.show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return hub.overview().snapshot().discoveryRan; }));
    overviewSettle();

    auto* all = view.findChild<qevkitui::VantorButton*>("overview-all-projects");
    ASSERT_TRUE(all);
    pageScroll(view)->verticalScrollBar()->setValue(all->mapTo(pageScroll(view)->widget(), QPoint(0, 0)).y() - 40);
    overviewSettle();
    const int allAt = all->mapTo(pageScroll(view)->viewport(), QPoint(0, 0)).y();
    QTest::mouseClick(all, Qt::LeftButton);
    overviewSettle();
    all = view.findChild<qevkitui::VantorButton*>("overview-all-projects");
    ASSERT_TRUE(inView(all));
    EXPECT_EQ(all->mapTo(pageScroll(view)->viewport(), QPoint(0, 0)).y(), allAt);

    auto* watch = view.findChild<qevkitui::VantorButton*>("overview-watch-p20");
    ASSERT_TRUE(watch);
    pageScroll(view)->ensureWidgetVisible(watch, 0, 200);
    overviewSettle();
    ASSERT_TRUE(inView(watch));
    ASSERT_GT(pageScroll(view)->verticalScrollBar()->value(), 0);
    QTest::mouseClick(watch, Qt::LeftButton);
    ASSERT_TRUE(hubtest::waitUntil([&] {
        overviewSettle();
        return view.findChild<QWidget*>("overview-open-p20") && !hub.overviewRefresh().running();
    }));
    overviewSettle();
    EXPECT_FALSE(view.findChild<QWidget*>("overview-watch-p20"));
    EXPECT_TRUE(inView(view.findChild<QWidget*>("overview-open-p20")));
}

}  // namespace

namespace {

// Every text the overview shows, joined.
std::string overviewTexts(const QWidget& view) {
    std::string all;
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisibleTo(&view)) all += label->text().toStdString() + "\n";
    for (const QWidget* widget : view.findChildren<QWidget*>())
        if (widget->isVisibleTo(&view)) all += widget->accessibleName().toStdString() + "\n";
    return all;
}

// A restart over a home with an operator verdict, three decisions on record
// and the default bylaw: what the start reads puts the overview and the
// sidebar's bylaw figure right before any other destination is opened.
TEST(OverviewViewTest, EachSummaryIsReadAtStartNotOnTheFirstVisit) {
    const std::string repo = decisiontest::makeRepository("app");
    hubtest::writeRecord(repo, {.id = "qev_high", .findings = {{"zen", "HIGH", "Unchecked index"}}});
    const auto watch = [&](qevkit::QevConfig& config) { config.watchRoots = {repo}; };
    {
        hubtest::Hub before;
        before.configure(watch);
        auto& state = before.make();
        bool read = false;
        state.refreshQev([&] { read = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return read; }));
        const auto& review = state.reviews().qevReviews().at(0);
        const auto zen = std::find_if(review.members.begin(), review.members.end(),
                                      [](const auto& member) { return member.name == "zen"; });
        ASSERT_NE(zen, review.members.end());
        ASSERT_TRUE(state.seatVerdicts().recordQevVerdict(
            qevkit::QevSeatVerdict::make(review.id, "zen", qevkit::QevSeatScorecard::findingKey(zen->findings.at(0)),
                                         qevkit::QevSeatVerdictKind::confirmed, state.context().clock->now())));
        for (const char* title : {"Use SQLite", "One store per process", "No network at start"})
            ASSERT_EQ(state.decisionsService().recordDecision({title, repo, decisiontest::at(1'700'000'000), ""}).kind,
                      vantorel::DecisionsState::RecordOutcome::Kind::recorded);
        bool seeded = false;
        state.refreshDecisions(false, [&] { seeded = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return seeded; }));
    }

    hubtest::Hub after;
    after.configure(watch);
    auto& state = after.make();
    bool read = false;
    state.refreshQev([&] { read = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return read; }));
    EXPECT_TRUE(state.reviews().qevSeatVerdicts().empty());  // nothing read yet
    // The overview is the first destination on show; no other is opened.
    vantorel::OverviewView view(state);
    view.resize(1280, 1400);
    view.show();
    state.readSummariesOnPool();
    vantorel::measureBylawReachOnPool(state);
    ASSERT_TRUE(hubtest::waitUntil(
        [&] {
            return !state.reviews().qevSeatVerdicts().empty() && state.decisions().scanned() &&
                   state.bylaw().reach().need.has_value() && state.overview().snapshot().discoveryRan;
        },
        std::chrono::seconds(10)));
    EXPECT_GE(state.decisions().registry().decisions.size(), 3u);
    EXPECT_GE(*state.bylaw().reach().need, 1);  // the sidebar shows a figure, not "?"
    overviewSettle();
    const std::string shown = overviewTexts(view);
    EXPECT_EQ(shown.find("Not judged"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 HIGH"), std::string::npos) << shown;
    auto* decisions = view.findChild<QWidget*>("overview-health-decisions");
    ASSERT_TRUE(decisions);
    EXPECT_EQ(decisions->accessibleName().indexOf("not read yet"), -1) << decisions->accessibleName().toStdString();
}

}  // namespace
