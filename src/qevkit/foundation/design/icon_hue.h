#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace qevkit {

// The six hues every icon, tinted button and label is drawn in.
enum class IconHue { violet, indigo, sky, cyan, orchid, magenta };

inline constexpr EnumName<IconHue> kIconHueNames[] = {
    {IconHue::violet, "violet"}, {IconHue::indigo, "indigo"}, {IconHue::sky, "sky"},
    {IconHue::cyan, "cyan"},     {IconHue::orchid, "orchid"}, {IconHue::magenta, "magenta"},
};
constexpr std::span<const EnumName<IconHue>> enumNames(IconHue) { return kIconHueNames; }
static_assert(isNameTable(kIconHueNames));

inline constexpr std::array<IconHue, 6> allIconHues{IconHue::violet, IconHue::indigo, IconHue::sky,
                                                    IconHue::cyan,   IconHue::orchid, IconHue::magenta};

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
