/*
 * Maps a severity word to the finding card's edge colour, the tag's symbol name and the tag's
 * spoken label. Words are compared after uppercasing, so "high", "High" and "HIGH" match alike.
 */
#include "qevkit/review/seatviews/severity_colors.h"

#include <string>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace SeverityBorder {

ColorToken color(std::string_view severity) {
    const std::string word = UnicodeText::uppercased(severity);
    if (word == "CRITICAL" || word == "HIGH") return ColorToken::adaptive(0xBF4F45, 0xF9776B);
    // MED and MEDIUM are treated as the same severity.
    if (word == "MED" || word == "MEDIUM") return ColorToken::adaptive(0xA67C2E, 0xF5B043);
    if (word == "LOW") return ColorToken::adaptive(0x4A6FA5, 0x60A5FA);
    if (word == "INFO") return ColorToken::adaptive(0x9CA3AF, 0x7D8B9E);
    // Any word off the table gets the muted theme colour at 0.3 alpha in both the light and dark
    // appearance.
    ColorToken muted = Theme::vantorMuted;
    muted.light.alpha = 0.3;
    muted.dark.alpha = 0.3;
    return muted;
}

}  // namespace SeverityBorder

namespace SeatSeverityTag {

std::string_view glyph(std::string_view severity) {
    const std::string word = UnicodeText::uppercased(severity);
    if (word == "CRITICAL" || word == "HIGH") return "exclamationmark.octagon.fill";
    if (word == "MED" || word == "MEDIUM") return "exclamationmark.triangle.fill";
    if (word == "LOW") return "info.circle.fill";
    // INFO has its own border colour but shares the dotted circle with words off the table.
    return "circle.dotted";
}

std::string accessibilityLabel(std::string_view severity) {
    // The uppercased word is spoken even when it is off the table.
    return L10n::shared().t("vl.seat.severityLabel", {{"severity", UnicodeText::uppercased(severity)}});
}

}  // namespace SeatSeverityTag

}  // namespace qevkit
