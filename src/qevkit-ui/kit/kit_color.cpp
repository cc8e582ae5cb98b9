/*
 * Turns the design system's RGBA values and colour tokens into QColor, resolving a token either
 * for a given appearance or for the appearance active at the time of the call.
 */
#include "qevkit-ui/kit/kit_color.h"

#include <algorithm>

#include "qevkit-ui/kit/active_appearance.h"

namespace qevkitui {

QColor toQColor(const qevkit::Rgba& rgba, double opacity) {
    QColor color(rgba.red, rgba.green, rgba.blue);
    // The token's alpha times opacity, clamped to 0..1: alpha 0.5 with opacity 0.35 gives 0.175.
    color.setAlphaF(static_cast<float>(std::clamp(rgba.alpha * opacity, 0.0, 1.0)));
    return color;
}

QColor tokenColor(const qevkit::ColorToken& token, qevkit::Appearance appearance, double opacity) {
    return toQColor(token.resolve(appearance), opacity);
}

QColor tokenColor(const qevkit::ColorToken& token, double opacity) {
    return tokenColor(token, ActiveAppearance::shared().current(), opacity);
}

}  // namespace qevkitui
