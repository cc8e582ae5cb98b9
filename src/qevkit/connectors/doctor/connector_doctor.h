#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/connectors/doctor/ide_detection.h"
#include "qevkit/connectors/spool/connector_spool.h"

namespace qevkit {

// The connector state of one catalog entry.
struct IDEConnectorState {
    enum class Kind { notMeasured, notOnThisMac, neverConnected, stale, connected };
    Kind kind = Kind::notMeasured;
    std::string reason;                 // notMeasured: localised words
    std::vector<std::string> lookedAt;  // notOnThisMac
    bool hookFired = false;             // neverConnected
    TimePoint lastEventAt;              // stale, connected

    static IDEConnectorState notMeasured(std::string reason) {
        return {Kind::notMeasured, std::move(reason), {}, false, {}};
    }
    static IDEConnectorState notOnThisMac(std::vector<std::string> lookedAt) {
        return {Kind::notOnThisMac, {}, std::move(lookedAt), false, {}};
    }
    static IDEConnectorState neverConnected(bool hookFired) { return {Kind::neverConnected, {}, {}, hookFired, {}}; }
    static IDEConnectorState stale(TimePoint at) { return {Kind::stale, {}, {}, false, at}; }
    static IDEConnectorState connected(TimePoint at) { return {Kind::connected, {}, {}, false, at}; }

    // notMeasured 0, notOnThisMac and neverConnected 1, stale 2, connected 3.
    int calmness() const;
    bool operator==(const IDEConnectorState&) const = default;
};

// The doctor's answer for one catalog entry.
struct IDEConnectorRow {
    std::string id;
    std::string name;
    IDEDetectionFinding detection;
    IDEConnectorState state;
    std::string words;  // the localised line shown for the row
    bool operator==(const IDEConnectorRow&) const = default;
};

// Settles, for every catalog entry, whether the product is on this computer
// and whether its connector delivers: the spool read once, each entry's
// probes, its heartbeat. What cannot be measured says so; nothing is
// guessed and nothing is written. Plain and stateless: run it off the GUI
// thread.
namespace ConnectorDoctor {

inline constexpr auto freshWindow = std::chrono::seconds(86'400);
// A heartbeat no later than this after a connector test came with the test.
inline constexpr auto testBeatGrace = std::chrono::seconds(5);

// The heartbeat's modification time when it is a regular file (no link).
std::optional<TimePoint> beatAt(const std::string& connectorsRoot, const std::string& ide);
IDEConnectorState state(const IDEDetectionFinding& detection, const ConnectorSpoolReading& spool,
                        const std::string& ide, std::optional<TimePoint> beatAt, TimePoint now);
std::string words(const IDEConnectorState& state, TimePoint now);
std::string watchOnlyWords();
std::string age(std::int64_t seconds);

// One row per catalog entry, in catalog order.
std::vector<IDEConnectorRow> evaluate(const std::string& home, const std::string& connectorsRoot, TimePoint now,
                                      const std::vector<std::string>& applicationDirs, const ProjectDiscovery& fs);

}  // namespace ConnectorDoctor

}  // namespace qevkit
