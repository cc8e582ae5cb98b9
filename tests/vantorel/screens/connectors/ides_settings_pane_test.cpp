// The IDEs pane and its sheets offscreen, over a real home with the shipped
// installer and emitter run by node and bash; found by object name and
// rendered in both appearances.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "support/connectors/connectors_home.h"
#include "support/widget_render.h"
#include "vantorel/screens/connectors/ide_connect_sheet.h"
#include "vantorel/screens/connectors/ide_disconnect_sheet.h"
#include "vantorel/screens/connectors/ide_extension_sheet.h"
#include "vantorel/screens/connectors/ide_widgets.h"
#include "vantorel/screens/connectors/ides_settings_pane.h"
#include "vantorel/services/workers/worker_pool.h"

using namespace vantorel;

namespace {

// A context over the test's home: node when installed, the shipped scripts
// from the source resources, a pool of its own, reveals recorded.
struct PaneHarness {
    // The home and connectors root the context points at.
    connectorstest::ConnectorsHome h;
    // Its own pool of two workers, so the pane's background runs do not share a pool with other
    // tests.
    WorkerPool pool{2};
    // Paths handed to the open plan's Reveal step, recorded here instead of opening anything.
    std::vector<std::string> revealed;
    ConnectorsContext context;

    PaneHarness() {
        context.home = h.home;
        context.connectorsRoot = h.root;
        context.resourceFolder = testsupport::TestEnv::current().paths.resourceFolder;
        // node is set only when that file is executable; the tests that need the installer skip
        // when it is not.
        if (::access("/usr/bin/node", X_OK) == 0) context.node = "/usr/bin/node";
        // The runner's allow list is built over the test home, with its other two lists empty.
        context.runner = std::make_shared<qevkit::ProcessRunner>(qevkit::ProcessRunner::AllowList{h.home, {}, {}});
        context.pool = &pool;
        context.applicationDirs = {h.home + "/.local/share/applications"};
        context.environment = [] { return qevkit::ConnectorTestRunner::processEnvironmentMap(); };
        // Only Reveal steps are recorded; any other step is ignored.
        context.openPlan = [this](const qevkit::FindingOpenPlan& plan) {
            if (const auto* r = std::get_if<qevkit::FindingOpenPlan::Reveal>(&plan.step)) revealed.push_back(r->path);
        };
        // The launcher is reported not runnable, which is why the extension sheet's run button is
        // disabled further down.
        context.vscodeLauncherRunnable = [] { return false; };
    }
};

// findChild searches every descendant by object name and gives null when none is found, which the
// tests use to check that a widget has gone.
template <class T = QWidget>
T* paneFind(QWidget& root, const std::string& name) {
    return root.findChild<T*>(QString::fromStdString(name));
}

// qWaitFor keeps processing events until the predicate holds or 30 seconds pass, and gives false
// on timeout, so an ASSERT fails instead of hanging.
bool paneWait(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30'000); }

// The name comes from the catalog entry, which is dereferenced, so the id must be in the catalog.
qevkit::IDEConnectorRow paneTestRow(const std::string& id, qevkit::IDEConnectorState state) {
    return {id, qevkit::IDEConnectorCatalog::entry(id)->name, qevkit::IDEDetectionFinding::found({}), state, "words"};
}

// Forces each appearance in turn, repaints, and writes one PNG per appearance with a _dark or
// _light suffix; an image that does not load fails the test.
void renderBoth(QWidget& widget, const std::string& name) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        widget.update();
        const std::string file = name + (appearance == qevkit::Appearance::dark ? "_dark" : "_light");
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(widget, file))).isNull()) << file;
    }
    // Clearing the forced appearance returns later tests to the appearance the system reports.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

}  // namespace

