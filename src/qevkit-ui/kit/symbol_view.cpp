/*
 * Paints one kit symbol as a single glyph of the icon font, sized to its box, tinted and
 * optionally rotated about the box's centre. The glyph is looked up by symbol name at
 * construction, to note it if it is missing, and again on each paint.
 */
#include "qevkit-ui/kit/symbol_view.h"

#include <cmath>

#include <QPainter>

#include "qevkit-ui/kit/icon_font.h"
#include "qevkit-ui/kit/kit_accessibility.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/symbol_glyphs.h"

namespace qevkitui {

SymbolView::SymbolView(QString symbolName, qevkit::ColorToken tint, double size, QWidget* parent)
    : QWidget(parent), symbolName_(std::move(symbolName)), tint_(tint), size_(size) {
    // Rounding up keeps a fractional size inside the box: 14.5 points gives a 15 by 15 widget.
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    installKitAccessibility();
    // A name with no row is reported as soon as the view is built, even if it is never painted.
    if (!hasGlyph()) noteSymbolWithoutGlyph(symbolName_.toStdString());
}

bool SymbolView::hasGlyph() const { return glyphForSymbol(symbolName_.toStdString()).has_value(); }

void SymbolView::setRotation(double degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    update();
}

void SymbolView::setTint(qevkit::ColorToken tint) {
    tint_ = tint;
    update();
}

QColor SymbolView::glyphColor() const { return tokenColor(tint_); }

QSize SymbolView::sizeHint() const { return size(); }

void SymbolView::paintEvent(QPaintEvent*) {
    const auto glyph = glyphForSymbol(symbolName_.toStdString());
    const QString family = iconFontFamily();
    // Either no row for the name or no loaded icon font leaves the box empty.
    if (!glyph || family.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(family);
    // The pixel size is the rounded box size, kept at least 1 so a tiny or zero size still gives a
    // valid font.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size_))));
    // No font merging stops a codepoint the icon font lacks from being drawn with a glyph from
    // another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(glyphColor());
    const QRectF box(0, 0, width(), height());
    if (rotation_ != 0) {
        // Translating to the centre, rotating, then translating back turns the glyph about the
        // box's centre rather than its top-left corner.
        painter.translate(box.center());
        painter.rotate(rotation_);
        painter.translate(-box.center());
    }
    const char32_t codepoint = glyph->codepoint;
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&codepoint, 1));
}

}  // namespace qevkitui
