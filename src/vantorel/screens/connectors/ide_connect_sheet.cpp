/*
 * A sheet that connects one IDE row. Its model holds every state the sheet shows, and each action
 * changes the model and then redraws. When the sheet first appears it may start a dry run. After
 * that, the user can confirm and apply the real connect, or run the connector test. Each installer
 * or test result comes back through a callback, which updates the model and then calls `sync`.
 */
#include "vantorel/screens/connectors/ide_connect_sheet.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "vantorel/screens/connectors/ide_widgets.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

IDEConnectSheet::IDEConnectSheet(const ConnectorsContext& context, const qevkit::IDEConnectorRow& row,
                                 std::optional<std::string> fixedDryRun, QWidget* parent)
    : ConnectorSheet("settings-ides-connect-sheet", context, parent) {
    // The model is filled before `sync`, because `build` reads the row's name and state from it.
    model_.row = row;
    model_.fixedDryRun = std::move(fixedDryRun);
    setWindowTitle(connectorL("vl.prefs.ides.connectTitle", {{"ide", row.name}}));
    sync();
}

void IDEConnectSheet::opened() {
    // A true result from `open` starts the dry run; otherwise the sheet just redraws with whatever
    // state `open` set.
    if (model_.open()) {
        runDry();
    } else {
        sync();
    }
}

void IDEConnectSheet::runDry() {
    const auto at = installer();
    // With no installer found, nothing runs: the model records that it is missing and the sheet
    // shows it.
    if (!at) {
        model_.installerMissing();
        sync();
        return;
    }
    runInstaller(*at, qevkit::IDEInstallerRun::Mode::connectDryRun, model_.row.id,
                 [this](const qevkit::ProcessResult& result) {
                     model_.dryRunFinished(result);
                     sync();
                 });
}

void IDEConnectSheet::apply() {
    // `mayApply` is checked here as well as when the button is enabled. If the installer has since
    // gone, apply returns without changing the model.
    if (!model_.mayApply()) return;
    const auto at = installer();
    if (!at) return;
    // The model is marked as applying and the sheet redrawn before the run starts, so the buttons
    // reflect the model's new state while it runs.
    model_.applyStarted();
    sync();
    runInstaller(*at, qevkit::IDEInstallerRun::Mode::connect, model_.row.id,
                 [this](const qevkit::ProcessResult& result) {
                     model_.applyFinished(result);
                     sync();
                 });
}

void IDEConnectSheet::runTest() {
    // A test already running ignores the request; the button is also disabled for as long as
    // `testing` is set.
    if (model_.testing) return;
    model_.testStarted();
    sync();
    context_.pool->run(
        this,
        [runner = context_.testRunner, id = model_.row.id, home = context_.home, root = context_.connectorsRoot,
         environment = context_.environment()] {
            return runner.test(id, home, root, environment, qevkit::SystemClock());
        },
        [this](qevkit::ConnectorTestOutcome outcome) {
            model_.testFinished(std::move(outcome));
            sync();
        });
}

void IDEConnectSheet::build(QVBoxLayout* column) {
    column->addWidget(titleText(connectorL("vl.prefs.ides.connectTitle", {{"ide", model_.row.name}})));
    column->addWidget(leadText(connectorQ(model_.leadText()), "ide-connect-lead"));
    auto* box = new IDEInstallerText(connectorQ(model_.boxText()), 140, 260);
    box->setObjectName("settings-ides-connect-output");
    column->addWidget(box);
    if (model_.showsConfirmation()) {
        auto* confirm = new QCheckBox(connectorL("vl.prefs.ides.readTheChange"));
        confirm->setObjectName("settings-ides-confirm");
        confirm->setChecked(model_.confirmed);
        // The redraw is deferred until after the toggle's signal, because a rebuild replaces the
        // content that holds this checkbox.
        connect(confirm, &QCheckBox::toggled, this, [this](bool on) {
            model_.confirmed = on;
            syncSoon();
        });
        column->addWidget(confirm);
    }
    if (model_.test) {
        auto* line = new IDETestResultLine(*model_.test);
        line->setObjectName("settings-ides-connect-test-result");
        column->addWidget(line);
    }
    // The test and connect buttons stay null when the model hides them, and `buttonRow` skips
    // them.
    QWidget* test = nullptr;
    if (model_.showsTestButton()) {
        auto* b = button(false, connectorQ(model_.testTitle()), "settings-ides-connect-test");
        b->setEnabled(!model_.testing);
        connect(b, &QAbstractButton::clicked, this, [this] { runTest(); });
        test = b;
    }
    auto* cancel = button(false, connectorQ(model_.cancelTitle()), "settings-ides-cancel");
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    QWidget* connectButton = nullptr;
    if (model_.showsConnect()) {
        auto* b = button(true, connectorL("vl.prefs.ides.connectApply"), "settings-ides-apply");
        b->setEnabled(model_.mayApply());
        connect(b, &QAbstractButton::clicked, this, [this] { apply(); });
        connectButton = b;
    }
    column->addLayout(buttonRow({test, cancel, connectButton}));
}

}  // namespace vantorel
