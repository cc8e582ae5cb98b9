// The overview home and a project's page over a real hub and a real home
// folder, drawn offscreen, found by object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "support/decisions/decision_test_repo.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/overview/overview_page.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/overview/overview_widgets.h"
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

// Five rounds rather than one, since handling an event or a deferred delete can post more work
// that the next round delivers.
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
    // Declared before `view`, so the view is destroyed first.
    vantorel::AppState* hub = nullptr;
    std::unique_ptr<vantorel::OverviewView> view;
    std::string watched, stored, plain;

    // Created empty: with no worker script in it, the review run gate reports the script as
    // missing.
    std::string toolRoot;

    // `panelComplete` false leaves the watched project partially reviewed,
    // so the Overview's one action is a review run.
    explicit OverviewHome(bool panelComplete = true) {
        // The home holds up to three projects: `watched` with a repository and a record, `stored`
        // with only a findings folder and only when `panelComplete` is true, and `plain` with only
        // a repository.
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
        // One record, qev_r1, with a single default finding; `panelComplete` is passed through to
        // it.
        hubtest::writeRecord(watched, {.id = "qev_r1", .panelComplete = panelComplete, .findings = {{}}});
        fixture.configure([&](qevkit::QevConfig& config) {
            config.watchRoots = {watched};
            config.toolRoot = toolRoot;
        });
        // The reviews are read in, and the wait confirms it, before the view exists, so the first
        // page is built over them.
        hub = &fixture.make();
        bool refreshed = false;
        hub->refreshQev([&] { refreshed = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
        view = std::make_unique<vantorel::OverviewView>(*hub);
        view->setMinimumSize(1100, 1500);
        view->show();
        // Showing the view starts a discovery; the wait holds until one has run.
        EXPECT_TRUE(hubtest::waitUntil([&] { return hub->overview().snapshot().discoveryRan; }));
        overviewSettle();
    }
    // Same lookup as in the onboarding tests, with QWidget as the default type so a plain presence
    // check needs no type.
    template <class W = QWidget>
    W* named(const QString& name) {
        W* found = view->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

class OverviewRender : public ::testing::TestWithParam<qevkit::Appearance> {};

// Walks the home, then the all-projects table, then the parser project's page, drawing each in the
// forced appearance.
TEST_P(OverviewRender, TheHomeAndAProjectPageByName) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    OverviewHome home;
    for (const char* name :
         {"overview-reading", "overview-primary", "overview-needs", "overview-health-review",
          "overview-health-decisions", "overview-health-bylaw", "overview-health-live", "overview-all-projects"})
        home.named(name);
    // The stored but unwatched project shows as a need whose object name carries its root path
    // after the colon.
    EXPECT_TRUE(home.view->findChild<QWidget*>("overview-need-project:" + QString::fromStdString(home.stored)));
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_home_" + look))).isNull());

    QTest::mouseClick(home.named<qevkitui::VantorButton>("overview-all-projects"), Qt::LeftButton);
    overviewSettle();
    home.named("overview-table");
    home.named("overview-no-review-set-up");
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_table_" + look))).isNull());

    // The open button is named after the project's folder, "parser" for `watched`.
    QTest::mouseClick(home.named<qevkitui::VantorButton>("overview-open-parser"), Qt::LeftButton);
    overviewSettle();
    home.named("project-page");
    home.named("project-reading");
    home.named("project-bylaw-reach");
    // An opened ledger line shows the record's review card.
    auto* ledger = home.view->findChild<vantorel::FindingsLedgerView*>();
    ASSERT_TRUE(ledger);
    // Opens the ledger line by its review id.
    ledger->toggle("qev_r1");
    overviewSettle();
    EXPECT_TRUE(home.view->findChild<vantorel::QevReviewCard*>());
    // A change of the record rebuilds the page and keeps the line open.
    home.view->projectPage()->rebuild();
    overviewSettle();
    // Looked up again because the rebuild can replace the card.
    auto* card = home.view->findChild<vantorel::QevReviewCard*>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_project_" + look))).isNull());
    // The card's footer and its finding's action row stand whole inside it.
    for (const char* name : {"review-card-copy-all", "finding-actions"}) {
        auto* part = card->findChild<QWidget*>(name);
        ASSERT_TRUE(part) << name;
        EXPECT_TRUE(part->isVisible()) << name;
        // mapTo(card, QPoint(0, 0)) gives the part's top-left in card coordinates; the rect from
        // there of the part's size must lie inside the card's rect.
        EXPECT_TRUE(card->rect().contains(QRect(part->mapTo(card, QPoint(0, 0)), part->size()))) << name;
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, OverviewRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

TEST(OverviewViewTest, GoingBackFromAProjectDiscoversAgainAndOnlyRootChangesRefresh) {
    OverviewHome home;
    auto& refresh = home.hub->overviewRefresh();
    // The count after the view's first discovery; opening a project starts none.
    const int first = refresh.started();
    home.hub->overview().setOpenProject(home.watched);
    overviewSettle();
    ASSERT_TRUE(home.view->projectPage());
    EXPECT_EQ(refresh.started(), first);
    // Going back to the overview starts exactly one discovery, and it must finish before the next
    // step so its count is not mixed up with the next one.
    QTest::mouseClick(home.named<qevkitui::VantorButton>("project-back-to-overview"), Qt::LeftButton);
    overviewSettle();
    EXPECT_TRUE(home.view->page());
    EXPECT_EQ(refresh.started(), first + 1);
    ASSERT_TRUE(hubtest::waitUntil([&] { return !refresh.running(); }));

    // Another setting of the review configuration starts no discovery.
    auto config = home.hub->configuration().qevConfig();
    // Any change that leaves the watch roots alone would do; this one flips the notifications
    // flag.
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

// The plain reading a sidecar beside the record gives the finding.
constexpr const char* kOverviewPlainNext = "Check the index against the length before reading.";

// Takes the first finding of the last member that has any, since the loop keeps overwriting
// `high`. A failed ASSERT here returns from this helper only, not from the test.
void overviewPlainSidecar(const std::string& root, const qevkit::QevReview& review) {
    const qevkit::QevFindingItem* high = nullptr;
    for (const auto& member : review.members)
        if (!member.findings.empty()) high = &member.findings.front();
    ASSERT_TRUE(high);
    const nlohmann::json entry = {{"finding_id", "x"},
                                  {"severity", "HIGH"},
                                  {"source_sha256", qevkit::QevPlainExplanation::sourceSHA256(*high)},
                                  {"what", "HIGH: the parser reads past the end of the buffer."},
                                  {"why", "An attacker can crash it with a short file."},
                                  {"next", kOverviewPlainNext}};
    // The sidecar sits under .qev/plain beside the records, named after the review id.
    testsupport::writeFile(
        root + "/.qev/plain/" + review.id + ".plain.json",
        nlohmann::json{{"schema", "ivu.plain/1"}, {"status", "complete"}, {"findings", {entry}}}.dump());
}

// A project page's card carries what the review console's cards carry:
// "Copy all findings", and under each finding its action row, whose copy
// for an agent reads the plain explanations as "Copy all findings" does.
TEST(OverviewViewTest, AProjectPagesCardCarriesItsCopiesAndEveryFindingsActions) {
    OverviewHome home;
    // A record whose finding names its file and line.
    const std::string path = hubtest::writeRecord(home.watched, {.id = "qev_r2", .findings = {{}}});
    auto record = nlohmann::json::parse(testsupport::readFile(path));
    // Gives the finding a file and a line, so the place copy below reads "src/parse.c:42".
    record["members"]["zizev"]["findings"][0]["file"] = "src/parse.c";
    record["members"]["zizev"]["findings"][0]["line"] = 42;
    testsupport::writeFile(path, record.dump(2));
    bool refreshed = false;
    // A fresh read, so the edited record is the one the page gets.
    home.hub->refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
    const qevkit::QevReview* review = nullptr;
    // Points into the hub's review list; it is used before any later refresh could replace that
    // list.
    for (const auto& r : home.hub->reviews().qevReviews())
        if (r.id == "qev_r2") review = &r;
    ASSERT_TRUE(review);
    // Written after the refresh and before the page opens.
    overviewPlainSidecar(home.watched, *review);
    home.hub->overview().setOpenProject(home.watched);
    overviewSettle();
    ASSERT_TRUE(home.view->projectPage());
    auto* ledger = home.view->findChild<vantorel::FindingsLedgerView*>();
    ASSERT_TRUE(ledger);
    ledger->toggle("qev_r2");
    overviewSettle();
    auto* card = home.view->findChild<vantorel::QevReviewCard*>();
    ASSERT_TRUE(card);
    // Expanded so the finding's action row is built and shown.
    card->setExpanded(true);
    overviewSettle();

    auto* copyAll = card->findChild<QAbstractButton*>("review-card-copy-all");
    ASSERT_TRUE(copyAll);
    // Cleared first so the text read back comes only from this click.
    QApplication::clipboard()->clear();
    copyAll->click();
    const std::string all = QApplication::clipboard()->text().toStdString();
    // The copy must hold both the finding's own text and the next step read from the sidecar.
    EXPECT_NE(all.find("Unchecked index"), std::string::npos) << all;
    EXPECT_NE(all.find(kOverviewPlainNext), std::string::npos) << all;

    auto* actions = card->findChild<QWidget*>("finding-actions");
    ASSERT_TRUE(actions);
    // The project page has no lane composer: no lane button.
    EXPECT_FALSE(actions->findChild<QWidget*>("finding-action-lane"));
    auto* agent = actions->findChild<QAbstractButton*>("finding-action-agent");
    auto* place = actions->findChild<QAbstractButton*>("finding-action-place");
    ASSERT_TRUE(agent && place);
    QApplication::clipboard()->clear();
    agent->click();
    const std::string forAgent = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(forAgent.find("Unchecked index"), std::string::npos) << forAgent;
    EXPECT_NE(forAgent.find(kOverviewPlainNext), std::string::npos) << forAgent;
    // The place button copies the file and line as path:line.
    place->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "src/parse.c:42");
}

TEST(OverviewViewTest, AHiddenPageRebuildsOnlyOnceShownAgain) {
    // Hidden before its change (nothing pending) and hidden right after one
    // (a rebuild already asked for): neither rebuilds until shown again.
    for (const bool changedWhileShown : {false, true}) {
        SCOPED_TRACE(changedWhileShown ? "changed, then hidden" : "hidden, then changed");
        OverviewHome home;
        // A QPointer goes null when its widget is deleted, which is how a rebuild is seen.
        QPointer<QWidget> reading = home.named("overview-reading");
        if (!changedWhileShown) home.view->hide();
        // Flipping the scanned flag is a change the page rebuilds on.
        home.hub->decisions().setScanned(!home.hub->decisions().scanned());
        if (changedWhileShown) home.view->hide();
        overviewSettle();
        EXPECT_TRUE(reading) << "rebuilt while hidden";
        // While hidden, the reading widget is still the same object.
        EXPECT_EQ(home.view->findChild<QWidget*>("overview-reading"), reading.data());
        home.view->show();
        overviewSettle();
        // Once shown again the old reading is gone and a new one stands in its place.
        EXPECT_FALSE(reading) << "not rebuilt when shown again";
        EXPECT_NE(home.view->findChild<QWidget*>("overview-reading"), nullptr);
    }
}

// Each show discovers the projects again; finding the same ones leaves the
// page as it stands, its reading line read as of the new discovery.
TEST(OverviewViewTest, ShownAgainOnTheSameProjectsThePageStandsReadAsOfNow) {
    OverviewHome home;
    QPointer<QWidget> reading = home.named("overview-reading");
    auto* asOf = home.named<qevkitui::KitText>("overview-reading-as-of");
    ASSERT_TRUE(asOf);
    // Overwritten by hand, so a later refresh of the line shows as a change of text.
    asOf->setText("an earlier reading");
    int changes = 0;
    QObject::connect(&home.hub->overview(), &vantorel::OverviewState::snapshotChanged, [&] { ++changes; });
    auto& refresh = home.hub->overviewRefresh();
    const int started = refresh.started();
    home.view->hide();
    // Hiding and showing starts one discovery.
    home.view->show();
    EXPECT_EQ(refresh.started(), started + 1);
    ASSERT_TRUE(hubtest::waitUntil([&] { return !refresh.running(); }));
    overviewSettle();
    // Finding the same projects emits no snapshotChanged, and the reading widget is kept rather
    // than rebuilt, yet its as-of line is set to now.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(reading) << "rebuilt on the same projects";
    ASSERT_TRUE(reading && asOf);
    EXPECT_NE(asOf->text(), "an earlier reading");
    EXPECT_EQ(asOf->text().toStdString(), vantorel::overviewAsOfNow());
}

TEST(OverviewViewTest, ManyReviewsHaveTheirRowsMadeOffTheGuiThreadNewestRecordWinning) {
    OverviewHome home;
    const auto& read = home.hub->reviews().qevReviews();
    ASSERT_EQ(read.size(), 1u);
    auto many = std::make_shared<std::vector<qevkit::QevReview>>();
    // One review over the threshold, so the page builds its rows off the GUI thread.
    const std::size_t count = vantorel::OverviewPage::kReviewsBuiltInPlace + 1;
    for (std::size_t i = 0; i < count; ++i) {
        qevkit::QevReview review = read.front();
        review.id = "qev_many_" + std::to_string(i);
        review.path = home.watched + "/.qev/findings/" + review.id + ".json";
        // Review 7 is pushed 1000 hours ahead and the others only 0 to 4 hours (i % 5: review 3
        // gets 3, review 12 gets 2), so qev_many_7 must end up as the parser row's newest review.
        review.createdAt = read.front().createdAt + std::chrono::hours(i == 7 ? 1000 : static_cast<int>(i % 5));
        many->push_back(std::move(review));
    }
    home.hub->reviews().setQevReviews(many);
    auto* page = home.view->page();
    ASSERT_TRUE(page);
    // Finds the page's row for the watched root, or null before the rows arrive.
    auto parserRow = [&]() -> const qevkit::OverviewRow* {
        for (const auto& row : page->rows())
            if (row.root == home.watched) return &row;
        return nullptr;
    };
    ASSERT_TRUE(hubtest::waitUntil([&] { return parserRow() && parserRow()->newestReviewID == "qev_many_7"; }));
    // rowsMadeOn reports the thread the rows were built on, which must not be this one.
    EXPECT_NE(page->rowsMadeOn(), std::this_thread::get_id());
    overviewSettle();
    EXPECT_TRUE(home.view->findChild<QWidget*>("overview-reading"));
}

// The Overview's run, a project page's run and Findings' run follow one
// rule: with no review worker each is off and says the same why; with the
// worker there each is on again.
TEST(OverviewViewTest, ARunThatCannotStartIsOffAndSaysWhyOnTheOverviewAndTheProjectPage) {
    // With the panel incomplete the Overview's one action is a review run, and the empty tool
    // folder keeps it blocked.
    OverviewHome home(false);
    auto* primary = home.named<qevkitui::VantorButton>("overview-primary");
    ASSERT_TRUE(primary);
    ASSERT_EQ(primary->text().toStdString(), "Run last-commit on parser");
    // The reason the gate gives, built from the tool folder; the button's tooltip and the blocked
    // text must both carry it.
    const std::string reason = "qev.mjs not found at " + home.toolRoot + "/qev.mjs";
    ASSERT_EQ(home.hub->reviewRunGate().reason, reason);
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(primary->toolTip().toStdString(), reason);
    auto* why = home.named<qevkitui::KitText>("overview-run-blocked");
    ASSERT_TRUE(why);
    EXPECT_EQ(why->text().toStdString(), reason);
    // Drawn in both appearances; the reason's last shown line must end its text, so the text is
    // not cut short.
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

    // On the project page the ledger's run is off for the same reason.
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
    // The ledger's button is looked up on every check, since a rebuild replaces it.
    ASSERT_TRUE(hubtest::waitUntil([&] {
        auto* run = home.view->findChild<qevkitui::VantorButton*>("findings-ledger-primary");
        return run && run->isEnabled();
    }));
    EXPECT_FALSE(home.view->findChild<QWidget*>("findings-ledger-run-blocked"));
    QTest::mouseClick(home.named<qevkitui::VantorButton>("project-back-to-overview"), Qt::LeftButton);
    overviewSettle();
    // Back on the overview, the primary run is on and its blocked text is gone.
    ASSERT_TRUE(hubtest::waitUntil([&] {
        auto* run = home.view->findChild<qevkitui::VantorButton*>("overview-primary");
        return run && run->isEnabled();
    }));
    EXPECT_FALSE(home.view->findChild<QWidget*>("overview-run-blocked"));
}

TEST(OverviewViewTest, AProjectOpenedBeforeDiscoveryOpensOnceFound) {
    hubtest::Hub fixture;
    // A repository on disk with no record and no watch root.
    const std::string root = fixture.home() + "/src/app";
    std::filesystem::create_directories(root + "/.git");
    auto& hub = fixture.make();
    // The project is opened before any view exists and before a discovery has found it.
    hub.overview().setOpenProject(root);
    vantorel::OverviewView view(hub);
    view.resize(900, 700);
    // Until discovery finds the root, the view shows the overview page.
    EXPECT_TRUE(view.page());
    view.show();
    // Once discovery has run, the project page opens on that root.
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.projectPage() != nullptr; }));
    EXPECT_EQ(view.projectPage()->project().root, root);
}

}  // namespace

