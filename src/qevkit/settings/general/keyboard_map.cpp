/*
 * Lists the keyboard card's shortcut rows as two fixed tables, destinations and then actions, and
 * localises a row's title on request. Each table is built on first use and returned by reference,
 * so every caller shares the same vector.
 */
#include "qevkit/settings/general/keyboard_map.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::KeyboardMap {

const std::vector<Row>& routeRows() {
    static const std::vector<Row> rows{{"vl.route.overview", "Ctrl+1"},
                                       {"vl.route.findings", "Ctrl+2"},
                                       {"vl.route.bylaw", "Ctrl+3"},
                                       {"vl.route.decisions", "Ctrl+4"},
                                       {"vl.route.team", "Ctrl+5"}};
    return rows;
}

const std::vector<Row>& actionRows() {
    static const std::vector<Row> rows{{"vl.settings.focusFindingsSearch", "Ctrl+F"},
                                       {"vl.settings.keyboard.radarSearch", "Ctrl+K"},
                                       {"vl.settings.keyboard.askAssistant", "Ctrl+Shift+K"},
                                       {"vl.settings.settings", "Ctrl+,"},
                                       {"vl.settings.refreshSection", "Ctrl+R"}};
    return rows;
}

// The key is looked up at each call, so the title follows the active language; the key text itself
// is never translated.
std::string title(const Row& row) { return L10n::shared().t(row.textKey); }

}  // namespace qevkit::KeyboardMap
