/*
 * Reads the chat's colours from the design tokens on every call and builds blends and style sheet
 * strings from them.
 */
#include "ivukit-ui/chat/parts/ivu_chat_ink.h"

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui::IvuChatInk {

QColor accent() { return qevkitui::tokenColor(qevkit::IvuColor::core); }
QColor violet() { return qevkitui::tokenColor(qevkit::IvuColor::deep); }
QColor accentSoft() { return qevkitui::tokenColor(qevkit::IvuPlasma::ivu.aSoft); }
QColor text() { return qevkitui::tokenColor(qevkit::IvuColor::onNight); }
QColor faint() { return qevkitui::tokenColor(qevkit::IvuColor::onNightMuted); }
QColor line() { return qevkitui::tokenColor(qevkit::IvuColor::line); }
// The second argument to `tokenColor` lowers the token's alpha.
QColor inset() { return qevkitui::tokenColor(qevkit::IvuColor::onNight, 0.05); }
QColor insetHover() { return qevkitui::tokenColor(qevkit::IvuColor::onNight, 0.09); }

// Each channel moves linearly and `share` is used as given: 0.25 of the way from alpha 0.2 to
// alpha 1.0 gives 0.2 + 0.8 × 0.25 = 0.4.
QColor mix(const QColor& from, const QColor& to, double share) {
    const auto between = [share](float a, float b) { return static_cast<float>(a + (b - a) * share); };
    return QColor::fromRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()),
                            between(from.blueF(), to.blueF()), between(from.alphaF(), to.alphaF()));
}

// Colour channels are written as 0–255 integers and alpha as a fraction with three decimals, so
// `inset()` prints its alpha as 0.050.
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

}  // namespace ivukitui::IvuChatInk
