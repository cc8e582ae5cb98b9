// The IDEs pane's and sheets' plain models: what each state shows.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "support/test_clock.h"
#include "vantorel/screens/connectors/ide_sheet_models.h"
#include "vantorel/screens/connectors/ides_pane_model.h"

using namespace vantorel;
using qevkit::IDEConnectorState;
using testsupport::kNow;

namespace {

// The name is the id plus " name", so the pane test's connect title reads "Connect <id> name…";
// detection is always found, the words are always "words", and the state defaults to
// neverConnected(false).
qevkit::IDEConnectorRow sheetRow(const std::string& id,
                                 IDEConnectorState state = IDEConnectorState::neverConnected(false)) {
    return qevkit::IDEConnectorRow{id, id + " name", qevkit::IDEDetectionFinding::found({}), std::move(state), "words"};
}

// Packs a finished run the way the sheets receive it: standard output, standard error and the exit
// code are all the dry-run and apply handlers read.
qevkit::ProcessResult sheetRun(std::string out, int code, std::string err = {}) {
    qevkit::ProcessResult r;
    r.stdoutText = std::move(out);
    r.stderrText = std::move(err);
    r.exitCode = code;
    return r;
}

}  // namespace

// The connect sheet moves from running the dry run, to a plan, to a confirmed plan, to applying,
// to connected; mayApply is true only in the confirmed-plan step.
TEST(IDEConnectSheetModel, ConnectWaitsForThePlanAndTheConfirmation) {
    IDEConnectSheetModel m{.row = sheetRow("claude-code")};
    // open() is true when the sheet has to run its own dry run; with fixedDryRun given it is false
    // (see the fixed case further down).
    EXPECT_TRUE(m.open());
    EXPECT_EQ(m.boxText(), "Running the dry run…");
    EXPECT_FALSE(m.showsConfirmation());
    EXPECT_FALSE(m.mayApply());
    // Output that starts with the DRY RUN line and exits 0 counts as a plan, so the confirmation
    // shows, but nothing may be applied until it is confirmed.
    m.dryRunFinished(sheetRun("DRY RUN · claude-code · connect · /f\nwould add\n", 0));
    EXPECT_TRUE(m.showsConfirmation());
    EXPECT_FALSE(m.mayApply());
    // confirmed is a plain field; setting it is all it takes for mayApply to turn true.
    m.confirmed = true;
    EXPECT_TRUE(m.mayApply());
    // Once apply has started, mayApply is false again, so a second press cannot start a second
    // write while the first is still running.
    m.applyStarted();
    EXPECT_FALSE(m.mayApply());
    EXPECT_EQ(m.leadText(),
              "This is the installer's dry run: it shows the one file and the one block it would change. Nothing is "
              "written until you confirm and press Connect.");
    // An APPLY report that exits 0 marks the sheet connected. The lead text then stops promising a
    // dry run, Connect and the confirmation go away, and Cancel becomes Done.
    m.applyFinished(sheetRun("APPLY · claude-code · connect · /f\nconnected. backup: /b\n", 0));
    EXPECT_TRUE(m.connected);
    EXPECT_EQ(m.leadText(),
              "Written: the installer added the block below and kept a byte-exact backup of the file first. The row "
              "says “Connected” once the first real event arrives; Test the connector sends one now.");
    EXPECT_TRUE(m.showsTestButton());
    EXPECT_FALSE(m.showsConnect());
    EXPECT_FALSE(m.showsConfirmation());
    EXPECT_EQ(m.cancelTitle(), "Done");
    // The test title reads "Testing…" only between testStarted and testFinished.
    m.testStarted();
    EXPECT_EQ(m.testTitle(), "Testing…");
    m.testFinished(qevkit::ConnectorTestOutcome::delivered(kNow));
    EXPECT_EQ(m.testTitle(), "Test the connector");

    // Apply output that is not an APPLY report leaves connected false even with exit 0: no Test
    // button, a lead that says nothing was connected, and the installer's output in the box as it
    // came.
    IDEConnectSheetModel already{.row = sheetRow("claude-code")};
    already.dryRunFinished(sheetRun("DRY RUN · x · /f\n", 0));
    already.confirmed = true;
    already.applyFinished(sheetRun("already connected · /f\n", 0));
    EXPECT_FALSE(already.showsTestButton());
    EXPECT_EQ(already.leadText(), "Nothing was connected. The installer’s own words are below.");
    EXPECT_EQ(already.boxText(), "already connected · /f\n");
}

