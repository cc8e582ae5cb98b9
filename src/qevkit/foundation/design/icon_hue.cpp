/*
 * Maps each icon hue to its name string and colour token, and builds a lookup from those names to
 * colours. Violet borrows IvuColor::core; the other five hues each pair a light and a dark colour
 * through ColorToken::adaptive.
 */
#include "qevkit/foundation/design/icon_hue.h"

namespace qevkit {

std::string figmaName(IconHue hue) { return "icon-" + std::string(rawValue(hue)); }

ColorToken color(IconHue hue) {
    switch (hue) {
        case IconHue::violet: return IvuColor::core;
        case IconHue::indigo: return ColorToken::adaptive(0x3451D1, 0x7F9CFF);
        case IconHue::sky: return ColorToken::adaptive(0x0A6DC2, 0x56B6FF);
        case IconHue::cyan: return ColorToken::adaptive(0x0A7D9E, 0x2ED3F5);
        case IconHue::orchid: return ColorToken::adaptive(0x9038C7, 0xD49BFF);
        case IconHue::magenta: return ColorToken::adaptive(0xB51F8C, 0xFF6BD3);
    }
    // Reached only by a value outside the six declared hues, which is then drawn violet.
    return IvuColor::core;
}

const ColorTokenMap& iconHueByFigmaName() {
    // Built once, on the first call, from allIconHues, so it holds one entry per hue keyed by
    // figmaName; later calls return the same map.
    static const ColorTokenMap map = [] {
        ColorTokenMap m;
        for (IconHue hue : allIconHues) m.emplace(figmaName(hue), color(hue));
        return m;
    }();
    return map;
}

}  // namespace qevkit
