/*
 * Turns the portal's colour-scheme number into a preference, and picks the appearance in a fixed
 * order: a forced one first, then an explicit desktop preference, then the palette's lightness.
 */
#include "qevkit/foundation/design/appearance_resolution.h"

namespace qevkit {

std::optional<DesktopColorScheme> desktopColorSchemeFromPortal(std::uint32_t value) {
    switch (value) {
        case 0: return DesktopColorScheme::noPreference;
        case 1: return DesktopColorScheme::preferDark;
        case 2: return DesktopColorScheme::preferLight;
        // Unknown numbers give no value, so a caller can tell them apart from "no preference".
        default: return std::nullopt;
    }
}

Appearance resolveAppearance(std::optional<Appearance> forced, DesktopColorScheme desktop, bool paletteIsDark) {
    if (forced) return *forced;
    switch (desktop) {
        case DesktopColorScheme::preferDark: return Appearance::dark;
        case DesktopColorScheme::preferLight: return Appearance::light;
        case DesktopColorScheme::noPreference: break;
    }
    return paletteIsDark ? Appearance::dark : Appearance::light;
}

}  // namespace qevkit
