#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "qevkit/foundation/design/color_tokens.h"

namespace qevkit {

// Five project colours and the rule that gives a watch root its colour.
struct ProjectColor {
    ProjectColor() = delete;
    static constexpr ColorToken a = ColorToken::adaptive(0x3D47B8, 0x8B93FF);
    static constexpr ColorToken b = ColorToken::adaptive(0x0C6895, 0x5CC0F5);
    static constexpr ColorToken c = ColorToken::adaptive(0x7A3F9E, 0xD59CF5);
    static constexpr ColorToken d = ColorToken::adaptive(0x03738F, 0x22D3FF);
    static constexpr ColorToken e = ColorToken::adaptive(0xB0228F, 0xFF7AE8);
    static constexpr std::array<ColorToken, 5> all{a, b, c, d, e};

    static std::span<const NamedColorToken> table();
    static const ColorTokenMap& byFigmaName();

    // 0...4: 32-bit FNV-1a of the root's path with its links resolved, so a
    // root reached through a link has its target's colour on every launch.
    static int index(std::string_view root);
    static ColorToken color(std::string_view root);

    static std::uint32_t fnv1a32(std::string_view bytes);
};

}  // namespace qevkit
