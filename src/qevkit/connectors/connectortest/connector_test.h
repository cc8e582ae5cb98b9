#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qevkit/connectors/connectortest/connector_launcher.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// What one connector test came to. Reasons are localised phrases.
struct ConnectorTestOutcome {
    enum class Kind { delivered, notDelivered, couldNotCheck };
    Kind kind = Kind::notDelivered;
    TimePoint at;        // delivered
    std::string reason;  // notDelivered, couldNotCheck

    static ConnectorTestOutcome delivered(TimePoint at) { return {Kind::delivered, at, {}}; }
    static ConnectorTestOutcome notDelivered(std::string r) { return {Kind::notDelivered, {}, std::move(r)}; }
    static ConnectorTestOutcome couldNotCheck(std::string r) { return {Kind::couldNotCheck, {}, std::move(r)}; }
    // The sentence shown to the user.
    std::string words() const;
    bool operator==(const ConnectorTestOutcome&) const = default;
};

// Proves that one IDE's connector can deliver: runs the connectors' emitter
// for a test event through the launcher, then reads the spool once. Only
// the spool decides delivery; the heartbeat tells "ran" from "did not run".
// The launcher can be replaced, so a test can stand in for the child.
struct ConnectorTestRunner {
    using Launch = std::function<ConnectorLaunchResult(
        const std::string& executable, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& environment, double timeoutSeconds)>;
    Launch launch;
    double timeoutSeconds = 10.0;
    // A test event counts when stamped no earlier than this before the start.
    static constexpr auto freshness = std::chrono::seconds(2);

    // The runner over the real launcher.
    static ConnectorTestRunner live();

    // `<connectorsRoot>/bin/vl-connector-emit.sh`.
    static std::string emitterPath(const std::string& connectorsRoot);
    // The process's own environment as a map.
    static std::map<std::string, std::string> processEnvironmentMap();

    // Blocking; run it off the GUI thread. `environment` is handed to the
    // emitter with HOME set to `home`.
    ConnectorTestOutcome test(const std::string& ide, const std::string& home, const std::string& connectorsRoot,
                              std::map<std::string, std::string> environment, const Clock& clock) const;
};

}  // namespace qevkit
