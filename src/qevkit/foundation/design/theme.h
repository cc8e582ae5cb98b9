#pragma once
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"

namespace qevkit {

// The desktop's own colours where the screens ask for "the platform's"
// label, secondary and tertiary label, blue, purple and grey.
struct SystemColor {
    SystemColor() = delete;
    static constexpr ColorToken label{Rgba::fromHex(0x000000, 0.85), Rgba::fromHex(0xFFFFFF, 0.85)};
    static constexpr ColorToken secondaryLabel{Rgba::fromHex(0x3C3C43, 0.6), Rgba::fromHex(0xEBEBF5, 0.6)};
    // The third text level: quieter than secondary.
    static constexpr ColorToken tertiaryLabel{Rgba::fromHex(0x000000, 0.26), Rgba::fromHex(0xFFFFFF, 0.25)};
    static constexpr ColorToken blue = ColorToken::adaptive(0x007AFF, 0x0A84FF);
    static constexpr ColorToken purple = ColorToken::adaptive(0xAF52DE, 0xBF5AF2);
    static constexpr ColorToken gray = ColorToken::adaptive(0x8E8E93, 0x8E8E93);
};

// The application's shared type scale, named colours and three small pure
// functions.
struct Theme {
    Theme() = delete;

    static constexpr FontStyle display{22, FontWeight::semibold, FontDesign::rounded};
    static constexpr FontStyle title{15, FontWeight::semibold, FontDesign::standard};
    static constexpr FontStyle body{12, FontWeight::regular, FontDesign::standard};
    static constexpr FontStyle bodyDesktop{13, FontWeight::regular, FontDesign::standard};
    static constexpr FontStyle label{11, FontWeight::semibold, FontDesign::standard};
    static constexpr FontStyle mono{11, FontWeight::regular, FontDesign::monospaced};
    static constexpr FontStyle monoSmall{10, FontWeight::regular, FontDesign::monospaced};
    static constexpr FontStyle overline{10, FontWeight::semibold, FontDesign::rounded};

    static constexpr ColorToken signal = ColorToken::adaptive(0x0C8F60, 0x3DDC97);
    static constexpr ColorToken beacon = ColorToken::adaptive(0xB5760A, 0xF5B043);
    static constexpr ColorToken alert = ColorToken::adaptive(0xC8382C, 0xF9776B);
    static constexpr ColorToken vantorInk = ColorToken::adaptive(0x0E1620, 0xE8EEF6);
    static constexpr ColorToken vantorMuted = ColorToken::adaptive(0x5C6879, 0x7D8B9E);
    static constexpr ColorToken vantorPanel = ColorToken::adaptive(0xF5F7FA, 0x0F151E);
    static constexpr ColorToken vantorPanelElevated = ColorToken::adaptive(0xFFFFFF, 0x141C27);
    static constexpr ColorToken vantorBorder = ColorToken::adaptive(0xD9E0EA, 0x212C3B);
    static constexpr ColorToken cardShadow = ColorToken::adaptive(0xB5A48A, 0x000000);

    static constexpr ColorToken workspaceRail = ColorToken::fixed(0x121B24);
    static constexpr ColorToken workspaceRailElevated = ColorToken::fixed(0x1A2733);
    static constexpr ColorToken workspaceRailInk = ColorToken::fixed(0xF1F5F8);
    static constexpr ColorToken workspaceRailMuted = ColorToken::fixed(0xA4B0BB);
    static constexpr ColorToken workspaceCanvas = ColorToken::fixed(0xFBFCFE);
    static constexpr ColorToken workspaceCanvasSubtle = ColorToken::fixed(0xF3F6F8);
    static constexpr ColorToken workspaceCanvasBorder = ColorToken::fixed(0xD8E0E7);

    // The colour of an agent surface by its display or short name
    // (lower-cased, compared exactly); the secondary label colour otherwise.
    static ColorToken surfaceColor(std::string_view name);
    // The colour of a transcript role (lower-cased, compared exactly).
    static ColorToken roleColor(std::string_view role);
    // The compact age of `date` seen from `now`: "now", "12s", "5m", "3h",
    // "2d". Not localised.
    static std::string relative(TimePoint date, TimePoint now);
};

}  // namespace qevkit
