// The console's lane composer and lane-bus strip over the hub's own mailbox
// in the test's home: what the composer sends is a real message file, and
// the strip lists the unread messages the hub read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/findings/laneopening/lane_bus_open.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "support/hub/hub_test_support.h"
#include "support/review/console_built.h"
#include "support/widget_render.h"
#include "vantorel/screens/findings/review_console_assembly.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/screens/review/review_tools_menu.h"
#include "vantorel/services/opening/finding_opening.h"
#include "vantorel/state/lanes/lane_bus_state.h"

namespace {

namespace fs = std::filesystem;

// Fixture with one hub and its lane-bus root under the hub's home; each lane is a subfolder of
// root holding message files.
struct LaneConsole : ::testing::Test {
    hubtest::Hub hub;
    std::string root;

    // TZ is pinned to UTC so any local-time formatting of message times comes out the same on
    // every machine.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        root = qevkit::laneBusRoot(hub.home());
    }
    // Writes one message file into a lane's folder; every message has the same body and only the
    // name differs.
    void drop(const std::string& lane, const std::string& name) {
        testsupport::writeFile(root + "/" + lane + "/" + name, "body");
    }
    // Counts strip rows by object name, so it sees every row widget anywhere under the view.
    static int rows(QWidget& view) { return static_cast<int>(view.findChildren<QWidget*>("lanebus-row").size()); }
};

// Lists the file names in a folder, sorted; a missing folder gives an empty list because the
// error_code overload does not throw.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(LaneConsole, TheComposerSendsARealFileThatTheStripThenLists) {
    // The lane folder exists before the hub is made, and the tools menu then offers an action for
    // repo-alpha.
    fs::create_directories(root + "/repo-alpha");
    auto& state = hub.make();
    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    // Opens the lane-bus row of the console's deeper section so the strip is shown.
    view->console().deeperOpen.insert(qevkit::DeeperRow::laneBus);
    view->show();
    view->rebuildToolsMenu();
    QAction* lane = view->toolsMenu().item("qev-lane-repo-alpha");
    ASSERT_TRUE(lane);
    lane->trigger();
    auto* sheet = view->laneComposer();
    ASSERT_TRUE(sheet);
    // The subject holds punctuation and angle brackets; the checks below expect them reduced to
    // "Check-bounds-now" in the file name and "Check bounds now" in the listed subject.
    sheet->findChild<QLineEdit*>("lanebus-subject")->setText("Check: bounds <now>");
    // The body holds shell syntax; the checks below require it written verbatim and no "pwned"
    // file in the working directory.
    sheet->findChild<QPlainTextEdit*>("lanebus-body")->setPlainText("$(touch pwned)\n`rm -rf ~`");
    sheet->findChild<qevkitui::VantorButton*>("lanebus-send")->click();
    EXPECT_EQ(view->console().laneDraft().note, "Sent to repo-alpha");

    const auto names = filesIn(root + "/repo-alpha");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].ends_with("-vantorel-Check-bounds-now.md")) << names[0];
    EXPECT_EQ(testsupport::readFile(root + "/repo-alpha/" + names[0]), "$(touch pwned)\n`rm -rf ~`");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    // The send asked the hub for a fresh read: the message is listed.
    ASSERT_TRUE(hubtest::waitUntil([&] { return rows(*view) == 1; }));
    EXPECT_EQ(state.laneBus().laneBusMessages().at(0).subject, "Check bounds now");
}

