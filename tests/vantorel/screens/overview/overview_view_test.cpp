// The overview home and a project's page over a real hub and a real home
// folder, drawn offscreen, found by object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/overview/overview_page.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/overview/project_page_view.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/overview/overview_state.h"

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

    std::string toolRoot;

    // `panelComplete` false leaves the watched project partially reviewed,
    // so the Overview's one action is a review run.
    explicit OverviewHome(bool panelComplete = true) {
        const std::string home = fixture.home();
        watched = home + "/src/parser";
        stored = home + "/src/stored";
        plain = home + "/src/plain";
        toolRoot = home + "/qev-tool";
        std::filesystem::create_directories(watched + "/.git");
        // A project with records that is not watched asks to be watched
        // first; the run's fixture leaves it out.
        if (panelComplete) std::filesystem::create_directories(stored + "/.qev/findings");
        std::filesystem::create_directories(plain + "/.git");
        std::filesystem::create_directories(toolRoot);
        hubtest::writeRecord(watched, {.id = "qev_r1", .panelComplete = panelComplete, .findings = {{}}});
        fixture.configure([&](qevkit::QevConfig& config) {
            config.watchRoots = {watched};
            config.toolRoot = toolRoot;
        });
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

// The Overview's run, a project page's run and Findings' run follow one
// rule: with no review worker each is off and says the same why; with the
// worker there each is on again.
TEST(OverviewViewTest, ARunThatCannotStartIsOffAndSaysWhyOnTheOverviewAndTheProjectPage) {
    OverviewHome home(false);
    auto* primary = home.named<qevkitui::VantorButton>("overview-primary");
    ASSERT_TRUE(primary);
    ASSERT_EQ(primary->text().toStdString(), "Run last-commit on parser");
    const std::string reason = "qev.mjs not found at " + home.toolRoot + "/qev.mjs";
    ASSERT_EQ(home.hub->reviewRunGate().reason, reason);
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(primary->toolTip().toStdString(), reason);
    auto* why = home.named<qevkitui::KitText>("overview-run-blocked");
    ASSERT_TRUE(why);
    EXPECT_EQ(why->text().toStdString(), reason);
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        overviewSettle();
        testsupport::renderToPng(*home.view, std::string("overview_run_blocked_") +
                                                 (appearance == qevkit::Appearance::dark ? "dark" : "light"));
        // The reason shows whole beside the button it turned off.
        auto* shown = home.named<qevkitui::KitText>("overview-run-blocked");
        ASSERT_TRUE(shown);
        ASSERT_FALSE(shown->shownLines().isEmpty());
        EXPECT_TRUE(shown->text().endsWith(shown->shownLines().last())) << shown->shownLines().join('|').toStdString();
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);

    home.hub->overview().setOpenProject(home.watched);
    overviewSettle();
    ASSERT_TRUE(home.view->projectPage());
    auto* ledgerRun = home.named<qevkitui::VantorButton>("findings-ledger-primary");
    ASSERT_TRUE(ledgerRun);
    EXPECT_FALSE(ledgerRun->isEnabled());
    auto* ledgerWhy = home.named<qevkitui::KitText>("findings-ledger-run-blocked");
    ASSERT_TRUE(ledgerWhy);
    EXPECT_EQ(ledgerWhy->text().toStdString(), reason);

    // The worker arrives: the next scan turns both back on.
    testsupport::writeFile(home.toolRoot + "/qev.mjs", "// worker\n");
    bool refreshed = false;
    home.hub->refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
    ASSERT_TRUE(hubtest::waitUntil([&] {
        auto* run = home.view->findChild<qevkitui::VantorButton*>("findings-ledger-primary");
        return run && run->isEnabled();
    }));
    EXPECT_FALSE(home.view->findChild<QWidget*>("findings-ledger-run-blocked"));
    QTest::mouseClick(home.named<qevkitui::VantorButton>("project-back-to-overview"), Qt::LeftButton);
    overviewSettle();
    ASSERT_TRUE(hubtest::waitUntil([&] {
        auto* run = home.view->findChild<qevkitui::VantorButton*>("overview-primary");
        return run && run->isEnabled();
    }));
    EXPECT_FALSE(home.view->findChild<QWidget*>("overview-run-blocked"));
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
