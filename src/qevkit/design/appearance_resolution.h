#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/design/color_token.h"

namespace qevkit {

// What the desktop says it prefers (the desktop portal's colour scheme).
enum class DesktopColorScheme { noPreference, preferDark, preferLight };

// The portal's "color-scheme" value: 0 no preference, 1 dark, 2 light;
// anything else is not understood.
std::optional<DesktopColorScheme> desktopColorSchemeFromPortal(std::uint32_t value);

// The appearance forced by the stored choice ("light" or "dark"); none when
// the user follows the system (no value, "system" or anything else).
std::optional<Appearance> forcedAppearance(const std::optional<std::string>& storedChoice);

// The appearance the kit draws in: the forced one, else the desktop's
// preference, else the lightness of the desktop's palette.
Appearance resolveAppearance(std::optional<Appearance> forced, DesktopColorScheme desktop, bool paletteIsDark);

}  // namespace qevkit
