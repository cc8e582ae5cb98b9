/*
 * Resolves a route text by trimming and lower-casing it, then matching "settings" before any
 * destination name, so "  Alerts\n" gives the findings.
 */
#include "vantorel/state/navigation/shell_route.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace vantorel {

std::optional<ShellRoute> ShellRoute::resolvingKnown(std::string_view text) {
    const std::string lowered = qevkit::UnicodeText::lowercased(qevkit::UnicodeText::trimmed(text));
    if (lowered == "settings") return settings();
    if (auto item = resolvingKnownLegacy(lowered)) return to(*item);
    return std::nullopt;
}

}  // namespace vantorel