namespace {

// Whether any part of `widget` shows inside the page's viewport.
bool inView(QWidget* widget) { return widget && widget->isVisible() && !widget->visibleRegion().isEmpty(); }

// The first visible scroll area under `view`, or null if none; callers here dereference the result
// directly.
QScrollArea* pageScroll(QWidget& view) {
    for (auto* scroll : view.findChildren<QScrollArea*>())
        if (scroll->isVisible()) return scroll;
    return nullptr;
}

// Twenty-four git repositories with no review set up, one watched: the
// page scrolls; "All projects" and a row's "Watch" leave what was acted on
// in view, not the top of the page or another list.
TEST(OverviewViewTest, TheRowActedOnStaysInViewAfterTheRebuild) {
    // Twenty-four unreviewed repositories, p00 to p23, alongside the watched one, make the page
    // taller than 640 pixels.
    hubtest::Hub fixture;
    const std::string home = fixture.home();
    const std::string watched = home + "/src/parser";
    std::filesystem::create_directories(watched + "/.git");
    hubtest::writeRecord(watched, {.id = "qev_r1", .findings = {{}}});
    for (int n = 0; n < 24; ++n) {
        char name[8];
        // Three characters and a terminator, well within the 8-byte buffer.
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
    // Scrolls so "All projects" sits 40 pixels below the viewport's top; allAt keeps that offset
    // so the rebuilt button can be checked against it.
    pageScroll(view)->verticalScrollBar()->setValue(all->mapTo(pageScroll(view)->widget(), QPoint(0, 0)).y() - 40);
    overviewSettle();
    const int allAt = all->mapTo(pageScroll(view)->viewport(), QPoint(0, 0)).y();
    QTest::mouseClick(all, Qt::LeftButton);
    overviewSettle();
    // Looked up again because the click rebuilds the page.
    all = view.findChild<qevkitui::VantorButton*>("overview-all-projects");
    ASSERT_TRUE(inView(all));
    EXPECT_EQ(all->mapTo(pageScroll(view)->viewport(), QPoint(0, 0)).y(), allAt);

    auto* watch = view.findChild<qevkitui::VantorButton*>("overview-watch-p20");
    ASSERT_TRUE(watch);
    // Scrolls p20's Watch into view with a 200-pixel margin; a scroll value above zero shows the
    // page really moved.
    pageScroll(view)->ensureWidgetVisible(watch, 0, 200);
    overviewSettle();
    ASSERT_TRUE(inView(watch));
    ASSERT_GT(pageScroll(view)->verticalScrollBar()->value(), 0);
    QTest::mouseClick(watch, Qt::LeftButton);
    // Settles inside the wait, since the rebuild arrives through events; done once p20 has an open
    // button and no discovery is running.
    ASSERT_TRUE(hubtest::waitUntil([&] {
        overviewSettle();
        return view.findChild<QWidget*>("overview-open-p20") && !hub.overviewRefresh().running();
    }));
    overviewSettle();
    // The Watch button is replaced by an open button, which must still be on screen.
    EXPECT_FALSE(view.findChild<QWidget*>("overview-watch-p20"));
    EXPECT_TRUE(inView(view.findChild<QWidget*>("overview-open-p20")));
}

}  // namespace

namespace {

// Every text the overview shows, joined.
std::string overviewTexts(const QWidget& view) {
    // Visible labels' text and every visible widget's accessible name, one per line. isVisibleTo
    // checks only hidden flags up to `view`, so widgets scrolled out of sight are included.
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
    // One HIGH finding from member "zen".
    hubtest::writeRecord(repo, {.id = "qev_high", .findings = {{"zen", "HIGH", "Unchecked index"}}});
    const auto watch = [&](qevkit::QevConfig& config) { config.watchRoots = {repo}; };
    {
        // The first hub lives only in this block and is destroyed before the second is made, which
        // then has to read at start what this one wrote.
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
        // A confirmed verdict on zen's finding, keyed by the scorecard's finding key.
        ASSERT_TRUE(state.seatVerdicts().recordQevVerdict(
            qevkit::QevSeatVerdict::make(review.id, "zen", qevkit::QevSeatScorecard::findingKey(zen->findings.at(0)),
                                         qevkit::QevSeatVerdictKind::confirmed, state.context().clock->now())));
        for (const char* title : {"Use SQLite", "One store per process", "No network at start"})
            ASSERT_EQ(state.decisionsService().recordDecision({title, repo, decisiontest::at(1'700'000'000), ""}).kind,
                      vantorel::DecisionsState::RecordOutcome::Kind::recorded);
        bool seeded = false;
        // Waits for the decisions scan to finish before this first hub is destroyed.
        state.refreshDecisions(false, [&] { seeded = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return seeded; }));
    }

    hubtest::Hub after;
    after.configure(watch);
    auto& state = after.make();
    bool read = false;
    state.refreshQev([&] { read = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return read; }));
    // refreshQev alone reads no seat verdicts; they come from the start-up read below.
    EXPECT_TRUE(state.reviews().qevSeatVerdicts().empty());  // nothing read yet
    // The overview is the first destination on show; no other is opened.
    vantorel::OverviewView view(state);
    view.resize(1280, 1400);
    view.show();
    // Started right after show, without opening any other destination; the wait allows up to ten
    // seconds for verdicts, the decisions scan, the bylaw reach and discovery.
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
    // No "Not judged" and a "1 HIGH" in the shown text, and the decisions tile's accessible name
    // no longer says "not read yet".
    EXPECT_EQ(shown.find("Not judged"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 HIGH"), std::string::npos) << shown;
    auto* decisions = view.findChild<QWidget*>("overview-health-decisions");
    ASSERT_TRUE(decisions);
    EXPECT_EQ(decisions->accessibleName().indexOf("not read yet"), -1) << decisions->accessibleName().toStdString();
}

}  // namespace
