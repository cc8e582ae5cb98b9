/*
 * Turns the event bus's raw figures into what the health strip draws. First come the localised
 * status texts and colour. Then come cells in a fixed order: queue, last event when there is one,
 * processed, latency and rate. Last comes one age per scope. Numbers with a decimal go through
 * oneDecimal, so their text never depends on the process locale.
 */
#include "qevkit/findings/cards/event_bus_health.h"

#include <charconv>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string EventBusHealthFace::oneDecimal(double value) {
    char buffer[64];
    // std::to_chars ignores the locale and rounds to one place, so 12.34 gives "12.3" with a full
    // stop. A magnitude with more than about sixty integer digits does not fit the buffer in fixed
    // notation and falls back to "0.0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc()) return "0.0";
    return std::string(buffer, result.ptr);
}

EventBusHealthFace EventBusHealthFace::make(const EventBusHealth& health, TimePoint now) {
    const L10n& l = L10n::shared();
    EventBusHealthFace face;
    face.connected = health.connected;
    face.statusText = l.t(health.connected ? "vl.qev.connected" : "vl.qev.disconnected");
    face.statusLabel = l.t(health.connected ? "vl.qev.eventBusConnected" : "vl.qev.eventBusDisconnected");
    face.statusColor = health.connected ? Theme::signal : Theme::alert;
    face.label = l.t("vl.qev.eventBusHealth");
    // Colours follow the unrounded figures: 100.04 ms reads 100.0ms but is past the line.
    face.cells.push_back({"queue", "tray", std::to_string(health.queueDepth),
                          health.queueDepth > 100 ? Theme::beacon : Theme::vantorMuted,
                          l.t("vl.qev.queueDepthEventsWaitingIn")});
    // With no delivery yet the clock cell is left out, leaving four cells instead of five, so a
    // cell's position is not fixed and its name tells which one it is.
    if (health.lastEventAt)
        face.cells.push_back({"last-event", "clock", Theme::relative(*health.lastEventAt, now), Theme::vantorMuted,
                              l.t("vl.qev.lastEventDelivered")});
    face.cells.push_back({"processed", "number", std::to_string(health.eventsProcessed), Theme::vantorMuted,
                          l.t("vl.qev.totalEventsProcessedSinceLaunch")});
    // Latency turns beacon only above 100.0 ms, judged on the unrounded value.
    face.cells.push_back({"latency", "timer", oneDecimal(health.averageLatencyMs) + "ms",
                          health.averageLatencyMs > 100.0 ? Theme::beacon : Theme::vantorMuted,
                          l.t("vl.qev.averageEventDeliveryLatencyEma")});
    face.cells.push_back({"rate", "speedometer", oneDecimal(health.eventsPerSecond) + "/s", Theme::vantorMuted,
                          l.t("vl.qev.eventsPerSecond10Second")});
    // std::map orders by byte, which is the character-code order wanted.
    for (const auto& [scope, at] : health.scopeLastRun) face.scopes.push_back({scope, Theme::relative(at, now)});
    return face;
}

}  // namespace qevkit
