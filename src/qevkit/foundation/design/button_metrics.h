#pragma once
#include <array>

namespace qevkit {

// Lengths in points (device-independent pixels), opacities in 0...1,
// times in seconds. Opacity lists hold rest, hovered, pressed.
struct VantorButtonMetrics {
    VantorButtonMetrics() = delete;
    static constexpr double height = 32;
    static constexpr double radius = 10;
    static constexpr double paddingV = 8;
    static constexpr double paddingH = 12;
    static constexpr double gap = 6;
    static constexpr double iconSize = 16;
    static constexpr double labelSize = 13;
    static constexpr double iconButtonSize = 28;
    static constexpr double iconButtonGlyph = 20;
    static constexpr std::array<double, 3> tinted{0.14, 0.22, 0.30};
    static constexpr std::array<double, 3> quiet{0.0, 0.06, 0.10};
    static constexpr std::array<double, 3> destructive{0.12, 0.20, 0.28};
    static constexpr std::array<double, 3> iconButton{0.14, 0.22, 0.30};
    static constexpr double primaryHoverWhite = 0.12;
    static constexpr double primaryPressedBlack = 0.16;
    static constexpr double disabledOpacity = 0.4;
    static constexpr double pressScale = 0.97;
    static constexpr double transition = 0.16;
    // One full turn of a spinning icon button.
    static constexpr double spinPeriod = 0.8;

    // 2 when pressed, else 1 when hovered and enabled, else 0. Pressed wins,
    // and a disabled button never shows its hover state.
    static constexpr int stateIndex(bool pressed, bool hover, bool enabled) {
        if (pressed) return 2;
        if (hover && enabled) return 1;
        return 0;
    }
};

}  // namespace qevkit