TEST(IDEsSettingsPane, ListsTheRowsAndConnectsAfterThePlanIsRead) {
    PaneHarness t;
    if (!t.context.node) GTEST_SKIP() << "node is not installed";
    std::filesystem::create_directories(t.h.home + "/.claude");
    // The settings file's bytes are compared again after the dry run, to show the plan writes
    // nothing.
    testsupport::writeFile(t.h.home + "/.claude/settings.json", "{\n  \"model\": \"opus\"\n}\n");
    std::filesystem::create_directories(t.h.home + "/.grok");
    t.h.makeIDE("grok");
    // A spool record written just now makes this row count as connected, so it gets Test but no
    // Disconnect, since the installer has not registered it.
    t.h.append("grok", "s.jsonl", connectorstest::spoolRecord("grok", "turn.stop", std::chrono::system_clock::now()));

    IDEsSettingsPane pane(t.context);
    pane.resize(820, 700);
    // Before the pane is shown nothing has been read: the status says so and there is no absent
    // button.
    EXPECT_EQ(paneFind<qevkitui::KitText>(pane, "settings-ides-status")->text(), "Not read yet.");
    EXPECT_FALSE(paneFind(pane, "settings-ides-absent"));
    pane.show();
    // Showing the pane starts both reads; the checks below need the rows and the installer's
    // registrations to be in.
    ASSERT_TRUE(paneWait([&] { return pane.model().rows && pane.model().installerIDs; }));
    EXPECT_FALSE(paneFind(pane, "settings-ides-status"));
    EXPECT_TRUE(paneFind(pane, "settings-ides-row-claude-code"));
    EXPECT_TRUE(paneFind(pane, "settings-ides-connect-claude-code"));
    // This row is present but not connected, so it offers Connect and no Test.
    EXPECT_FALSE(paneFind(pane, "settings-ides-test-claude-code"));
    EXPECT_TRUE(paneFind(pane, "settings-ides-test-grok"));
    EXPECT_FALSE(paneFind(pane, "settings-ides-disconnect-grok"));
    EXPECT_FALSE(paneFind(pane, "settings-ides-row-xcode"));
    auto* absent = paneFind<QAbstractButton>(pane, "settings-ides-absent");
    ASSERT_TRUE(absent);
    // What this computer has installed itself is not known here: the count
    // is the model's, and Xcode is never on Linux.
    EXPECT_EQ(absent->text().toStdString(),
              "Not on this computer (" + std::to_string(pane.model().absent().size()) + ") — counted, never hidden");
    // The absent list is built only after the button is pressed.
    EXPECT_FALSE(paneFind(pane, "settings-ides-absent-list"));
    absent->click();
    ASSERT_TRUE(paneWait([&] { return paneFind(pane, "settings-ides-absent-list"); }));
    EXPECT_TRUE(paneFind<QLabel>(pane, "settings-ides-absent-list")->text().contains("Xcode"));
    renderBoth(pane, "ides_settings_pane");

    // A test from the row: the emitter is not in place yet.
    paneFind<QAbstractButton>(pane, "settings-ides-test-grok")->click();
    // The emitter is not in place yet, so the row's test result reads not delivered.
    ASSERT_TRUE(paneWait([&] { return paneFind(pane, "settings-ides-test-result-grok"); }));
    EXPECT_TRUE(
        pane.model().tests.at("grok").words().starts_with("Test not delivered — the connector is not installed"));

    // Connect: the dry run first, Connect only after "I have read the change above".
    paneFind<QAbstractButton>(pane, "settings-ides-connect-claude-code")->click();
    // The sheet is opened after the click is handled, so the test waits for it to exist.
    ASSERT_TRUE(paneWait([&] { return pane.sheet() != nullptr; }));
    auto* sheet = qobject_cast<IDEConnectSheet*>(pane.sheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), "settings-ides-connect-sheet");
    // The dry run comes back from a worker; the confirmation checkbox is added only after the plan
    // is in.
    ASSERT_TRUE(paneWait([&] { return sheet->model().dryRun.has_value(); }));
    ASSERT_TRUE(paneWait([&] { return paneFind(*sheet, "settings-ides-confirm"); }));
    auto* apply = paneFind<QAbstractButton>(*sheet, "settings-ides-apply");
    // Apply stays disabled until the checkbox is checked, and the settings file is unchanged after
    // the dry run.
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(testsupport::readFile(t.h.home + "/.claude/settings.json"), "{\n  \"model\": \"opus\"\n}\n");
    renderBoth(*sheet, "ide_connect_sheet_plan");
    paneFind<QCheckBox>(*sheet, "settings-ides-confirm")->setChecked(true);
    // Each poll looks the apply button up again by name instead of keeping the pointer found
    // before.
    ASSERT_TRUE(paneWait([&] {
        auto* b = paneFind<QAbstractButton>(*sheet, "settings-ides-apply");
        return b && b->isEnabled();
    }));
    paneFind<QAbstractButton>(*sheet, "settings-ides-apply")->click();
    ASSERT_TRUE(paneWait([&] { return sheet->model().result.has_value(); }));
    // On failure the stream prints the installer's result.
    EXPECT_TRUE(sheet->model().connected) << *sheet->model().result;
    // Once the block is written, apply and the confirmation are gone from the sheet.
    EXPECT_FALSE(paneFind(*sheet, "settings-ides-apply"));
    EXPECT_FALSE(paneFind(*sheet, "settings-ides-confirm"));
    ASSERT_TRUE(paneWait([&] { return paneFind(*sheet, "settings-ides-connect-test"); }));
    paneFind<QAbstractButton>(*sheet, "settings-ides-connect-test")->click();
    ASSERT_TRUE(paneWait([&] { return sheet->model().test.has_value(); }));
    // Now that the block is in place, the test sent from the sheet is delivered.
    EXPECT_EQ(sheet->model().test->kind, qevkit::ConnectorTestOutcome::Kind::delivered) << sheet->model().test->words();
    ASSERT_TRUE(paneWait([&] { return paneFind(*sheet, "settings-ides-connect-test-result"); }));
    // The sheet no longer promises a dry run once the block was written.
    EXPECT_TRUE(paneFind<qevkitui::KitText>(*sheet, "ide-connect-lead")->text().startsWith("Written: "));
    renderBoth(*sheet, "ide_connect_sheet_connected");
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Escape closes the sheet; the wait covers both the widget and the model's sheet being
    // cleared.
    ASSERT_TRUE(paneWait([&] { return pane.sheet() == nullptr && !pane.model().sheet; }));

    // The row shows what was just written: registered now, so Disconnect.
    ASSERT_TRUE(paneWait([&] { return paneFind(pane, "settings-ides-disconnect-claude-code"); }));
    EXPECT_FALSE(paneFind(pane, "settings-ides-connect-claude-code"));

    // Disconnect from the row: afterwards it reads not connected and offers
    // Connect again, though its last event is only seconds old.
    paneFind<QAbstractButton>(pane, "settings-ides-disconnect-claude-code")->click();
    ASSERT_TRUE(paneWait([&] { return qobject_cast<IDEDisconnectSheet*>(pane.sheet()) != nullptr; }));
    auto* off = qobject_cast<IDEDisconnectSheet*>(pane.sheet());
    ASSERT_TRUE(paneWait([&] {
        auto* b = paneFind<QAbstractButton>(*off, "settings-ides-disconnect-apply");
        return b && b->isEnabled();
    }));
    paneFind<QAbstractButton>(*off, "settings-ides-disconnect-apply")->click();
    ASSERT_TRUE(paneWait([&] { return paneFind(*off, "settings-ides-disconnect-done-lead"); }));
    // Rejecting the sheet closes it and reads the registrations again, and the row is shown as
    // withdrawn.
    off->reject();
    ASSERT_TRUE(paneWait([&] { return paneFind(pane, "settings-ides-connect-claude-code"); }));
    EXPECT_FALSE(paneFind(pane, "settings-ides-disconnect-claude-code"));
    EXPECT_EQ(paneFind<qevkitui::KitText>(pane, "settings-ides-words-claude-code")->text(),
              "On this computer · not connected");
}

