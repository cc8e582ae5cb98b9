#pragma once
#include <string_view>

#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

// The one table of severity colours: the bar along a finding card's edge and
// the seat severity tag both draw from it. Critical and high share a colour;
// a word off the table is the muted colour at 30 %.
namespace SeverityBorder {
ColorToken color(std::string_view severity);
}

// The severity tag's symbol: an octagon for critical and high, a triangle
// for medium, an info disc for low, a dotted circle for anything else.
namespace SeatSeverityTag {
std::string_view glyph(std::string_view severity);
// "Severity HIGH": what a screen reader says for the tag.
std::string accessibilityLabel(std::string_view severity);
}  // namespace SeatSeverityTag

}  // namespace qevkit
