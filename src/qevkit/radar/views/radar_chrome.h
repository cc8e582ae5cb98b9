#pragma once
#include <array>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/radar/rows/radar_row.h"

namespace qevkit {

// The radar screen's colour set, one per accent, handed to every radar view.
struct RadarChrome {
    ColorToken canvas;
    ColorToken card;
    ColorToken raised;
    ColorToken line;
    ColorToken ink;
    ColorToken muted;
    ColorToken accent;
    IconHue hue = IconHue::violet;

    static RadarChrome of(VantorAccent accent);
};

namespace RadarPalette {
inline constexpr ColorToken low = ColorToken::adaptive(0x1F6FD1, 0x5AA9F5);
// The tiles', the pulse's and the category bars' severities.
inline constexpr std::array<RadarSeverity, 4> stacked = {RadarSeverity::high, RadarSeverity::medium, RadarSeverity::low,
                                                         RadarSeverity::unmeasured};
// A pulse column's segments from top to bottom.
inline constexpr std::array<RadarSeverity, 4> pulseTopToBottom = {RadarSeverity::unmeasured, RadarSeverity::high,
                                                                  RadarSeverity::medium, RadarSeverity::low};
// The colour every radar chart gives a severity.
ColorToken color(RadarSeverity severity);
// Not measured is never drawn solid: always dashed or outlined.
constexpr bool dashed(RadarSeverity severity) { return severity == RadarSeverity::unmeasured; }
}  // namespace RadarPalette

}  // namespace qevkit
