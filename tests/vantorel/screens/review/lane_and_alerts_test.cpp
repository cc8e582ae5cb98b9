// The lane composer, the lane-bus strip and the alerts strip over a lane bus
// kept in the test's own folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "support/hub/hub_test_support.h"
#include "support/review/console_built.h"
#include "support/widget_render.h"
#include "vantorel/screens/review/alerts_strip.h"
#include "vantorel/screens/review/deeper_section.h"
#include "vantorel/screens/review/lane_bus_strip.h"
#include "vantorel/screens/review/qev_pipeline_view.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/screens/review/review_tools_menu.h"

namespace {

namespace fs = std::filesystem;

// A lane bus in a folder: lanes are its sub-folders, a message is one file;
// its unread list and done failures are the test's to set.
class FolderLaneBus : public qevkit::LaneBus {
public:
    // The root comes from laneBusRoot(home), so the bus lives under the hub's own home folder, and
    // every lane and message is read from disk when asked.
    explicit FolderLaneBus(std::string home) : root_(qevkit::laneBusRoot(home)) {}
    // Each call lists the sub-folders afresh, so a lane a test creates or removes shows up at
    // once; the error_code overload means a missing root gives an empty list instead of throwing.
    std::vector<std::string> lanes() const override {
        std::vector<std::string> out;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(root_, error))
            if (entry.is_directory()) out.push_back(entry.path().filename().string());
        // Sorted so the lanes come back in the same order whatever order the directory walk
        // yields.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A send is checked against the lanes on disk at that moment, so removing a lane's folder
    // while a sheet is open makes the next send fail with the text the composer then shows after
    // "Not sent: ".
    std::expected<std::string, std::string> send(const std::string& lane, const std::string& subject,
                                                 const std::string& body) override {
        const auto known = lanes();
        if (std::find(known.begin(), known.end(), lane) == known.end())
            return std::unexpected("Unknown lane '" + lane + "'.");
        // The subject only names the file (subject + ".md" inside the lane folder); the body is
        // written as given, and the path is the success value.
        const std::string path = root_ + "/" + lane + "/" + subject + ".md";
        // The temporary stream is written and closed within this statement, so the file is
        // complete before the path is returned.
        std::ofstream(path) << body;
        return path;
    }
    // Returns whatever the test has put in unread_; nothing here reads the message files back.
    std::vector<qevkit::LaneMessage> unread() const override { return unread_; }
    // With failDone set, the list is left untouched and "disk full" comes back as the error;
    // otherwise every message with the same id is removed, so a later unread() no longer holds it.
    std::expected<void, std::string> markDone(const qevkit::LaneMessage& message) override {
        if (failDone) return std::unexpected(std::string("disk full"));
        std::erase_if(unread_, [&](const auto& m) { return m.id == message.id; });
        return {};
    }

    // Public so the tests can build paths under the bus and fill or inspect its state directly.
    std::string root_;
    std::vector<qevkit::LaneMessage> unread_;
    bool failDone = false;
};

// Each test gets its own hub, and make() creates the bus only when it is called.
struct Lanes : ::testing::Test {
    hubtest::Hub hub;
    std::shared_ptr<FolderLaneBus> bus;

    // The bus starts with exactly one lane, repo-alpha, so the picker and menu tests can count on
    // that single lane.
    vantorel::AppState& make() {
        bus = std::make_shared<FolderLaneBus>(hub.home());
        fs::create_directories(bus->root_ + "/repo-alpha");
        // The hub reads and marks through the same bus the console writes to.
        return hub.make([&](vantorel::HubContext& context) { context.laneBus = bus; });
    }
};

// Fills the composer's two fields by their object names; setting the text fires the fields' change
// signals as typing would, which is what turns Send on or off.
void typeInto(vantorel::LaneComposeSheet* sheet, const QString& subject, const QString& body) {
    sheet->findChild<QLineEdit*>("lanebus-subject")->setText(subject);
    sheet->findChild<QPlainTextEdit*>("lanebus-body")->setPlainText(body);
}

}  // namespace

