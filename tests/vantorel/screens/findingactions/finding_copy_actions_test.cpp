// The finding action row drawn offscreen: its buttons by object name in
// both forms, the clipboard, the lane hook and the open menu.
#include "vantorel/screens/findingactions/finding_copy_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/findings/copy/finding_copy.h"
#include "qevkit/review/records/qev_review.h"
#include "support/test_env.h"
#include "support/widget_render.h"
#include "vantorel/screens/findingactions/finding_actions_factory.h"
#include "vantorel/services/opening/finding_opening.h"

namespace {

using qevkit::FindingCopied;
using qevkit::FindingEditor;

// One call of the lane hook, as it was received.
struct Sent {
    std::string lane, subject, body;
};

// Writes a real source file under the test root, because the open menu can only offer a file that
// exists; it also records what the row sends to a lane and what it asks to open.
struct RowFixture {
    std::string root;
    std::vector<Sent> sent;
    std::vector<qevkit::FindingOpenPlan> opened;

    RowFixture() {
        root = testsupport::TestEnv::current().root + "/proj";
        testsupport::writeFile(root + "/src/auth/session.cpp", "int x;\n");
    }

    // withFile gives the finding a file and line together with a place text, hook installs a lane
    // sender, and editors lists the editors the menu may offer.
    std::unique_ptr<vantorel::FindingCopyActions> make(bool withFile, bool hook, std::vector<FindingEditor> editors) {
        qevkit::QevFindingItem item;
        item.severity = "HIGH";
        item.title = "Session token written to the log";
        if (withFile) {
            item.file = "src/auth/session.cpp";
            item.line = 12;
        }
        // The agent text is a callable, so it is only built when a button asks for it; the last
        // field is the lane the lane button sends to.
        qevkit::FindingRowTexts texts{[] { return std::string("# QEV finding · HIGH · demo\n"); },
                                      withFile ? std::optional<std::string>("src/auth/session.cpp:12") : std::nullopt,
                                      "repo-demo"};
        qevkit::SendToLane send;
        // Without the hook the sender stays empty, and the row then has no lane button.
        if (hook)
            send = [this](const std::string& lane, const std::string& subject, const std::string& body) {
                sent.push_back({lane, subject, body});
            };
        // The copy callback writes straight to the system clipboard, so the tests read their
        // results from there.
        qevkit::FindingActionRow row(item, root, texts, send, std::move(editors), [](const std::string& text) {
            QApplication::clipboard()->setText(QString::fromStdString(text));
        });
        // The open callback records each plan and launches nothing.
        return std::make_unique<vantorel::FindingCopyActions>(
            std::move(row), [this](const qevkit::FindingOpenPlan& plan) { opened.push_back(plan); });
    }
};

// Each row holds two child forms, full and compact, and both exist at any width.
QWidget* form(vantorel::FindingCopyActions& row, bool compact) {
    return row.findChild<QWidget*>(compact ? "finding-actions-compact" : "finding-actions-full");
}

// Gives null when the form or the button is missing, which lets the tests check that a button is
// absent.
qevkitui::VantorButton* button(vantorel::FindingCopyActions& row, bool compact, const char* name) {
    QWidget* f = form(row, compact);
    return f ? f->findChild<qevkitui::VantorButton*>(name) : nullptr;
}

// What a button says: a full button's title is its text, an icon button's
// its accessible name (its tooltip holds the help).
QString titleOf(vantorel::FindingCopyActions& row, bool compact, const char* name) {
    // Compact buttons show only icons, so their title is read from the accessible name.
    qevkitui::VantorButton* b = button(row, compact, name);
    return compact ? b->accessibleName() : b->text();
}

// The four action buttons a row with a file, a lane hook and editors carries.
const char* const kAll[] = {"finding-action-agent", "finding-action-place", "finding-action-lane",
                            "finding-action-open"};

}  // namespace

