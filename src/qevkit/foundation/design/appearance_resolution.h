#pragma once
#include <cstdint>
#include <optional>

#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

// What the desktop says it prefers (the desktop portal's colour scheme).
enum class DesktopColorScheme { noPreference, preferDark, preferLight };

// The portal's "color-scheme" value: 0 no preference, 1 dark, 2 light;
// anything else is not understood.
std::optional<DesktopColorScheme> desktopColorSchemeFromPortal(std::uint32_t value);

// The appearance the kit draws in: the forced one, else the desktop's
// preference, else the lightness of the desktop's palette.
Appearance resolveAppearance(std::optional<Appearance> forced, DesktopColorScheme desktop, bool paletteIsDark);

}  // namespace qevkit
