#pragma once
#include <QFont>

#include "qevkit/foundation/design/font_style.h"

namespace qevkitui {

// The desktop's default family (its fixed-width family for monospaced) at
// `points` device-independent pixels. There is no rounded design on the
// desktop: rounded fonts use the default family.
QFont kitFont(double points, qevkit::FontWeight weight = qevkit::FontWeight::regular,
              qevkit::FontDesign design = qevkit::FontDesign::standard);
QFont kitFont(const qevkit::FontStyle& style);
// Sets the size of `font` in device-independent pixels, keeping fractions.
void setPixelSizeF(QFont& font, double pixels);

}  // namespace qevkitui