// The bare row has no file and no hook, so only the agent button remains; there is no open button
// either, even though it is given an editor.
TEST(FindingCopyActions, BothFormsCarryTheButtonsThatApply) {
    RowFixture f;
    auto full = f.make(true, true, {FindingEditor::cursor, FindingEditor::vscode});
    auto bare = f.make(false, false, {FindingEditor::vscode});
    for (bool compact : {false, true}) {
        for (const char* name : kAll) EXPECT_TRUE(button(*full, compact, name)) << name << " compact " << compact;
        EXPECT_TRUE(button(*bare, compact, "finding-action-agent"));
        for (const char* name : {"finding-action-place", "finding-action-lane", "finding-action-open"})
            EXPECT_FALSE(button(*bare, compact, name)) << name;
    }
    // The help texts stay as tooltips in the compact form.
    EXPECT_EQ(button(*full, true, "finding-action-place")->toolTip(), "src/auth/session.cpp:12");
    EXPECT_EQ(button(*full, false, "finding-action-agent")->toolTip(),
              "The finding as a directive — paste it into any agent, in any IDE.");
    EXPECT_EQ(button(*full, true, "finding-action-lane")->toolTip(),
              "Opens a message to repo-demo on the bus with this finding as a directive — you send it.");
}

// The action bar picks its form from the width: at 900 the full form shows, at 120 the compact
// one.
TEST(FindingCopyActions, TheFullRowShowsWhileItFitsElseTheCompactOne) {
    RowFixture f;
    auto row = f.make(true, true, {FindingEditor::vscode});
    row->resize(900, 40);
    row->show();
    QApplication::processEvents();
    EXPECT_TRUE(row->bar()->showsWide());
    EXPECT_TRUE(form(*row, false)->isVisible());
    row->resize(120, 40);
    QApplication::processEvents();
    EXPECT_FALSE(row->bar()->showsWide());
    EXPECT_TRUE(form(*row, true)->isVisible());
}

TEST(FindingCopyActions, CopyFileLinePutsPathAndLineOnTheClipboardAndTheMarkMoves) {
    RowFixture f;
    auto row = f.make(true, true, {FindingEditor::vscode});
    // The clipboard is cleared so that reading the agent text proves the click wrote it.
    QApplication::clipboard()->clear();

    button(*row, false, "finding-action-agent")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "# QEV finding · HIGH · demo\n");
    EXPECT_EQ(button(*row, false, "finding-action-agent")->text(), "Copied");

    // A click in the compact form marks both forms, because the mark belongs to the row and not to
    // either form.
    button(*row, true, "finding-action-place")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "src/auth/session.cpp:12");
    for (bool compact : {false, true}) {
        EXPECT_EQ(titleOf(*row, compact, "finding-action-place"), "Copied");
        EXPECT_EQ(titleOf(*row, compact, "finding-action-agent"), "Copy for your agent");
    }
    auto* compactPlace = qobject_cast<qevkitui::VantorIconButton*>(button(*row, true, "finding-action-place"));
    ASSERT_TRUE(compactPlace);
    // A compact button shows its mark by changing its icon to selected.
    EXPECT_EQ(compactPlace->iconView()->icon(), qevkit::VantorIcon::selected);

    // The lane gets the agent's text; the clipboard keeps what it had.
    button(*row, false, "finding-action-lane")->click();
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].lane, "repo-demo");
    EXPECT_EQ(f.sent[0].subject, "qev-directive");
    EXPECT_EQ(f.sent[0].body, "# QEV finding · HIGH · demo\n");
    EXPECT_EQ(QApplication::clipboard()->text(), "src/auth/session.cpp:12");
    EXPECT_EQ(button(*row, false, "finding-action-lane")->text(), "Copied");
}

TEST(FindingCopyActions, TheOpenMenuOffersTheEditorsAndOpensWithTheOneChosen) {
    RowFixture f;
    auto row = f.make(true, false, {FindingEditor::cursor, FindingEditor::vscode});
    QMenu* menu = row->openMenu();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* action : menu->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Cursor", "Visual Studio Code"}));
    menu->findChild<QAction*>("finding-open-vscode")->trigger();
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0], row->row().planFor(FindingEditor::vscode));
    const auto* launch = std::get_if<qevkit::FindingOpenPlan::Launch>(&f.opened[0].step);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->arguments.front(), "--goto");
    // Choosing an editor from the menu leaves the copied mark unset.
    EXPECT_EQ(row->row().copied(), std::nullopt);  // the menu sets no mark

    // With no editors there is no menu to open.
    auto none = f.make(true, false, {});
    EXPECT_FALSE(none->openMenu());
}