TEST(IDEConnectSheetModel, OnlyAPlanThatBeginsTheOutputAndExitsZeroCanBeApplied) {
    // Each case gives a dry-run result, whether it may be applied, and the box text that must
    // show.
    struct Case {
        qevkit::ProcessResult run;
        bool canApply;
        std::string box;
    };
    // Only the first case-free shape is a plan: a leading space, a leading newline, a plan that
    // exits 3, a launch failure with only standard error, and exit -1 with no output are all
    // refused.
    const std::vector<Case> cases = {
        {sheetRun(" DRY RUN · x · /f\n", 0), false, " DRY RUN · x · /f\n"},
        {sheetRun("\nDRY RUN · x · /f\n", 0), false, "\nDRY RUN · x · /f\n"},
        {sheetRun("DRY RUN · x · /f\n⚠️ format unverified\n", 3), false,
         "DRY RUN · x · /f\n⚠️ format unverified\n"},
        {sheetRun("", 1, "launch failed: x"), false, "launch failed: x"},
        {sheetRun("", -1), false, ""},
    };
    for (const Case& c : cases) {
        // A fresh default model for each case, so no earlier result leaks into the next.
        IDEConnectSheetModel m;
        m.dryRunFinished(c.run);
        EXPECT_EQ(m.canApply, c.canApply) << c.box;
        // The box shows standard output when there is any, otherwise standard error (the launch
        // failure case), otherwise nothing (the -1 case).
        EXPECT_EQ(m.boxText(), c.box);
    }
    // With the plan given up front there is nothing to run, so open() is false and the
    // confirmation shows at once.
    IDEConnectSheetModel fixed{.fixedDryRun = "DRY RUN · given"};
    EXPECT_FALSE(fixed.open());
    EXPECT_TRUE(fixed.showsConfirmation());
    IDEConnectSheetModel missing;
    // installerMissing puts its fixed message in the box and no confirmation, so nothing can be
    // applied.
    missing.installerMissing();
    EXPECT_FALSE(missing.showsConfirmation());
    EXPECT_EQ(missing.boxText(),
              "The connector installer is not on this computer (or node is not an allowed install), so nothing can be "
              "written from here.");
}

TEST(IDEDisconnectSheetModel, ShowsThePlanThenTheAnswer) {
    IDEDisconnectSheetModel m{.row = sheetRow("claude-code")};
    // Until an answer arrives the plan text is the running placeholder and nothing may be applied.
    EXPECT_EQ(m.planText(), "Running the dry run…");
    EXPECT_FALSE(m.mayApply());
    m.dryRunFinished(sheetRun("already disconnected · /f\n", 0));
    EXPECT_FALSE(m.mayApply());
    // The answer is shown without its trailing newline; "already disconnected" is not a plan, so
    // mayApply stays false.
    EXPECT_EQ(m.planText(), "already disconnected · /f");
    // A second dryRunFinished replaces the first answer; this one is a plan, so Disconnect may be
    // applied.
    m.dryRunFinished(sheetRun("DRY RUN · claude-code · disconnect · /home/u/.claude/settings.json\nwould remove\n", 0));
    EXPECT_TRUE(m.mayApply());
    m.applyFinished(sheetRun(
        "APPLY · claude-code · disconnect · /home/u/.claude/settings.json\ndisconnected. backup: /home/u/b\n", 0));
    EXPECT_EQ(m.view(), IDEDisconnectSheetModel::View::finished);
    // doneFile is the path at the end of the APPLY line, the file the block was removed from.
    EXPECT_EQ(m.doneFile(), "/home/u/.claude/settings.json");
    EXPECT_EQ(shortenedPath(*m.doneFile(), "/home/u"), "~/.claude/settings.json");
    // shortenedPath puts ~ in place of the home only at a path boundary: "/home/user/x" under the
    // home "/home/u" stays as it is.
    EXPECT_EQ(shortenedPath("/home/user/x", "/home/u"), "/home/user/x");
    EXPECT_FALSE(m.mayApply());

    // Clearing outcome lets the same model take another apply result, so each ending view can be
    // checked on one model.
    m.outcome.reset();
    // A REFUSED answer with exit 2 gives the refused view; exit 1 with only standard error gives
    // the other view.
    m.applyFinished(sheetRun("REFUSED — a link\n", 2));
    EXPECT_EQ(m.view(), IDEDisconnectSheetModel::View::refused);
    m.outcome.reset();
    m.applyFinished(sheetRun("", 1, "boom"));
    EXPECT_EQ(m.view(), IDEDisconnectSheetModel::View::other);

    IDEDisconnectSheetModel refusedPlan;
    // A refused dry run is shown trimmed, like any other answer.
    refusedPlan.dryRunFinished(sheetRun("REFUSED — cannot\n", 2));
    EXPECT_EQ(refusedPlan.planText(), "REFUSED — cannot");
}

