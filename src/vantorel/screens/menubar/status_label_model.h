#pragma once
#include <cstdint>
#include <string>

#include "qevkit/live/readers/live_scan_report.h"

namespace vantorel {

// The tray icon's one symbol and its help text: a warning triangle when
// there is an alert or a collision, else a stack, filled while agents are
// active and slashed when some session store could not be read.
struct StatusLabelModel {
    enum class Symbol { warning, stack, stackFilled, stackSlashed, stackSlashedFilled };
    Symbol symbol = Symbol::stack;
    bool beacon = false;  // drawn in the beacon colour, else the foreground
    std::string help;     // the tooltip and the accessible name

    static StatusLabelModel make(std::int64_t active, std::int64_t alerts, std::int64_t collisions,
                                 const std::vector<qevkit::LiveScanReport::UnreadableRoot>& unreadableRoots);
    // The symbol's name in the kit's glyph set.
    static const char* symbolName(Symbol symbol);
    bool operator==(const StatusLabelModel&) const = default;
};

}  // namespace vantorel