// Each render case forces its own appearance and clears it again when it ends.
class FindingCopyActionsRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(FindingCopyActionsRender, FullAndCompactInBothAppearances) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    RowFixture f;
    const std::string appearance = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    // Widths under 300 are expected to get the compact form, so the click goes to that form's
    // place button.
    for (const auto& [width, name] : {std::pair{640, "full"}, std::pair{200, "compact"}}) {
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(8, 8, 8, 8);
        auto row = f.make(true, true, {FindingEditor::cursor, FindingEditor::vscode});
        // The frame's layout takes ownership of the row, and the row is destroyed with the frame
        // at the end of each pass.
        auto* shown = row.release();
        layout->addWidget(shown);
        frame.setFixedSize(width, 56);  // the render keeps the width the form was chosen at
        frame.show();
        QApplication::processEvents();
        // The click marks the place button, so the render shows the copied state.
        button(*shown, width < 300, "finding-action-place")->click();
        QApplication::processEvents();
        EXPECT_EQ(shown->bar()->showsWide(), width >= 300);
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(
                                frame, "finding_actions_" + std::string(name) + "_" + appearance)))
                         .isNull());
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, FindingCopyActionsRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

// A script named code in a private bin folder stands behind the editor launch and writes its
// arguments one per line.
TEST(FindingActionsFactory, TheDesktopsEditorsClipboardAndLaunchersStandBehindTheRow) {
    RowFixture f;
    const std::string bin = testsupport::TestEnv::current().root + "/bin";
    const std::string record = testsupport::TestEnv::current().root + "/code-args";
    // The script writes to a .part file and then renames it, so the wait below never reads a
    // half-written record.
    testsupport::writeFile(bin + "/code", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part'\nmv '" + record +
                                              ".part' '" + record + "'\n");
    ::chmod((bin + "/code").c_str(), 0755);
    // The opener looks for launchers in the bin folder given here.
    vantorel::FindingOpening opening(
        {{bin, {}}, testsupport::TestEnv::current().home, QDBusConnection("not-connected"), std::nullopt, "vantorel"});
    qevkit::QevFindingItem item;
    item.severity = "MED";
    item.title = "Unbounded retry";
    item.file = "src/auth/session.cpp";
    item.line = 7;
    // The host here has an opener but no lane sender, so the row has no lane button.
    std::unique_ptr<vantorel::FindingCopyActions> row(vantorel::makeFindingCopyActions(
        item, f.root, {[] { return std::string("agent text"); }, "src/auth/session.cpp:7", "repo-proj"},
        {&opening, {}, {}}));

    button(*row, false, "finding-action-place")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "src/auth/session.cpp:7");
    EXPECT_FALSE(button(*row, false, "finding-action-lane"));  // no composer here

    QMenu* menu = row->openMenu();
    ASSERT_TRUE(menu);
    // The menu has a single item because only code exists in the bin folder.
    ASSERT_EQ(menu->actions().size(), 1);  // only the installed editor
    menu->findChild<QAction*>("finding-open-vscode")->trigger();
    // The launch runs on its own, so the test polls for up to 10 seconds until the record appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::access(record.c_str(), F_OK) == 0; }, 10'000));
    // The launcher gets --goto and the file's absolute path built on the resolved project root,
    // followed by the line.
    EXPECT_EQ(testsupport::readFile(record),
              "--goto\n" + qevkit::FindingFileGate::realPath(f.root).value() + "/src/auth/session.cpp:7\n");

    // Without an opener there is nothing to open with.
    std::unique_ptr<vantorel::FindingCopyActions> bare(
        vantorel::makeFindingCopyActions(item, f.root, {[] { return std::string(); }, std::nullopt, "repo-proj"}, {}));
    EXPECT_FALSE(bare->openMenu());
}

