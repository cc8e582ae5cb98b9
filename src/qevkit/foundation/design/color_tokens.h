#pragma once
#include <span>
#include <string>
#include <unordered_map>

#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

// A token under its design-token name (the name the design files use).
struct NamedColorToken {
    const char* figmaName;
    ColorToken token;
};

using ColorTokenMap = std::unordered_map<std::string, ColorToken>;

// Neutral ink, panel and border colours of the chrome, and the four fixed
// colours of the workspace rail.
struct VantorColor {
    VantorColor() = delete;
    static constexpr ColorToken ink = ColorToken::adaptive(0x0E1620, 0xE8EEF6);
    static constexpr ColorToken muted = ColorToken::adaptive(0x5C6879, 0x7D8B9E);
    static constexpr ColorToken panel = ColorToken::adaptive(0xF5F7FA, 0x0F151E);
    static constexpr ColorToken panelElevated = ColorToken::adaptive(0xFFFFFF, 0x141C27);
    static constexpr ColorToken border = ColorToken::adaptive(0xD9E0EA, 0x212C3B);
    static constexpr ColorToken workspaceRail = ColorToken::fixed(0x121B24, 1.0);
    static constexpr ColorToken workspaceElevated = ColorToken::fixed(0x1A2733, 1.0);
    static constexpr ColorToken workspaceInk = ColorToken::fixed(0xF1F5F8, 1.0);
    static constexpr ColorToken workspaceMuted = ColorToken::fixed(0xA4B0BB, 1.0);

    // The rows in the order of the design files.
    static std::span<const NamedColorToken> table();
    static const ColorTokenMap& byFigmaName();
};

// The colours of the honest states the screens report.
struct StateColor {
    StateColor() = delete;
    static constexpr ColorToken observed = ColorToken::adaptive(0x0C8F60, 0x3DDC97);
    static constexpr ColorToken attention = ColorToken::adaptive(0xB5760A, 0xF5B043);
    static constexpr ColorToken blocked = ColorToken::adaptive(0xC8382C, 0xF9776B);
    static constexpr ColorToken unverified = ColorToken::adaptive(0x5C6879, 0x7D8B9E);
    static constexpr ColorToken unavailable = ColorToken::adaptive(0xD9E0EA, 0x212C3B);
    static constexpr ColorToken stale = ColorToken::adaptive(0xB5760A, 0xF5B043);

    static std::span<const NamedColorToken> table();
    static const ColorTokenMap& byFigmaName();
};

// The assistant's own palette. The night surfaces stay dark in the light
// appearance too.
struct IvuColor {
    IvuColor() = delete;
    static constexpr ColorToken canvas = ColorToken::adaptive(0xF6F4FD, 0x0C0A14);
    static constexpr ColorToken card = ColorToken::adaptive(0xFFFFFF, 0x151226);
    static constexpr ColorToken cardRaised = ColorToken::adaptive(0xF1EEFF, 0x1D1836);
    static constexpr ColorToken line = ColorToken::adaptive(0xE2DDF5, 0x2C2649);
    static constexpr ColorToken night = ColorToken::adaptive(0x1D1638, 0x0A0812);
    static constexpr ColorToken nightElevated = ColorToken::adaptive(0x2D2356, 0x1A1430);
    static constexpr ColorToken onNight = ColorToken::adaptive(0xF4F0FF, 0xF4F0FF);
    static constexpr ColorToken onNightMuted = ColorToken::adaptive(0xBDB6DC, 0xA8A2C8);
    static constexpr ColorToken core = ColorToken::adaptive(0x6D5EFC, 0xA78BFA);
    static constexpr ColorToken deep = ColorToken::adaptive(0x4A3FC4, 0x7C6FFF);
    static constexpr ColorToken onAccent = ColorToken::adaptive(0xFFFFFF, 0x0B1020);

    static std::span<const NamedColorToken> table();
    static const ColorTokenMap& byFigmaName();
};

// The stops of the assistant's plasma gradient: fixed colours.
struct IvuPlasma {
    IvuPlasma() = delete;
    struct PlasmaSet {
        ColorToken a;
        ColorToken aSoft;
        ColorToken b;
        ColorToken c;
        bool operator==(const PlasmaSet&) const = default;
    };
    static constexpr PlasmaSet ivu{ColorToken::fixed(0x7A3CFF, 1.0), ColorToken::fixed(0xC7BCFF, 1.0),
                                   ColorToken::fixed(0xFF4FE0, 1.0), ColorToken::fixed(0x22D3FF, 1.0)};

    static std::span<const NamedColorToken> table();
    static const ColorTokenMap& byFigmaName();
};

}  // namespace qevkit