TEST_F(Lanes, SendWritesTheBodyAloneAndClosesASecondLater) {
    auto& state = make();
    // The same bus goes to the view through its services as well as to the hub through make().
    vantorel::QevPipelineView view(state, {}, {bus, {}, {}});
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    view.console().openLaneComposer("repo-alpha", "", "", false);
    auto* sheet = view.laneComposer();
    ASSERT_TRUE(sheet);
    auto* send = sheet->findChild<qevkitui::VantorButton*>("lanebus-send");
    // With no subject there is no file name, so Send starts disabled.
    EXPECT_FALSE(send->isEnabled());
    // A subject alone is enough; the empty body does not keep Send off.
    typeInto(sheet, "fix-index", "");
    EXPECT_TRUE(send->isEnabled());
    send->click();
    // An empty body is written as "(empty)"; the subject only names the file.
    std::ifstream written(bus->root_ + "/repo-alpha/fix-index.md");
    std::string content((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(content, "(empty)");
    // Right after the click the draft is marked sent with its note, and the sheet is still there.
    EXPECT_TRUE(view.console().laneDraft().sent);
    EXPECT_EQ(view.console().laneDraft().note, "Sent to repo-alpha");
    EXPECT_TRUE(view.laneComposer());
    // The target is cleared later by a timer, not by the click, hence the wait of up to three
    // seconds.
    EXPECT_TRUE(hubtest::waitUntil([&] { return !view.console().laneDraft().target; }, std::chrono::seconds(3)));
}

TEST_F(Lanes, AFailedSendKeepsTheSheetAndItsTexts) {
    auto& state = make();
    vantorel::QevPipelineView view(state, {}, {bus, {}, {}});
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // The lane exists when the hook opens the sheet, so the sheet opens for it as a known lane.
    fs::create_directories(bus->root_ + "/repo-gone");
    view.sendToLaneHook()("repo-gone", "qev-directive", "Check the bounds.");
    auto* sheet = view.laneComposer();
    ASSERT_TRUE(sheet);
    // The lane leaves the bus while the sheet is open.
    fs::remove_all(bus->root_ + "/repo-gone");
    sheet->findChild<qevkitui::VantorButton*>("lanebus-send")->click();
    // The note is "Not sent: " followed by the bus's own error text.
    EXPECT_EQ(view.console().laneDraft().note, "Not sent: Unknown lane 'repo-gone'.");
    EXPECT_FALSE(view.console().laneDraft().sent);
    EXPECT_EQ(view.laneComposer(), sheet);
    EXPECT_EQ(sheet->subject(), "qev-directive");
    EXPECT_EQ(sheet->body(), "Check the bounds.");
    // Pending events are run so that a close queued by the failed send would have taken effect;
    // the target staying set shows that none was queued.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.console().laneDraft().target);
    // Opened again from the menu: no note.
    view.rebuildToolsMenu();
    QAction* lane = view.toolsMenu().item("qev-lane-repo-alpha");
    ASSERT_TRUE(lane);
    lane->trigger();
    // Opening from the menu clears the old failure note and starts with an empty subject.
    EXPECT_FALSE(view.console().laneDraft().note);
    EXPECT_EQ(view.laneComposer()->subject(), "");
    // Cancel closes at once.
    view.laneComposer()->findChild<qevkitui::VantorButton*>("lanebus-cancel")->click();
    // Unlike Send, Cancel clears the target at once, without waiting for a timer.
    EXPECT_FALSE(view.console().laneDraft().target);
    EXPECT_FALSE(view.laneComposer());
}

TEST_F(Lanes, ALaneTheBusLacksIsNeverOfferedAsIfItCouldBeSent) {
    auto& state = make();
    vantorel::QevPipelineView view(state, {}, {bus, {}, {}});
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // The hook names a lane that has no folder on the bus.
    view.sendToLaneHook()("repo-tidewater-api", "qev-directive", "Check the bounds.");
    auto* sheet = view.laneComposer();
    ASSERT_TRUE(sheet);
    auto* send = sheet->findChild<qevkitui::VantorButton*>("lanebus-send");
    auto* picker = sheet->findChild<QComboBox*>("lanebus-lane-picker");
    ASSERT_TRUE(picker);
    // Send stays off while the unknown lane is the one chosen.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(sheet->findChild<qevkitui::KitText*>("lanebus-note")->text().toStdString(),
              "repo-tidewater-api is not a lane on the bus — choose one it has.");
    // Only the bus's own lanes, after the prompt.
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemData(1).toString(), "repo-alpha");
    picker->setCurrentIndex(1);
    ASSERT_TRUE(send->isEnabled());
    // The sheet now names the lane Send reaches, and the warning is gone.
    EXPECT_EQ(sheet->findChild<qevkitui::KitText*>("lanebus-title")->text().toStdString(), "Send to repo-alpha");
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Send to repo-alpha");
    EXPECT_FALSE(sheet->findChild<qevkitui::KitText*>("lanebus-note")->isVisibleTo(sheet));
    // Returning to the prompt brings the warning back, so Send is again aimed at no real lane.
    picker->setCurrentIndex(0);
    EXPECT_EQ(sheet->findChild<qevkitui::KitText*>("lanebus-note")->text().toStdString(),
              "repo-tidewater-api is not a lane on the bus — choose one it has.");
    picker->setCurrentIndex(1);
    // The file is written under the lane chosen in the picker, not under the lane the hook asked
    // for.
    send->click();
    EXPECT_TRUE(fs::exists(bus->root_ + "/repo-alpha/qev-directive.md"));
    EXPECT_EQ(view.console().laneDraft().note, "Sent to repo-alpha");

    // A lane the bus has: no picker.
    view.sendToLaneHook()("repo-alpha", "qev-directive", "Again.");
    ASSERT_TRUE(view.laneComposer());
    // With a lane the bus has, the sheet is built without a picker at all.
    EXPECT_FALSE(view.laneComposer()->findChild<QComboBox*>("lanebus-lane-picker"));
}

