/*
 * Makes the kit's fonts from a size in device-independent pixels, a weight and a design. It maps
 * the design system's weights to Qt's and converts pixels to point sizes through the primary
 * screen's logical DPI.
 */
#include "qevkit-ui/kit/kit_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>

namespace qevkitui {
namespace {

QFont::Weight qtWeight(qevkit::FontWeight weight) {
    switch (weight) {
        case qevkit::FontWeight::light: return QFont::Light;
        case qevkit::FontWeight::regular: return QFont::Normal;
        case qevkit::FontWeight::medium: return QFont::Medium;
        case qevkit::FontWeight::semibold: return QFont::DemiBold;
        case qevkit::FontWeight::bold: return QFont::Bold;
    }
    return QFont::Normal;
}

// Falls back to 96 DPI when there is no screen or the reading is not positive, so the conversion
// below never divides by zero.
double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

}  // namespace

void setPixelSizeF(QFont& font, double pixels) {
    // Point sizes keep fractions (12.5, 16.4) where pixel sizes cannot.
    font.setPointSizeF(pixels * 72.0 / logicalDpi());
}

QFont kitFont(double points, qevkit::FontWeight weight, qevkit::FontDesign design) {
    // The monospaced design takes the system fixed font. Every other design, rounded included,
    // takes the application font.
    QFont font = design == qevkit::FontDesign::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                          : QApplication::font();
    setPixelSizeF(font, points);
    font.setWeight(qtWeight(weight));
    return font;
}

QFont kitFont(const qevkit::FontStyle& style) { return kitFont(style.size, style.weight, style.design); }

}  // namespace qevkitui
