// The overview home and a project's page over a real hub and a real home
// folder, drawn offscreen, found by object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "qevkit/review/records/qev_review.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/overview/overview_page.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/overview/project_page_view.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/services/overview/overview_refresh_service.h"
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
    auto* card = home.view->findChild<vantorel::QevReviewCard*>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(*home.view, "overview_project_" + look))).isNull());
    // The card's footer and its finding's action row stand whole inside it.
    for (const char* name : {"review-card-copy-all", "finding-actions"}) {
        auto* part = card->findChild<QWidget*>(name);
        ASSERT_TRUE(part) << name;
        EXPECT_TRUE(part->isVisible()) << name;
        EXPECT_TRUE(card->rect().contains(QRect(part->mapTo(card, QPoint(0, 0)), part->size()))) << name;
    }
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

// The plain reading a sidecar beside the record gives the finding.
constexpr const char* kOverviewPlainNext = "Check the index against the length before reading.";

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
    record["members"]["zizev"]["findings"][0]["file"] = "src/parse.c";
    record["members"]["zizev"]["findings"][0]["line"] = 42;
    testsupport::writeFile(path, record.dump(2));
    bool refreshed = false;
    home.hub->refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
    const qevkit::QevReview* review = nullptr;
    for (const auto& r : home.hub->reviews().qevReviews())
        if (r.id == "qev_r2") review = &r;
    ASSERT_TRUE(review);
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
    card->setExpanded(true);
    overviewSettle();

    auto* copyAll = card->findChild<QAbstractButton*>("review-card-copy-all");
    ASSERT_TRUE(copyAll);
    QApplication::clipboard()->clear();
    copyAll->click();
    const std::string all = QApplication::clipboard()->text().toStdString();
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
    place->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "src/parse.c:42");
TEST(OverviewViewTest, AHiddenPageRebuildsOnlyOnceShownAgain) {
    OverviewHome home;
    QWidget* reading = home.named("overview-reading");
    home.view->hide();
    home.hub->decisions().setScanned(!home.hub->decisions().scanned());
    overviewSettle();
    EXPECT_EQ(home.view->findChild<QWidget*>("overview-reading"), reading) << "rebuilt while hidden";
    home.view->show();
    overviewSettle();
    QWidget* shown = home.view->findChild<QWidget*>("overview-reading");
    EXPECT_NE(shown, nullptr);
    EXPECT_NE(shown, reading) << "not rebuilt when shown again";
}

TEST(OverviewViewTest, ManyReviewsHaveTheirRowsMadeOffTheGuiThreadNewestRecordWinning) {
    OverviewHome home;
    const auto& read = home.hub->reviews().qevReviews();
    ASSERT_EQ(read.size(), 1u);
    auto many = std::make_shared<std::vector<qevkit::QevReview>>();
    const std::size_t count = vantorel::OverviewPage::kReviewsBuiltInPlace + 1;
    for (std::size_t i = 0; i < count; ++i) {
        qevkit::QevReview review = read.front();
        review.id = "qev_many_" + std::to_string(i);
        review.path = home.watched + "/.qev/findings/" + review.id + ".json";
        review.createdAt = read.front().createdAt + std::chrono::hours(i == 7 ? 1000 : static_cast<int>(i % 5));
        many->push_back(std::move(review));
    }
    home.hub->reviews().setQevReviews(many);
    auto* page = home.view->page();
    ASSERT_TRUE(page);
    auto parserRow = [&]() -> const qevkit::OverviewRow* {
        for (const auto& row : page->rows())
            if (row.root == home.watched) return &row;
        return nullptr;
    };
    ASSERT_TRUE(hubtest::waitUntil([&] { return parserRow() && parserRow()->newestReviewID == "qev_many_7"; }));
    EXPECT_NE(page->rowsMadeOn(), std::this_thread::get_id());
    overviewSettle();
    EXPECT_TRUE(home.view->findChild<QWidget*>("overview-reading"));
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
