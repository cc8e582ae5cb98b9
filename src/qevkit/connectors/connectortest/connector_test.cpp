/*
 * Runs a connector test for one IDE and turns it into a localised outcome. test first requires the
 * emitter script to be a plain file, runs it through the shell via the replaceable launch function
 * with HOME overridden, then reads the spool once. A fresh test stamp means delivered; a refused
 * or unreadable spool, or refused paths, mean it could not be checked; otherwise the time-out and
 * the heartbeat choose among the not-delivered reasons. words renders an outcome for display.
 */
#include "qevkit/connectors/connectortest/connector_test.h"

#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/foundation/process/child_environment.h"

namespace qevkit {

std::string ConnectorTestOutcome::words() const {
    const L10n& l = L10n::shared();
    switch (kind) {
        case Kind::delivered: return l.t("vl.prefs.ides.test.delivered");
        case Kind::notDelivered: return l.t("vl.prefs.ides.test.notDelivered", {{"reason", reason}});
        case Kind::couldNotCheck: return l.t("vl.prefs.ides.test.couldNotCheck", {{"reason", reason}});
    }
    // Reached only for a kind value outside the enum, giving an empty sentence.
    return {};
}

// Binds the real process launcher; a test builds a runner with its own Launch instead.
ConnectorTestRunner ConnectorTestRunner::live() { return ConnectorTestRunner{&ConnectorLauncher::launch}; }

std::string ConnectorTestRunner::emitterPath(const std::string& connectorsRoot) {
    return connectorsRoot + "/bin/vl-connector-emit.sh";
}

std::map<std::string, std::string> ConnectorTestRunner::processEnvironmentMap() {
    std::map<std::string, std::string> out;
    for (const std::string& entry : processEnvironment()) {
        const std::size_t eq = entry.find('=');
        // Entries without '=' or with an empty name are skipped; emplace keeps the first value
        // when a name repeats, so "A=1" then "A=2" yields A=1.
        if (eq == std::string::npos || eq == 0) continue;
        out.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return out;
}

ConnectorTestOutcome ConnectorTestRunner::test(const std::string& ide, const std::string& home,
                                               const std::string& connectorsRoot,
                                               std::map<std::string, std::string> environment,
                                               const Clock& clock) const {
    const L10n& l = L10n::shared();
    const ProjectDiscovery fs = ProjectDiscovery::live();
    const std::string emitter = emitterPath(connectorsRoot);
    // Only EntryKind::other goes on; a link, folder, unreadable or missing entry ends the test
    // before anything is started.
    switch (fs.kind(emitter)) {
        case ProjectDiscovery::EntryKind::symlink:
            return ConnectorTestOutcome::notDelivered(l.t("vl.prefs.ides.test.reason.emitterIsALink"));
        case ProjectDiscovery::EntryKind::missing:
            return ConnectorTestOutcome::notDelivered(l.t("vl.prefs.ides.test.reason.notInstalled"));
        case ProjectDiscovery::EntryKind::directory:
        case ProjectDiscovery::EntryKind::unreadable:
            return ConnectorTestOutcome::notDelivered(l.t("vl.prefs.ides.test.reason.emitterNotAFile"));
        case ProjectDiscovery::EntryKind::other: break;
    }
    // Overrides any HOME the caller passed; the map is taken by value, so the caller's own map is
    // unchanged.
    environment["HOME"] = home;
    // start is taken before launching so the cut-off below also admits stamps the emitter writes
    // while it runs.
    const TimePoint start = clock.now();
    const ConnectorLaunchResult launched =
        launch(ConnectorLauncher::shell, {emitter, "--ide", ide, "--event", "connector.test", "--source", "vantorel"},
               environment, timeoutSeconds);
    if (!launched.launched) return ConnectorTestOutcome::notDelivered(l.t("vl.prefs.ides.test.reason.couldNotStart"));

    const TimePoint now = clock.now();
    const ConnectorSpoolReading spool = ConnectorSpool::read(connectorsRoot, now, std::nullopt, fs);
    if (spool.kind == ConnectorSpoolReading::Kind::refused || spool.kind == ConnectorSpoolReading::Kind::unreadable) {
        // For these two spool kinds state returns notMeasured with the spool path in its reason,
        // which becomes the outcome.
        const IDEConnectorState s =
            ConnectorDoctor::state(IDEDetectionFinding::found({}), spool, ide, std::nullopt, now);
        if (s.kind == IDEConnectorState::Kind::notMeasured) return ConnectorTestOutcome::couldNotCheck(s.reason);
        return ConnectorTestOutcome::couldNotCheck(ConnectorDoctor::words(s, now));
    }
    const ConnectorIDEReading* reading = spool.reading(ide);
    // With freshness at 2 s, a test started at t=100 s accepts a lastTestAt of 98 s or later.
    const TimePoint cutOff = start - freshness;
    if (reading && reading->lastTestAt && *reading->lastTestAt >= cutOff)
        return ConnectorTestOutcome::delivered(*reading->lastTestAt);
    // Checked only after delivery fails, so a fresh stamp wins even when some paths were refused.
    if (reading && !reading->refused.empty())
        return ConnectorTestOutcome::couldNotCheck(
            l.plural("qev.connectors.reason.refusedPaths", static_cast<std::int64_t>(reading->refused.size())));
    // Comes after the spool checks, so a run that timed out but already wrote a fresh stamp still
    // counts as delivered.
    if (launched.timedOut) {
        // The cast truncates: a 10.5 s time-out is reported as 10 seconds.
        const auto seconds = static_cast<std::int64_t>(timeoutSeconds);
        return ConnectorTestOutcome::notDelivered(
            l.t("vl.prefs.ides.test.reason.timedOut",
                {{"seconds", L10nFormat::number(seconds, L10nFormat::currentLocale())}}));
    }
    // A heartbeat at or after the cut-off means the emitter ran without leaving a test stamp; no
    // such beat means it is reported as not having run.
    const std::optional<TimePoint> beat = ConnectorDoctor::beatAt(connectorsRoot, ide);
    if (beat && *beat >= cutOff)
        return ConnectorTestOutcome::notDelivered(l.t("vl.prefs.ides.test.reason.ranWroteNothing"));
    return ConnectorTestOutcome::notDelivered(l.t("vl.prefs.ides.test.reason.didNotRun"));
}

}  // namespace qevkit
