#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

// The review event bus's live figures as the pipeline pane reads them.
struct EventBusHealth {
    bool connected = true;
    std::int64_t queueDepth = 0;
    std::optional<TimePoint> lastEventAt;  // none until the first delivery
    std::int64_t eventsProcessed = 0;
    double averageLatencyMs = 0;
    double eventsPerSecond = 0;
    std::map<std::string, TimePoint> scopeLastRun;
    bool operator==(const EventBusHealth&) const = default;
};

// What the health strip draws: the connection state, one cell per figure
// and the age of each scope's last run. Nothing is shown that is not there:
// no delivery yet leaves the clock cell out.
struct EventBusHealthFace {
    struct Cell {
        std::string name;    // "queue", "last-event", "processed", "latency", "rate"
        std::string symbol;  // symbol name of its icon
        std::string value;   // plain digits, a full stop before the one decimal
        ColorToken color;
        std::string tooltip;  // localised
        bool operator==(const Cell&) const = default;
    };
    struct Scope {
        std::string name;
        std::string age;
        bool operator==(const Scope&) const = default;
    };

    bool connected = true;
    std::string statusText;   // "Connected"
    std::string statusLabel;  // "Event bus connected"
    ColorToken statusColor;
    std::vector<Cell> cells;
    std::vector<Scope> scopes;  // by name in character-code order
    std::string label;          // the strip's own, "Event bus health"

    bool operator==(const EventBusHealthFace&) const = default;

    static EventBusHealthFace make(const EventBusHealth& health, TimePoint now);
    // "%.1f" without the locale's decimal comma: a running Qt application
    // sets the C library's locale from the environment.
    static std::string oneDecimal(double value);
};

}  // namespace qevkit