TEST(FindingActionsFactory, EachEditorOfTheMenuStartsItsLauncherOrTheMenuSaysWhyNot) {
    RowFixture f;
    const std::string bin = testsupport::TestEnv::current().root + "/bin-both";
    // Puts a launcher script with the given name in the bin folder and returns the path its
    // arguments are recorded to.
    auto standIn = [&](const std::string& name) {
        const std::string record = testsupport::TestEnv::current().root + "/" + name + "-args";
        testsupport::writeFile(bin + "/" + name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part'\nmv '" +
                                                     record + ".part' '" + record + "'\n");
        ::chmod((bin + "/" + name).c_str(), 0755);
        return record;
    };
    const std::string code = standIn("code");
    const std::string cursor = standIn("cursor");
    vantorel::FindingOpening opening(
        {{bin, {}}, testsupport::TestEnv::current().home, QDBusConnection("not-connected"), std::nullopt, "vantorel"});
    qevkit::QevFindingItem item;
    item.severity = "HIGH";
    item.title = "Shell command built from the request path";
    item.file = "src/auth/session.cpp";
    item.line = 3;
    std::unique_ptr<vantorel::FindingCopyActions> row(vantorel::makeFindingCopyActions(
        item, f.root, {[] { return std::string("agent text"); }, "src/auth/session.cpp:3", "repo-proj"},
        {&opening, {}, {}}));
    const std::string real = qevkit::FindingFileGate::realPath(f.root).value() + "/src/auth/session.cpp:3\n";
    // The menu is fetched again for each editor, and each choice must start its own launcher with
    // the same arguments.
    for (const auto& [name, record] :
         {std::pair{"finding-open-cursor", cursor}, std::pair{"finding-open-vscode", code}}) {
        QMenu* menu = row->openMenu();
        ASSERT_TRUE(menu);
        QAction* action = menu->findChild<QAction*>(name);
        ASSERT_TRUE(action && action->isEnabled()) << name;
        action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ::access(record.c_str(), F_OK) == 0; }, 10'000)) << name;
        EXPECT_EQ(testsupport::readFile(record), "--goto\n" + real) << name;
    }
    // When the file exists, the menu holds no refusal item.
    EXPECT_FALSE(row->openMenu()->findChild<QAction*>("finding-open-refused"));

    // A file that is not there: no editor item to press, and the sentence why.
    item.file = "src/gone.cpp";
    std::unique_ptr<vantorel::FindingCopyActions> gone(vantorel::makeFindingCopyActions(
        item, f.root, {[] { return std::string("agent text"); }, "src/gone.cpp:3", "repo-proj"}, {&opening, {}, {}}));
    QMenu* menu = gone->openMenu();
    ASSERT_TRUE(menu);
    QAction* why = menu->findChild<QAction*>("finding-open-refused");
    ASSERT_TRUE(why);
    EXPECT_FALSE(why->isEnabled());
    EXPECT_FALSE(why->text().isEmpty());
    EXPECT_FALSE(menu->findChild<QAction*>("finding-open-cursor")->isEnabled());
    EXPECT_FALSE(menu->findChild<QAction*>("finding-open-vscode")->isEnabled());
}

// This overload builds the row from a review; the expected agent text is made by
// FindingCopy::forYourAgent from the same item, review and empty sidecar.
TEST(FindingActionsFactory, ARowOfAReviewCopiesTheFindingForAnAgentAndSendsItToItsLane) {
    RowFixture f;
    qevkit::QevReview review;
    review.id = "r7";
    review.projectName = "proj";
    review.repoRoot = f.root;
    review.path = f.root + "/.qev/findings/r7.json";
    qevkit::QevMemberResult echo;
    echo.name = "echo";
    echo.ran = true;
    qevkit::QevFindingItem item;
    item.severity = "HIGH";
    item.title = "Session token written to the log";
    item.file = "src/auth/session.cpp";
    item.line = 12;
    echo.findings = {item};
    review.members = {echo};

    std::vector<Sent> sent;
    // The host has only a lane sender and no opener; copying the place still works without one.
    vantorel::FindingActionsHost host;
    host.sendToLane = [&](const std::string& lane, const std::string& subject, const std::string& body) {
        sent.push_back({lane, subject, body});
    };
    std::unique_ptr<vantorel::FindingCopyActions> row(vantorel::makeFindingCopyActions(
        item, review, [] { return qevkit::FindingCopy::noSidecar(); }, host));
    const std::string expected =
        qevkit::FindingCopy::forYourAgent(item, review, qevkit::FindingCopy::noSidecar(), nullptr);

    button(*row, false, "finding-action-agent")->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
    button(*row, false, "finding-action-place")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "src/auth/session.cpp:12");
    button(*row, false, "finding-action-lane")->click();
    ASSERT_EQ(sent.size(), 1u);
    // The lane name is expected to be "repo-" followed by the review's project name.
    EXPECT_EQ(sent[0].lane, "repo-proj");
    EXPECT_EQ(sent[0].subject, "qev-directive");
    EXPECT_EQ(sent[0].body, expected);
}
