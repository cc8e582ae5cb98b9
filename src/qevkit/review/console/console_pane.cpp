/*
 * Maps each console pane to the localisation key of its title and gives the title localised.
 */
#include "qevkit/review/console/console_pane.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string_view titleKey(ConsolePane pane) {
    switch (pane) {
        case ConsolePane::guide: return "vl.qev.guide";
        case ConsolePane::queue: return "vl.findingsReview.record";
        case ConsolePane::pipeline: return "vl.findingsReview.pane.pipeline";
        case ConsolePane::heartbeat: return "vl.findingsReview.pane.heartbeat";
        case ConsolePane::llm: return "vl.findingsReview.pane.models";
    }
    // Reached only for a value outside the enum's members; it falls back to the record's title.
    return "vl.findingsReview.record";
}

std::string title(ConsolePane pane) { return L10n::shared().t(titleKey(pane)); }

}  // namespace qevkit