TEST(IDEDisconnectSheet, RemovesTheBlockAndShowsTheBackupThroughTheOpenPlan) {
    PaneHarness t;
    if (!t.context.node) GTEST_SKIP() << "node is not installed";
    const std::string settings = t.h.home + "/.claude/settings.json";
    testsupport::writeFile(settings, "{\"model\": \"opus\"}");
    // The installer is run directly to connect first, so the sheet has a block to remove; resolve
    // is dereferenced, so it must find the installer.
    qevkit::ProcessResult connected = qevkit::IDEInstallerRun::run(
        *t.context.runner, qevkit::IDEInstallerRun::Mode::connect,
        *qevkit::IDEInstallerLocation::resolve(t.context.node, t.h.home, t.context.resourceFolder, *t.context.runner),
        "claude-code");
    ASSERT_EQ(connected.exitCode, 0) << connected.stdoutText << connected.stderrText;

    IDEDisconnectSheet sheet(
        t.context, paneTestRow("claude-code", qevkit::IDEConnectorState::connected(std::chrono::system_clock::now())));
    // Before the sheet is shown no plan has been read, so apply is disabled.
    EXPECT_FALSE(paneFind<QAbstractButton>(sheet, "settings-ides-disconnect-apply")->isEnabled());
    sheet.show();
    ASSERT_TRUE(paneWait([&] { return sheet.model().plan.has_value(); }));
    ASSERT_EQ(sheet.model().plan->kind, qevkit::IDEInstallerResult::Kind::plan) << sheet.model().plan->text;
    ASSERT_TRUE(paneWait([&] {
        auto* b = paneFind<QAbstractButton>(sheet, "settings-ides-disconnect-apply");
        return b && b->isEnabled();
    }));
    renderBoth(sheet, "ide_disconnect_sheet_plan");
    paneFind<QAbstractButton>(sheet, "settings-ides-disconnect-apply")->click();
    ASSERT_TRUE(paneWait([&] { return paneFind(sheet, "settings-ides-disconnect-done-lead"); }));
    // After connect and then disconnect the settings file is exactly its original bytes.
    EXPECT_EQ(testsupport::readFile(settings), "{\"model\": \"opus\"}");
    EXPECT_EQ(paneFind<qevkitui::KitText>(sheet, "settings-ides-disconnect-done-lead")->text(),
              "Everything else in ~/.claude/settings.json is exactly as it was. The row goes back to “On this "
              "computer · not connected”.");
    // The outcome and its backup are dereferenced, so the apply must have reported a backup path.
    const std::string backup = *sheet.model().outcome->backup;
    EXPECT_EQ(paneFind<QLabel>(sheet, "settings-ides-disconnect-backup")->text().toStdString(),
              shortenedPath(backup, t.h.home));
    // The show-backup button goes through the harness's open plan, which records the backup path
    // as revealed.
    paneFind<QAbstractButton>(sheet, "settings-ides-disconnect-show-backup")->click();
    EXPECT_EQ(t.revealed, std::vector<std::string>{backup});
    renderBoth(sheet, "ide_disconnect_sheet_done");
}

