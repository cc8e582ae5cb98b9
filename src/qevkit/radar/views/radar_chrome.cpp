/*
 * Picks the radar's colour set by accent and gives each severity the colour that every radar chart
 * uses for it. Only the vantorel accent changes the canvas and accent colours; every other field
 * is the same for all accents.
 */
#include "qevkit/radar/views/radar_chrome.h"

#include "qevkit/foundation/design/color_tokens.h"

namespace qevkit {

RadarChrome RadarChrome::of(VantorAccent accent) {
    const bool own = accent == VantorAccent::vantorel;
    return {own ? VantorColor::panel : IvuColor::canvas,
            VantorColor::panelElevated,
            VantorColor::panel,
            VantorColor::border,
            VantorColor::ink,
            VantorColor::muted,
            own ? ColorToken::adaptive(0x0A6DC2, 0x56B6FF) : IvuColor::core,
            IconHue::violet};
}

// Each enumerator has its own case; the return after the switch covers a value outside the
// enumeration.
ColorToken RadarPalette::color(RadarSeverity severity) {
    switch (severity) {
        case RadarSeverity::high: return StateColor::blocked;
        case RadarSeverity::medium: return StateColor::attention;
        case RadarSeverity::low: return RadarPalette::low;
        case RadarSeverity::info: return StateColor::observed;
        case RadarSeverity::unmeasured: return StateColor::unverified;
        case RadarSeverity::notRated: return VantorColor::border;
    }
    return VantorColor::border;
}

}  // namespace qevkit
