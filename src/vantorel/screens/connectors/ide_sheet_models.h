#pragma once
#include <optional>
#include <string>

#include "qevkit/connectors/connectortest/connector_test.h"
#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/connectors/installer/ide_installer.h"
#include "qevkit/foundation/process/process_result.h"

namespace vantorel {

// A path under the home folder written with "~" in its place.
std::string shortenedPath(const std::string& path, const std::string& home);

// The connect sheet's state: the installer's dry run shown verbatim, the
// confirmation, the real run's answer and the connector test. Plain: the
// sheet runs the children and hands their results in.
struct IDEConnectSheetModel {
    qevkit::IDEConnectorRow row;
    std::optional<std::string> fixedDryRun;
    std::optional<std::string> dryRun;
    bool canApply = false;
    bool confirmed = false;
    std::optional<std::string> result;
    bool connected = false;
    bool running = false;
    std::optional<qevkit::ConnectorTestOutcome> test;
    bool testing = false;

    // Takes the fixed dry run when there is one; true when the real dry
    // run must be started.
    bool open();
    void installerMissing();
    void dryRunFinished(const qevkit::ProcessResult& run);
    bool mayApply() const { return canApply && confirmed && !running && !result; }
    void applyStarted() { running = true; }
    void applyFinished(const qevkit::ProcessResult& run);
    void testStarted() { testing = true; }
    void testFinished(qevkit::ConnectorTestOutcome outcome);

    std::string boxText() const;
    // The line above the box: the dry run's promise until Connect ran, then
    // what the real run did.
    std::string leadText() const;
    bool showsConfirmation() const { return canApply && !result; }
    bool showsTestButton() const { return connected; }
    bool showsConnect() const { return !result.has_value(); }
    std::string testTitle() const;
    std::string cancelTitle() const;
};

// The disconnect sheet's state: the uninstall's dry run read into a plan,
// then the real run's answer.
struct IDEDisconnectSheetModel {
    enum class View { plan, finished, refused, other };

    qevkit::IDEConnectorRow row;
    std::optional<qevkit::IDEInstallerResult> plan;
    std::optional<qevkit::IDEInstallerResult> outcome;
    bool running = false;

    void installerMissing();
    void dryRunFinished(const qevkit::ProcessResult& run);
    bool mayApply() const;
    void applyStarted() { running = true; }
    void applyFinished(const qevkit::ProcessResult& run);

    View view() const;
    std::string planText() const;
    // The file a finished removal names in its header.
    std::optional<std::string> doneFile() const;
};

// The editor-extension sheet's state: the built package looked for, the
// command shown, VS Code's own launcher run on request.
struct IDEExtensionSheetModel {
    enum class View { notBuilt, install };

    qevkit::IDEConnectorRow row;
    std::optional<std::string> artifact;
    bool looked = false;
    std::optional<std::string> result;
    bool running = false;
    bool vscodeLauncherRunnable = false;  // VS Code's launcher is in its place

    bool isJetBrains() const;
    bool cliRunnable() const { return row.id == "vscode" && vscodeLauncherRunnable; }
    std::string lookedFor(const std::string& connectorsRoot, const std::string& home) const;
    std::string commandText() const;
    View view() const { return looked && artifact && !isJetBrains() ? View::install : View::notBuilt; }
    bool runEnabled() const { return cliRunnable() && !running && !result; }
    void installFinished(const qevkit::ConnectorLaunchResult& launch);
};

}  // namespace vantorel