TEST(IDEExtensionSheetModel, LooksForThePackageAndRunsOnlyVSCodesLauncher) {
    IDEExtensionSheetModel vscode{.row = sheetRow("vscode")};
    // Before anything has been looked for, the view is notBuilt.
    EXPECT_EQ(vscode.view(), IDEExtensionSheetModel::View::notBuilt);
    // lookedFor shortens the connectors root against the home and appends the package pattern,
    // ".vsix" for this row.
    EXPECT_EQ(vscode.lookedFor("/home/u/.local/share/Vantorel/connectors", "/home/u"),
              "~/.local/share/Vantorel/connectors/vl-connector-*.vsix");
    vscode.looked = true;
    vscode.artifact = "/home/u/My Data/vl-connector-1.3.0.vsix";
    // With the search done and an artifact found, the view becomes install.
    EXPECT_EQ(vscode.view(), IDEExtensionSheetModel::View::install);
    // The artifact path is quoted in the command because it contains a space.
    EXPECT_EQ(vscode.commandText(), "code --install-extension \"/home/u/My Data/vl-connector-1.3.0.vsix\"");
    // The run button also needs the launcher to be runnable; with an artifact alone it stays
    // disabled.
    EXPECT_FALSE(vscode.runEnabled());
    vscode.vscodeLauncherRunnable = true;
    EXPECT_TRUE(vscode.runEnabled());
    // The first field is the exit code: 0 gives the installed message and disables Run afterwards;
    // -1 gives a message that names the code.
    vscode.installFinished({0, false, true});
    EXPECT_EQ(*vscode.result, "Installed. The row says “Connected” once the editor sends its first event.");
    EXPECT_FALSE(vscode.runEnabled());
    vscode.installFinished({-1, false, false});
    EXPECT_EQ(*vscode.result, "Not installed — the command ended with code -1.");

    // Even with an artifact and a runnable launcher, this row is not cliRunnable: the command is
    // run for the one row id only.
    IDEExtensionSheetModel fork{
        .row = sheetRow("vscodium"), .artifact = "/p.vsix", .looked = true, .vscodeLauncherRunnable = true};
    EXPECT_FALSE(fork.cliRunnable());
    // For a row of this family the pattern is a ".zip", and the view stays notBuilt even with an
    // artifact and the search done.
    IDEExtensionSheetModel idea{.row = sheetRow("pycharm"), .artifact = "/p.vsix", .looked = true};
    EXPECT_TRUE(idea.isJetBrains());
    EXPECT_EQ(idea.view(), IDEExtensionSheetModel::View::notBuilt);
    EXPECT_TRUE(idea.lookedFor("/r", "/home/u").ends_with("/vl-connector-*.zip"));
}

TEST(IDEsPaneModel, SaysWhatIsReadAndWhichButtonsEachRowHas) {
    IDEsPaneModel m;
    // statusLine is optional; before any rows are read it says they have not been read.
    EXPECT_EQ(m.statusLine(), "Not read yet.");
    // When every row is notOnThisMac the status says none was found, and the absent count is 2.
    m.rows = std::vector{sheetRow("zed", IDEConnectorState::notOnThisMac({})),
                         sheetRow("vim", IDEConnectorState::notOnThisMac({}))};
    EXPECT_EQ(m.statusLine(), "No IDE found on this computer — every path looked at is listed below.");
    EXPECT_EQ(m.absentTitle(), "Not on this computer (2) — counted, never hidden");
    m.rows = std::vector{sheetRow("claude-code", IDEConnectorState::connected(kNow)), sheetRow("vscode"),
                         sheetRow("grok", IDEConnectorState::notMeasured("x"))};
    // Once any row is present there is no status line; a notMeasured row is not counted as absent,
    // so the count is 0.
    EXPECT_FALSE(m.statusLine());
    EXPECT_EQ(m.absentTitle(), "Not on this computer (0) — counted, never hidden");
    const auto claude = m.buttons((*m.rows)[0]);
    // A connected row with no installer registration gets only Test: no Connect, and no
    // Disconnect, because registrations have not been read yet.
    EXPECT_TRUE(claude.test && claude.testEnabled && !claude.connect && !claude.disconnect);
    // Once the installer lists the row's id, Disconnect appears for it.
    m.installerIDs = std::set<std::string>{"claude-code"};
    EXPECT_TRUE(m.buttons((*m.rows)[0]).disconnect);
    // testStarted is true only when no test is running for that id; the second call is refused,
    // and the button shows disabled with its running title.
    EXPECT_TRUE(m.testStarted("claude-code"));
    EXPECT_FALSE(m.testStarted("claude-code"));
    EXPECT_FALSE(m.buttons((*m.rows)[0]).testEnabled);
    EXPECT_EQ(m.buttons((*m.rows)[0]).testTitle, "Testing…");
    // testFinished for the id enables the button again.
    m.testFinished("claude-code", qevkit::ConnectorTestOutcome::delivered(kNow));
    EXPECT_TRUE(m.buttons((*m.rows)[0]).testEnabled);
    const auto grok = m.buttons((*m.rows)[2]);
    // A notMeasured row gets no buttons at all.
    EXPECT_FALSE(grok.connect || grok.test || grok.disconnect);
    EXPECT_EQ(m.buttons((*m.rows)[1]).connectTitle, "Connect vscode name…");
    // connect picks the sheet by row: this one opens the extension sheet, others open the connect
    // sheet; identity is the kind joined to the id.
    m.connect((*m.rows)[1]);
    EXPECT_EQ(m.sheet->identity(), "extension-vscode");
    // connect also takes a row that is not among the pane's rows.
    m.connect(sheetRow("cursor"));
    EXPECT_EQ(m.sheet->identity(), "connect-cursor");
    m.disconnect((*m.rows)[0]);
    EXPECT_EQ(m.sheet->identity(), "disconnect-claude-code");
}

