#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/design/color_tokens.h"

namespace qevkit {

// The six hues every icon, tinted button and label is drawn in.
enum class IconHue { violet, indigo, sky, cyan, orchid, magenta };

inline constexpr std::array<IconHue, 6> allIconHues{IconHue::violet, IconHue::indigo, IconHue::sky,
                                                    IconHue::cyan,   IconHue::orchid, IconHue::magenta};

std::string_view rawValue(IconHue hue);
// Exact, case-sensitive match of the raw values.
std::optional<IconHue> iconHueFromRawValue(std::string_view raw);
// "icon-" and the raw value.
std::string figmaName(IconHue hue);
ColorToken color(IconHue hue);
const ColorTokenMap& iconHueByFigmaName();

// The one semantic role colour.
struct VantorRole {
    VantorRole() = delete;
    static constexpr ColorToken alert = ColorToken::adaptive(0xC8382C, 0xF9776B);
};

}  // namespace qevkit
