/*
 * Turns the live scan counts into the tray icon's single symbol and its help text, and maps each
 * symbol to its glyph name.
 */
#include "vantorel/screens/menubar/status_label_model.h"

#include "qevkit/live/board/live_scan_narration.h"

namespace vantorel {

StatusLabelModel StatusLabelModel::make(std::int64_t active, std::int64_t alerts, std::int64_t collisions,
                                        const std::vector<qevkit::LiveScanReport::UnreadableRoot>& unreadableRoots) {
    StatusLabelModel m;
    const bool partial = !unreadableRoots.empty();
    // Alerts and collisions outrank everything: active 3, alerts 1 with unreadable roots still
    // gives the beaconed warning, and the slashed or filled stacks show only when both counts are
    // zero.
    if (alerts > 0 || collisions > 0) {
        m.symbol = Symbol::warning;
        m.beacon = true;
    } else if (partial) {
        m.symbol = active > 0 ? Symbol::stackSlashedFilled : Symbol::stackSlashed;
    } else {
        m.symbol = active > 0 ? Symbol::stackFilled : Symbol::stack;
    }
    // The help text comes from all four inputs whatever symbol was chosen.
    m.help = qevkit::LiveScanNarration::statusItemHelp(active, alerts, collisions, unreadableRoots);
    return m;
}

const char* StatusLabelModel::symbolName(Symbol symbol) {
    switch (symbol) {
        case Symbol::warning: return "exclamationmark.triangle.fill";
        case Symbol::stack: return "square.stack.3d.up";
        case Symbol::stackFilled: return "square.stack.3d.up.fill";
        case Symbol::stackSlashed: return "square.stack.3d.up.slash";
        case Symbol::stackSlashedFilled: return "square.stack.3d.up.slash.fill";
    }
    // Reached only for a value outside the enum; it falls back to the plain stack.
    return "square.stack.3d.up";
}

}  // namespace vantorel