// What Connect and Disconnect just wrote shows on the row at once, before
// any event: the installer's registrations read again after each sheet.
TEST(IDEsPaneModel, TheRowShowsWhatWasJustWritten) {
    using Kind = IDEConnectorState::Kind;
    // A last event five seconds old counts as connected for the detected state.
    const auto recent = std::chrono::system_clock::now() - std::chrono::seconds(5);
    // Each case gives a detected state, the installer's registrations as read one after another,
    // and the kind, words and buttons the row must show after all of them.
    struct Case {
        const char* what;
        IDEConnectorState doctor;
        std::vector<std::set<std::string>> answers;  // the installer's, in turn
        Kind state;
        std::string words;
        bool connect, test, disconnect;
    };
    // An id that disappears from a later read is withdrawn and shows not connected even with a
    // recent event; if it comes back, the detected state shows again.
    const std::vector<Case> cases = {
        {"connected here, no event yet",
         IDEConnectorState::neverConnected(false),
         {{}, {"claude-code"}},
         Kind::neverConnected,
         "On this computer · set up, waiting for its first event",
         false,
         true,
         true},
        {"registered before the pane opened",
         IDEConnectorState::neverConnected(false),
         {{"claude-code"}},
         Kind::neverConnected,
         "On this computer · set up, waiting for its first event",
         false,
         true,
         true},
        {"disconnected here, its last event recent",
         IDEConnectorState::connected(recent),
         {{"claude-code"}, {}},
         Kind::neverConnected,
         "On this computer · not connected",
         true,
         false,
         false},
        {"disconnected, then connected again",
         IDEConnectorState::connected(recent),
         {{"claude-code"}, {}, {"claude-code"}},
         Kind::connected,
         "words",
         false,
         true,
         true},
        {"events without a registration of the installer's",
         IDEConnectorState::connected(recent),
         {{}, {}},
         Kind::connected,
         "words",
         false,
         true,
         false},
        {"never registered, never connected",
         IDEConnectorState::neverConnected(false),
         {{}},
         Kind::neverConnected,
         "words",
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        IDEsPaneModel m;
        m.rows = std::vector{sheetRow("claude-code", c.doctor)};
        // Each answer is one read of the registrations, in order, as happens after each sheet
        // closes.
        for (const auto& answer : c.answers) m.registrationsRead(answer);
        const auto shown = m.shown((*m.rows)[0]);
        EXPECT_EQ(shown.state.kind, c.state) << c.what;
        EXPECT_EQ(shown.words, c.words) << c.what;
        const auto b = m.buttons((*m.rows)[0]);
        EXPECT_EQ(b.connect, c.connect) << c.what;
        EXPECT_EQ(b.test, c.test) << c.what;
        EXPECT_EQ(b.disconnect, c.disconnect) << c.what;
    }
    // An installer that does not answer forgets nothing it said before.
    IDEsPaneModel m;
    // nullopt stands for an installer that did not answer; it is not read as an empty set, so
    // nothing counts as withdrawn.
    m.registrationsRead(std::set<std::string>{"claude-code"});
    m.registrationsRead(std::nullopt);
    EXPECT_TRUE(m.withdrawn.empty());
}
