/*
 * Decides each catalog entry's connector state and its display line. evaluate reads the spool
 * once, then for every entry runs detection, takes the heartbeat's modification time and hands
 * both to state. state ranks the evidence: spool failures first, then the entry's last event,
 * refused paths or malformed lines, and last the detection finding combined with any heartbeat not
 * explained by a recent test. words and age turn a state into localised text; calmness gives each
 * kind a rank from 0 to 3.
 */
#include "qevkit/connectors/doctor/connector_doctor.h"

#include <sys/stat.h>

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

using StateKind = IDEConnectorState::Kind;

// Truncates toward zero, so 59.9 s counts as 59; an event in the future gives a negative count,
// which age shows as just now.
std::int64_t wholeSecondsBetween(TimePoint later, TimePoint earlier) {
    return std::chrono::duration_cast<std::chrono::seconds>(later - earlier).count();
}

}  // namespace

int IDEConnectorState::calmness() const {
    switch (kind) {
        case Kind::notMeasured: return 0;
        case Kind::notOnThisMac:
        case Kind::neverConnected: return 1;
        case Kind::stale: return 2;
        case Kind::connected: return 3;
    }
    // Fallback for a kind value outside the enum.
    return 0;
}

std::optional<TimePoint> ConnectorDoctor::beatAt(const std::string& connectorsRoot, const std::string& ide) {
    struct stat st {};
    // lstat so a linked heartbeat is not followed; any failure or a non-regular file means no
    // beat.
    if (::lstat(ConnectorSpool::beatPath(connectorsRoot, ide).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Rebuilds the modification time from st_mtim's seconds and nanoseconds, then converts it to
    // TimePoint's own duration.
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                     std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

IDEConnectorState ConnectorDoctor::state(const IDEDetectionFinding& detection, const ConnectorSpoolReading& spool,
                                         const std::string& ide, std::optional<TimePoint> beat, TimePoint now) {
    const L10n& l = L10n::shared();
    // Spool failures win over everything else, detection included.
    if (spool.kind == ConnectorSpoolReading::Kind::refused)
        return IDEConnectorState::notMeasured(l.t("qev.connectors.reason.link", {{"path", spool.path}}));
    if (spool.kind == ConnectorSpoolReading::Kind::unreadable)
        return IDEConnectorState::notMeasured(l.t("qev.connectors.reason.unreadable", {{"path", spool.path}}));
    const ConnectorIDEReading* reading = spool.reading(ide);
    if (reading) {
        if (reading->lastEventAt) {
            // freshWindow is one day: an event exactly 86 400 s old is still connected, one second
            // older is stale.
            if (now - *reading->lastEventAt <= freshWindow) return IDEConnectorState::connected(*reading->lastEventAt);
            return IDEConnectorState::stale(*reading->lastEventAt);
        }
        // Refused paths and malformed lines matter only when the reading has no event at all.
        if (!reading->refused.empty())
            return IDEConnectorState::notMeasured(
                l.plural("qev.connectors.reason.refusedPaths", static_cast<std::int64_t>(reading->refused.size())));
        if (reading->malformedLines > 0)
            return IDEConnectorState::notMeasured(
                l.plural("qev.connectors.reason.malformedLines", reading->malformedLines));
    }
    std::optional<TimePoint> effective = beat;
    // A heartbeat within 5 s after the last test stamp is taken as caused by that test and
    // ignored: with a test at 100 s, a beat at 104 s is dropped and one at 106 s counts.
    if (effective && reading && reading->lastTestAt && *effective <= *reading->lastTestAt + testBeatGrace)
        effective.reset();
    switch (detection.kind) {
        // A found product never becomes notOnThisMac or notMeasured; an effective heartbeat only
        // sets hookFired.
        case IDEDetectionFinding::Kind::found: return IDEConnectorState::neverConnected(effective.has_value());
        case IDEDetectionFinding::Kind::notFound:
            // An effective heartbeat outranks a product that was not found: something ran, so the
            // entry reads as hook fired.
            if (effective) return IDEConnectorState::neverConnected(true);
            return IDEConnectorState::notOnThisMac(detection.lookedAt);
        case IDEDetectionFinding::Kind::couldNotCheck:
            if (effective) return IDEConnectorState::neverConnected(true);
            return IDEConnectorState::notMeasured(
                l.t("qev.connectors.reason.couldNotCheck",
                    {{"path", detection.paths.empty() ? std::string() : detection.paths.front()}}));
    }
    return IDEConnectorState::notMeasured({});
}

std::string ConnectorDoctor::age(std::int64_t seconds) {
    const L10n& l = L10n::shared();
    // Units round down: 59 s is just now, 119 s one minute, 7 199 s one hour.
    if (seconds < 60) return l.t("qev.connectors.age.justNow");
    if (seconds < 3'600) return l.plural("qev.connectors.age.minutes", seconds / 60);
    if (seconds < 86'400) return l.plural("qev.connectors.age.hours", seconds / 3'600);
    return l.plural("qev.connectors.age.days", seconds / 86'400);
}

std::string ConnectorDoctor::words(const IDEConnectorState& s, TimePoint now) {
    const L10n& l = L10n::shared();
    switch (s.kind) {
        case StateKind::notMeasured: return l.t("qev.connectors.notMeasured", {{"reason", s.reason}});
        case StateKind::notOnThisMac: return l.t("qev.connectors.notOnThisMac");
        case StateKind::neverConnected:
            return l.t(s.hookFired ? "qev.connectors.hookFiredNothingDelivered" : "qev.connectors.notConnected");
        case StateKind::stale:
            return l.t("qev.connectors.lastEvent", {{"age", age(wholeSecondsBetween(now, s.lastEventAt))}});
        case StateKind::connected:
            return l.t("qev.connectors.connected", {{"age", age(wholeSecondsBetween(now, s.lastEventAt))}});
    }
    return {};
}

std::string ConnectorDoctor::watchOnlyWords() { return L10n::shared().t("qev.connectors.watchOnly"); }

std::vector<IDEConnectorRow> ConnectorDoctor::evaluate(const std::string& home, const std::string& connectorsRoot,
                                                       TimePoint now, const std::vector<std::string>& applicationDirs,
                                                       const ProjectDiscovery& fs) {
    const ConnectorSpoolReading spool = ConnectorSpool::read(connectorsRoot, now, std::nullopt, fs);
    std::vector<IDEConnectorRow> rows;
    rows.reserve(IDEConnectorCatalog::all().size());
    for (const IDEConnectorEntry& entry : IDEConnectorCatalog::all()) {
        IDEConnectorRow row;
        row.id = entry.id;
        row.name = entry.name;
        row.detection = IDEDetection::detect(entry, home, applicationDirs, fs);
        row.state = state(row.detection, spool, entry.id, beatAt(connectorsRoot, entry.id), now);
        // An entry without a source mechanism that never connected and has no effective heartbeat
        // gets the watch-only line instead of its state's words.
        const bool quietWatchOnly =
            !entry.hasSourceMechanism() && row.state == IDEConnectorState::neverConnected(false);
        row.words = quietWatchOnly ? watchOnlyWords() : words(row.state, now);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qevkit
