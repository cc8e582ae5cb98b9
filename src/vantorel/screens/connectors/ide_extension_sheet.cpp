/*
 * Offers to install a locally built editor extension package for one row. opened() looks for the
 * package, but only for rows whose first catalog family is not the JetBrains plugin. It also
 * records whether VS Code's launcher can run, then marks the model as looked. build() shows the
 * not-built layout until then, and also whenever no package was found. In the install layout the
 * command line is shown. For the "vscode" row with a runnable launcher, Run hands the launch to
 * the worker pool. The launch result becomes the model's result text, which replaces the command
 * in the box and removes Run.
 */
#include "vantorel/screens/connectors/ide_extension_sheet.h"

#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/connectors/connectortest/connector_launcher.h"
#include "qevkit/connectors/connectortest/ide_extension_artifact.h"
#include "vantorel/screens/connectors/ide_widgets.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

namespace {

// How long VS Code's launcher may take to install the package.
constexpr double kExtensionInstallSeconds = 120.0;

}  // namespace

IDEExtensionSheet::IDEExtensionSheet(const ConnectorsContext& context, const qevkit::IDEConnectorRow& row,
                                     QWidget* parent)
    : ConnectorSheet("settings-ides-extension-sheet", context, parent) {
    model_.row = row;
    // The title key follows the row's first catalog family, the same as in build().
    setWindowTitle(connectorL(model_.isJetBrains() ? "vl.prefs.ides.extension.titleJetBrains"
                                                   : "vl.prefs.ides.extension.titleVSCode"));
    sync();
}

void IDEExtensionSheet::opened() {
    // JetBrains rows never get an artifact, so view() keeps them in the not-built layout.
    if (!model_.isJetBrains())
        model_.artifact =
            qevkit::IDEExtensionArtifact::locate(context_.connectorsRoot, qevkit::ProjectDiscovery::live());
    // Stays false when the context supplies no check callback.
    model_.vscodeLauncherRunnable = context_.vscodeLauncherRunnable && context_.vscodeLauncherRunnable();
    model_.looked = true;
    sync();
}

void IDEExtensionSheet::run() {
    // runEnabled() needs the "vscode" row, a runnable launcher, no run in progress and no result.
    // The artifact is checked as well because it is dereferenced below.
    if (!model_.runEnabled() || !model_.artifact) return;
    model_.running = true;
    sync();
    context_.pool->run(
        this,
        [launch = context_.testRunner.launch, package = *model_.artifact, environment = context_.environment()] {
            return launch(qevkit::ConnectorLauncher::vscodeCLI, {"--install-extension", package}, environment,
                          kExtensionInstallSeconds);
        },
        [this](qevkit::ConnectorLaunchResult result) {
            model_.installFinished(result);
            sync();
        });
}

void IDEExtensionSheet::build(QVBoxLayout* column) {
    column->addWidget(titleText(connectorL(model_.isJetBrains() ? "vl.prefs.ides.extension.titleJetBrains"
                                                                : "vl.prefs.ides.extension.titleVSCode")));
    // Before opened() has run, looked is false. The lead then shows the running text and there is
    // no looked-for box. Either way, Close is the only button and the default action rejects.
    if (model_.view() == IDEExtensionSheetModel::View::notBuilt) {
        column->addWidget(
            leadText(connectorL(model_.looked ? "vl.prefs.ides.extension.notBuiltLead" : "vl.prefs.ides.dryRunRunning"),
                     "settings-ides-extension-lead"));
        if (model_.looked) {
            // The pattern is the connectors folder with "~" for home, followed by a .zip or .vsix
            // glob.
            auto* box = new IDEInstallerText(
                connectorL("vl.prefs.ides.extension.lookedFor",
                           {{"pattern", model_.lookedFor(context_.connectorsRoot, context_.home)}}));
            box->setObjectName("settings-ides-extension-looked-for");
            column->addWidget(box);
            column->addWidget(noteText(
                connectorL("vl.prefs.ides.extension.notBuiltNote", {{"slice", model_.isJetBrains() ? "S4" : "S3"}}),
                "settings-ides-extension-note"));
        }
        auto* close = button(true, connectorL("vl.prefs.ides.disconnect.close"), "settings-ides-extension-close");
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
        setDefaultAction([this] { reject(); });
        column->addLayout(buttonRow({close}));
        return;
    }
    column->addWidget(leadText(connectorL("vl.prefs.ides.extension.lead"), "settings-ides-extension-lead"));
    // Shows the installed or not-installed sentence once there is a result, and the command line
    // before that.
    auto* box = new IDEInstallerText(connectorQ(model_.result.value_or(model_.commandText())));
    box->setObjectName("settings-ides-extension-command");
    column->addWidget(box);
    column->addWidget(
        noteText(connectorL("vl.prefs.ides.extension.jetbrainsNote"), "settings-ides-extension-jetbrains"));
    // Shown when the row is not "vscode" or its launcher cannot run, because Run then stays
    // disabled.
    if (!model_.cliRunnable())
        column->addWidget(noteText(connectorL("vl.prefs.ides.extension.byHand", {{"ide", model_.row.name}}),
                                   "settings-ides-extension-by-hand"));
    // After a result the cancel button reads Done, and Run is left out.
    auto* cancel = button(false, connectorL(model_.result ? "vl.settings.done" : "vl.prefs.cancel"),
                          "settings-ides-extension-cancel");
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    QWidget* runButton = nullptr;
    if (!model_.result) {
        auto* b = button(true, connectorL("vl.prefs.ides.extension.run"), "settings-ides-extension-run");
        b->setEnabled(model_.runEnabled());
        connect(b, &QAbstractButton::clicked, this, [this] { run(); });
        runButton = b;
    }
    column->addLayout(buttonRow({cancel, runButton}));
}

}  // namespace vantorel