TEST(IDEDisconnectSheet, ARefusalNamesTheFileAndNothingIsRemoved) {
    PaneHarness t;
    // With no node the installer cannot be found, so the plan is the missing-installer message and
    // apply stays disabled.
    t.context.node.reset();
    IDEDisconnectSheet sheet(t.context, paneTestRow("claude-code", qevkit::IDEConnectorState::connected({})));
    sheet.show();
    ASSERT_TRUE(paneWait([&] { return sheet.model().plan.has_value(); }));
    EXPECT_EQ(sheet.model().planText(),
              "The connector installer is not on this computer (or node is not an allowed install), so nothing can be "
              "written from here.");
    EXPECT_FALSE(paneFind<QAbstractButton>(sheet, "settings-ides-disconnect-apply")->isEnabled());
}

TEST(IDEExtensionSheet, ShowsTheCommandOrWhatWasLookedFor) {
    PaneHarness t;
    // Two empty packages: the command below names 1.3.0, not 1.2.0.
    testsupport::writeFile(t.h.root + "/vl-connector-1.2.0.vsix", "");
    testsupport::writeFile(t.h.root + "/vl-connector-1.3.0.vsix", "");
    IDEExtensionSheet vscode(t.context, paneTestRow("vscode", qevkit::IDEConnectorState::neverConnected(false)));
    vscode.show();
    ASSERT_TRUE(paneWait([&] { return paneFind(vscode, "settings-ides-extension-command"); }));
    EXPECT_EQ(paneFind<IDEInstallerText>(vscode, "settings-ides-extension-command")->text().toStdString(),
              "code --install-extension " + t.h.root + "/vl-connector-1.3.0.vsix");
    // The harness reports the launcher not runnable, so Run is disabled and the by-hand
    // instructions show.
    EXPECT_FALSE(paneFind<QAbstractButton>(vscode, "settings-ides-extension-run")->isEnabled());
    EXPECT_TRUE(paneFind(vscode, "settings-ides-extension-by-hand"));
    renderBoth(vscode, "ide_extension_sheet_install");

    // For this row the sheet looks for a ".zip" under the connectors root, finds none, and offers
    // no Run button.
    IDEExtensionSheet idea(t.context, paneTestRow("intellij-idea", qevkit::IDEConnectorState::neverConnected(false)));
    idea.show();
    ASSERT_TRUE(paneWait([&] { return paneFind(idea, "settings-ides-extension-looked-for"); }));
    EXPECT_EQ(paneFind<IDEInstallerText>(idea, "settings-ides-extension-looked-for")->text(),
              "Looked for ~/.local/share/Vantorel/connectors/vl-connector-*.zip — not there.");
    EXPECT_FALSE(paneFind(idea, "settings-ides-extension-run"));
    renderBoth(idea, "ide_extension_sheet_not_built");
}

TEST(IDEStateGlyph, DrawsEachStatesMark) {
    using S = qevkit::IDEConnectorState;
    // forState and forOutcome hand back a plain pointer; the unique_ptr owns it and deletes each
    // glyph when reset replaces it.
    std::unique_ptr<ConnectorGlyph> glyph(ConnectorGlyph::forState(S::stale({})));
    EXPECT_EQ(glyph->shape(), ConnectorGlyph::Shape::halfRing);
    glyph.reset(ConnectorGlyph::forState(S::neverConnected(true)));
    EXPECT_EQ(glyph->shape(), ConnectorGlyph::Shape::dashedRing);
    glyph.reset(ConnectorGlyph::forState(S::connected({})));
    EXPECT_EQ(glyph->shape(), ConnectorGlyph::Shape::disc);
    glyph.reset(ConnectorGlyph::forOutcome(qevkit::ConnectorTestOutcome::couldNotCheck("x")));
    EXPECT_EQ(glyph->shape(), ConnectorGlyph::Shape::ring);
}