TEST_F(Lanes, StripShowsThreeThenAllAndKeepsTheDoneNote) {
    auto& state = make();
    // Messages go in from m4 down to m1; message i is stamped 480000 + i hours, so m4 is the
    // newest and the first in the list.
    for (int i = 4; i >= 1; --i) {
        const std::string path = bus->root_ + "/repo-alpha/m" + std::to_string(i) + ".md";
        std::ofstream(path) << "body";
        bus->unread_.push_back({"m" + std::to_string(i), "repo-alpha", "lead", "Subject " + std::to_string(i),
                                qevkit::TimePoint{std::chrono::hours(480'000 + i)}, path});
    }
    vantorel::QevPipelineView view(state, {}, {bus, {}, {}});
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    // The lane-bus row is opened before show, so the strip is built when the first read arrives.
    view.console().deeperOpen.insert(qevkit::DeeperRow::laneBus);
    view.show();
    auto rows = [&] { return view.findChildren<QWidget*>("lanebus-row").size(); };
    // Showing the console asks the hub for a read, applied a moment later.
    ASSERT_TRUE(hubtest::waitUntil([&] { return rows() == 3; }));
    // The count shows all four messages even though only three rows are drawn.
    EXPECT_EQ(view.findChild<QLabel*>("findings-lanebus-count")->text(), "(4)");
    auto* showAll = view.findChild<QPushButton*>("findings-lanebus-show-all");
    ASSERT_TRUE(showAll);
    EXPECT_EQ(showAll->text(), "Show all 4 messages");
    // Show all draws every row in place, and the button switches to the text that collapses it
    // again.
    showAll->click();
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(view.findChild<QPushButton*>("findings-lanebus-show-all")->text(), "Show fewer messages");

    // A failed Done keeps the row and adds a note, whose accessible name carries the bus's error
    // text.
    bus->failDone = true;
    view.findChild<qevkitui::VantorButton*>("lanebus-done-m4")->click();
    EXPECT_EQ(rows(), 4);
    auto* note = view.findChild<QWidget*>("lanebus-done-not-saved");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->accessibleName(), "A lane message was not marked Done — not saved: disk full");
    bus->failDone = false;
    // A successful Done removes m3, which leaves exactly three rows; at that count the strip needs
    // no Show all button, and the failure note is gone.
    view.findChild<qevkitui::VantorButton*>("lanebus-done-m3")->click();
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(view.findChild<QWidget*>("lanebus-done-not-saved"));
    EXPECT_FALSE(view.findChild<QPushButton*>("findings-lanebus-show-all"));
}

// openRefusal gives a reason only when a path must not be opened; a regular file inside a lane is
// the single case it lets through.
TEST(LaneBusStrip, RefusesToOpenWhatIsNotAPlainFileInTheBus) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string lane = qevkit::laneBusRoot(home) + "/repo-a";
    fs::create_directories(lane + "/folder.md");
    std::ofstream(lane + "/plain.md") << "x";
    // The symlink points at the plain file, so only its being a link can make it refused.
    fs::create_symlink(lane + "/plain.md", lane + "/link.md");
    std::ofstream(home + "/outside.md") << "x";
    struct Case {
        std::string path;
        bool refused;
    } cases[] = {{lane + "/plain.md", false}, {lane + "/link.md", true},    {lane + "/folder.md", true},
                 {lane + "/gone.md", true},   {home + "/outside.md", true}, {lane + "/../../../outside.md", true}};
    for (const auto& c : cases)
        EXPECT_EQ(vantorel::LaneBusStrip::openRefusal(c.path, home).has_value(), c.refused) << c.path;
}

TEST(AlertsStrip, ThreeNewestThenAllWithPlainDigits) {
    std::vector<qevkit::AlertItem> alerts;
    // Alert 0 is critical and the rest are info; alert 1 has an empty detail, and only alert 2
    // carries "findings" as its last field.
    for (int i = 0; i < 4; ++i)
        alerts.push_back({"a" + std::to_string(i),
                          i == 0 ? qevkit::AlertSeverity::critical : qevkit::AlertSeverity::info,
                          "Alert " + std::to_string(i),
                          i == 1 ? "" : "detail",
                          {},
                          i == 2 ? std::optional<std::string>("findings") : std::nullopt});
    bool toggled = false;
    std::string dismissed;
    // The callbacks sit second and third: the dismiss callback gets the alert's id, and the
    // show-all toggle takes no arguments.
    vantorel::AlertsStrip collapsed(alerts, false,
                                    {{}, [&](const std::string& id) { dismissed = id; }, [&] { toggled = true; }});
    // Collapsed, the strip draws three of the four alerts.
    EXPECT_EQ(collapsed.findChildren<QWidget*>("alert-row").size(), 3);
    // An open button is made only for an alert that carries a target, so a2 has one and a0 does
    // not.
    EXPECT_TRUE(collapsed.findChild<QWidget*>("alert-open-a2"));
    EXPECT_FALSE(collapsed.findChild<QWidget*>("alert-open-a0"));
    auto* button = collapsed.findChild<QPushButton*>("findings-alerts-show-all");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Show all 4 alerts");
    // The button only reports the click through the callback; the strip shows every alert only
    // when it is built with the flag set to true.
    button->click();
    EXPECT_TRUE(toggled);
    collapsed.findChild<qevkitui::VantorButton*>("alert-dismiss-a1")->click();
    EXPECT_EQ(dismissed, "a1");

    vantorel::AlertsStrip expanded(alerts, true, {});
    EXPECT_EQ(expanded.findChildren<QWidget*>("alert-row").size(), 4);
    // With exactly three alerts, all of them fit, so no Show all button is made.
    alerts.resize(3);
    vantorel::AlertsStrip three(alerts, false, {});
    EXPECT_EQ(three.findChildren<QWidget*>("alert-row").size(), 3);
    EXPECT_FALSE(three.findChild<QWidget*>("findings-alerts-show-all"));
    // With no alerts, the strip widget itself is never created.
    vantorel::AlertsStrip none({}, false, {});
    EXPECT_FALSE(none.findChild<QWidget*>("findings-alerts-strip"));
}

TEST_F(Lanes, DeeperRowsOpenOnTheirOwnAndTheSeatsRowNeedsReviews) {
    auto& state = make();
    // Built without services, so the view has no lane bus, and the state was never refreshed, so
    // it holds no reviews.
    vantorel::QevPipelineView view(state);
    ASSERT_TRUE(testsupport::consoleBuilt(view));
    view.show();
    // The seats row is left out while there are no reviews; the other three rows are always built.
    EXPECT_FALSE(view.findChild<QWidget*>("findings-deeper-seats"));
    for (const char* row : {"findings-deeper-alerts", "findings-deeper-laneBus", "findings-deeper-thisMac"})
        EXPECT_TRUE(view.findChild<QWidget*>(row)) << row;
    // Each row opens on its own click, and closing one leaves the others open.
    static_cast<QAbstractButton*>(view.findChild<QWidget*>("findings-deeper-alerts"))->click();
    static_cast<QAbstractButton*>(view.findChild<QWidget*>("findings-deeper-thisMac"))->click();
    EXPECT_TRUE(view.findChild<QWidget*>("findings-deeper-content-alerts"));
    EXPECT_TRUE(view.findChild<QWidget*>("findings-deeper-content-thisMac"));
    // The opened thisMac row holds the watch-roots strip.
    EXPECT_TRUE(view.findChild<QWidget*>("qev-watch-roots-strip"));
    static_cast<QAbstractButton*>(view.findChild<QWidget*>("findings-deeper-alerts"))->click();
    EXPECT_FALSE(view.findChild<QWidget*>("findings-deeper-content-alerts"));
    EXPECT_TRUE(view.findChild<QWidget*>("findings-deeper-content-thisMac"));
    // Without a lane bus the row says so.
    auto* summary = view.findChild<QWidget*>("findings-deeper-laneBus")->findChild<QLabel*>("summary");
    EXPECT_EQ(summary->text(), "not available — the lane bus is not part of this build yet");
}
