#pragma once
#include <QColor>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

QColor toQColor(const qevkit::Rgba& rgba, double opacity = 1.0);
// The token's colour in `appearance`, its own opacity multiplied by `opacity`.
QColor tokenColor(const qevkit::ColorToken& token, qevkit::Appearance appearance, double opacity = 1.0);
// The same in the active appearance: resolved each time it is drawn.
QColor tokenColor(const qevkit::ColorToken& token, double opacity = 1.0);

}  // namespace qevkitui