TEST_F(LaneConsole, TheStripListsUnreadMessagesAndDoneMovesOne) {
    // Two unread messages in two lanes, so the strip must list two rows.
    drop("repo-alpha", "20260102-0900-agent3-first.md");
    drop("web-main", "20260102-0930-repo-alpha-second.md");
    auto& state = hub.make();
    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    view->console().deeperOpen.insert(qevkit::DeeperRow::laneBus);
    view->show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return rows(*view) == 2; }));
    // A row's id is its lane folder and file name joined by a slash, and its buttons are named
    // from that id.
    const std::string id = "web-main/20260102-0930-repo-alpha-second.md";
    auto* done = view->findChild<qevkitui::VantorButton*>(QString::fromStdString("lanebus-done-" + id));
    ASSERT_TRUE(done);
    // Done moves the file into the lane's done subfolder and drops it from the strip and the
    // unread count at once, checked without waiting.
    done->click();
    EXPECT_EQ(rows(*view), 1);
    EXPECT_TRUE(fs::exists(root + "/web-main/done/20260102-0930-repo-alpha-second.md"));
    EXPECT_EQ(state.laneBus().laneBusUnreadCount(), 1u);
}

TEST_F(LaneConsole, OpenGoesThroughTheLaneBusOpeningAndLeavesTheMessageUnread) {
    drop("repo-alpha", "20260102-0900-agent3-first.md");
    auto& state = hub.make();
    std::vector<qevkit::FindingOpenPlan> performed;
    vantorel::ReviewConsoleServices services;
    // Plans are recorded instead of run, and a direct file open fails the test, so opening must go
    // through a plan.
    services.performOpenPlan = [&](const qevkit::FindingOpenPlan& plan) { performed.push_back(plan); };
    services.openFile = [](const std::string& path) { ADD_FAILURE() << "opened directly: " << path; };
    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state, services));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    view->console().deeperOpen.insert(qevkit::DeeperRow::laneBus);
    view->show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return rows(*view) == 1; }));
    const std::string id = "repo-alpha/20260102-0900-agent3-first.md";
    auto* open = view->findChild<qevkitui::VantorButton*>(QString::fromStdString("lanebus-open-" + id));
    ASSERT_TRUE(open);
    ASSERT_TRUE(open->isEnabled());
    open->click();
    ASSERT_EQ(performed.size(), 1u);
    const std::string path = root + "/" + id;
    auto& opening = state.findingOpening();
    // The plan must equal what LaneBusOpen::current builds for the same path, home, editor
    // registry and installed editors.
    EXPECT_EQ(performed[0],
              qevkit::LaneBusOpen::current(path, hub.home(), opening.registry(), opening.installedEditors()));
    EXPECT_TRUE(performed[0].opensSomething());
    // Unlike Done, opening leaves the message unread.
    EXPECT_EQ(state.laneBus().laneBusUnreadCount(), 1u);
}

class LaneConsoleRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(LaneConsoleRender, TheStripWithFourMessagesAndTheComposer) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    hubtest::Hub hub;
    const std::string root = qevkit::laneBusRoot(hub.home());
    // Four messages, one in the broadcast lane and one with markup and an ampersand in its name;
    // the wait below expects three rows, not four.
    for (const char* name : {"repo-alpha/20260102-0900-agent3-index-check-passed.md",
                             "web-main/20260102-0930-repo-alpha-please-rebase-onto-main.md",
                             "broadcast/20260102-1000-web-main-freeze-at-noon.md",
                             "repo-alpha/20260102-1015-codex-<i>markup<i>-stays-text-&-so-do-ampersands.md"})
        testsupport::writeFile(root + "/" + name, "body");
    auto& state = hub.make();
    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    view->console().deeperOpen = {qevkit::DeeperRow::laneBus};
    view->setMinimumSize(1100, 900);
    view->show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return view->findChildren<QWidget*>("lanebus-row").size() == 3; }));
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    auto* strip = view->findChild<QWidget*>("findings-lanebus-strip");
    ASSERT_TRUE(strip);
    testsupport::renderToPng(*strip, "findings_console_lanebus_" + suffix);
    // Calls the send-to-lane hook directly with a lane, subject and body so the composer is open
    // for the second render.
    view->sendToLaneHook()("repo-alpha", "qev directive", "Check the bounds of the index before reading.");
    ASSERT_TRUE(view->laneComposer());
    testsupport::renderToPng(*view->laneComposer(), "findings_lane_compose_" + suffix);
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, LaneConsoleRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });
