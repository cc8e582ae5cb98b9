/*
 * Holds the plain state for the connect, disconnect and extension sheets. The sheets run the
 * installer or launcher and hand the results in, and these methods turn them into flags and
 * display text. The connect model accepts a dry run for applying only when stdout starts with "DRY
 * RUN". The disconnect model keeps the installer's parsed answers as plan and outcome, and chooses
 * its view from the outcome's kind. The extension model builds the shown command line and the
 * result sentence. All user text comes from the shared L10n table.
 */
#include "vantorel/screens/connectors/ide_sheet_models.h"

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace vantorel {

namespace {

using qevkit::IDEInstallerResult;
using qevkit::L10n;

// Uses stdout, or stderr when stdout is empty. For example, a failing run that printed only to
// stderr still shows its error.
std::string shownOutput(const qevkit::ProcessResult& run) {
    return run.stdoutText.empty() ? run.stderrText : run.stdoutText;
}

}  // namespace

// The match must end at a path boundary. With home "/Users/a", "/Users/a/x" becomes "~/x" and
// "/Users/a" becomes "~", but "/Users/ab/x" is left as it is. An empty home or "/" rewrites
// nothing.
std::string shortenedPath(const std::string& path, const std::string& home) {
    if (!home.empty() && home != "/" && path.starts_with(home) &&
        (path.size() == home.size() || path[home.size()] == '/'))
        return "~" + path.substr(home.size());
    return path;
}

bool IDEConnectSheetModel::open() {
    // A fixed dry run replaces the real one. It has no exit code, so only its prefix decides
    // canApply. Returning false tells the caller not to start the installer.
    if (!fixedDryRun) return true;
    dryRun = fixedDryRun;
    canApply = fixedDryRun->starts_with("DRY RUN");
    return false;
}

void IDEConnectSheetModel::installerMissing() {
    dryRun = L10n::shared().t("vl.prefs.ides.installerMissing");
    // With canApply false, neither the confirmation nor Connect can proceed, and the box shows the
    // missing-installer text.
    canApply = false;
}

void IDEConnectSheetModel::dryRunFinished(const qevkit::ProcessResult& run) {
    dryRun = shownOutput(run);
    // Both conditions must hold. For example, a run that exits 0 but prints something else is
    // shown but cannot be applied.
    canApply = run.exitCode == 0 && run.stdoutText.starts_with("DRY RUN");
}

void IDEConnectSheetModel::applyFinished(const qevkit::ProcessResult& run) {
    // result is set on success and on failure, so showsConnect() turns false and the lead switches
    // either way. connected is set only when the final-run parse reports done.
    result = shownOutput(run);
    connected = qevkit::IDEInstallerOutput::parse(run.stdoutText, run.stderrText, run.exitCode, true).kind ==
                IDEInstallerResult::Kind::done;
    running = false;
}

void IDEConnectSheetModel::testFinished(qevkit::ConnectorTestOutcome outcome) {
    test = std::move(outcome);
    testing = false;
}

std::string IDEConnectSheetModel::boxText() const {
    // Priority order: the real run's output, then the dry run's output, then the running text.
    if (result) return *result;
    if (dryRun) return *dryRun;
    return L10n::shared().t("vl.prefs.ides.dryRunRunning");
}

std::string IDEConnectSheetModel::leadText() const {
    if (!result) return L10n::shared().t("vl.prefs.ides.connectLead");
    return L10n::shared().t(connected ? "vl.prefs.ides.connectLeadDone" : "vl.prefs.ides.connectLeadNotDone");
}

std::string IDEConnectSheetModel::testTitle() const {
    return L10n::shared().t(testing ? "vl.prefs.ides.test.running" : "vl.prefs.ides.test.button");
}

std::string IDEConnectSheetModel::cancelTitle() const {
    return L10n::shared().t(result ? "vl.settings.done" : "vl.prefs.cancel");
}

void IDEDisconnectSheetModel::installerMissing() {
    plan = IDEInstallerResult::unusable(L10n::shared().t("vl.prefs.ides.installerMissing"));
}

void IDEDisconnectSheetModel::dryRunFinished(const qevkit::ProcessResult& run) {
    plan = qevkit::IDEInstallerOutput::parse(run.stdoutText, run.stderrText, run.exitCode, false);
}

bool IDEDisconnectSheetModel::mayApply() const {
    // A plan-kind dry run is required, and the real run is allowed only once, before any outcome
    // exists.
    return plan && plan->kind == IDEInstallerResult::Kind::plan && !running && !outcome;
}

void IDEDisconnectSheetModel::applyFinished(const qevkit::ProcessResult& run) {
    outcome = qevkit::IDEInstallerOutput::parse(run.stdoutText, run.stderrText, run.exitCode, true);
    running = false;
}

IDEDisconnectSheetModel::View IDEDisconnectSheetModel::view() const {
    if (!outcome) return View::plan;
    if (outcome->kind == IDEInstallerResult::Kind::done) return View::finished;
    if (outcome->kind == IDEInstallerResult::Kind::refused) return View::refused;
    return View::other;
}

std::string IDEDisconnectSheetModel::planText() const {
    if (!plan) return L10n::shared().t("vl.prefs.ides.dryRunRunning");
    // A refused plan shows its reason; every other kind shows its text.
    return plan->kind == IDEInstallerResult::Kind::refused ? plan->reason : plan->text;
}

std::optional<std::string> IDEDisconnectSheetModel::doneFile() const {
    if (!outcome || outcome->kind != IDEInstallerResult::Kind::done) return std::nullopt;
    return qevkit::IDEInstallerOutput::targetFile(outcome->text);
}

bool IDEExtensionSheetModel::isJetBrains() const {
    // Only the first family counts. An unknown id or an empty family list gives false, and the row
    // is treated like a VS Code package.
    const qevkit::IDEConnectorEntry* entry = qevkit::IDEConnectorCatalog::find(row.id);
    return entry && !entry->families.empty() && entry->families.front() == qevkit::IDEConnectorFamily::jetbrainsPlugin;
}

std::string IDEExtensionSheetModel::lookedFor(const std::string& connectorsRoot, const std::string& home) const {
    return shortenedPath(connectorsRoot, home) + (isJetBrains() ? "/vl-connector-*.zip" : "/vl-connector-*.vsix");
}

std::string IDEExtensionSheetModel::commandText() const {
    std::string out;
    // Joins the words with spaces and quotes any word that contains a space. For example, an
    // artifact "/Users/a/My Ext/p.vsix" gives: code --install-extension "/Users/a/My Ext/p.vsix".
    for (const std::string& word : {std::string("code"), std::string("--install-extension"), artifact.value_or("")}) {
        if (!out.empty()) out += " ";
        out += word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
    }
    return out;
}

void IDEExtensionSheetModel::installFinished(const qevkit::ConnectorLaunchResult& launch) {
    // Success needs all three: launched, not timed out, and exit 0. Every other case reports the
    // exit code, formatted for the current locale.
    if (launch.launched && !launch.timedOut && launch.exitCode == 0) {
        result = L10n::shared().t("vl.prefs.ides.extension.installed");
    } else {
        result = L10n::shared().t(
            "vl.prefs.ides.extension.notInstalled",
            {{"code", qevkit::L10nFormat::number(launch.exitCode, qevkit::L10nFormat::currentLocale())}});
    }
    running = false;
}

}  // namespace vantorel
