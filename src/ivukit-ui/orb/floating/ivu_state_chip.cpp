/*
 * Draws the capsule under the orb. setContent stores the content and resizes the widget to
 * sizeHint. sizeHint and paintEvent lay out the same row: leading glyph, state glyph, then text,
 * with 4-pixel gaps and padding scaled from the font size. The two must change together or the
 * text will clip. Opacity changes only trigger a repaint.
 */
#include "ivukit-ui/orb/floating/ivu_state_chip.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui {

IvuStateChip::IvuStateChip(QWidget* parent) : QWidget(parent) {
    setObjectName("ivu-orb-chip");
    setAttribute(Qt::WA_TranslucentBackground);
}

void IvuStateChip::setContent(std::optional<qevkit::HonestState::Kind> kind, bool listening,
                              const QString& listeningWord, bool speaking, double fontSize) {
    kind_ = kind;
    listening_ = listening;
    listeningWord_ = listeningWord;
    speaking_ = speaking;
    fontSize_ = fontSize;
    // The accessible name is set only while listening; otherwise it is cleared, even when a state
    // word shows.
    setAccessibleName(listening ? listeningWord : QString());
    updateGeometry();
    // The new hint is applied at once, so an empty chip becomes 0 by 0.
    resize(sizeHint());
    update();
}

QString IvuStateChip::text() const {
    if (kind_) return QString::fromStdString(qevkit::word(*kind_));
    if (listening_) return listeningWord_;
    return {};
}

QString IvuStateChip::leadingGlyph() const {
    if (listening_) return "mic";
    if (speaking_) return "waveform";
    return {};
}

void IvuStateChip::setOpacity(double opacity) {
    // The exact comparison means that setting the same value again skips the repaint.
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    update();
}

// Speaking alone keeps the chip non-empty, though it then shows only the waveform.
bool IvuStateChip::isEmpty() const { return !kind_ && !listening_ && !speaking_; }

QFont IvuStateChip::wordFont() const {
    QFont font = this->font();
    font.setPointSizeF(fontSize_);
    font.setWeight(QFont::DemiBold);
    return font;
}

// At fontSize 10: glyph side ceil(8) = 8, horizontal padding 7, vertical padding 2.
int IvuStateChip::glyphSide() const { return static_cast<int>(std::ceil(0.8 * fontSize_)); }
int IvuStateChip::horizontalPadding() const { return static_cast<int>(std::lround(0.7 * fontSize_)); }
int IvuStateChip::verticalPadding() const { return static_cast<int>(std::lround(0.2 * fontSize_)); }

QSize IvuStateChip::sizeHint() const {
    if (isEmpty()) return {0, 0};
    const QFontMetrics metrics(wordFont());
    int width = 0;
    // add puts a 4-pixel gap before every part except the first. Example at size 10, listening
    // with a state and a 30-pixel word: 8 + 4 + 8 + 4 + 30 = 54, plus 2 × 7 padding, gives 68
    // wide.
    const auto add = [&](int part) { width += (width > 0 ? 4 : 0) + part; };
    if (!leadingGlyph().isEmpty()) add(glyphSide());
    if (kind_) add(glyphSide());
    if (!text().isEmpty()) add(metrics.horizontalAdvance(text()));
    // The height is the taller of the text line and the glyph, then padding is added on both
    // sides.
    const int height = std::max(metrics.height(), glyphSide());
    return {width + 2 * horizontalPadding(), height + 2 * verticalPadding()};
}

void IvuStateChip::paintEvent(QPaintEvent*) {
    if (isEmpty()) return;
    // A fully transparent chip skips painting entirely.
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const auto muted = qevkitui::tokenColor(qevkit::IvuColor::onNightMuted);
    const QColor ink = kind_ ? qevkitui::tokenColor(qevkit::ink(*kind_)) : muted;
    using Kind = qevkit::HonestState::Kind;
    // Only the two completed states draw their glyph and word in the state's ink; every other
    // state uses the muted colour.
    const bool inkText = kind_ && (*kind_ == Kind::completeClean || *kind_ == Kind::completeWithFindings);
    const QColor foreground = inkText ? ink : muted;
    // The half-pixel inset keeps antialiased edges inside the widget, and a radius of half the
    // height gives round ends.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    // A mostly opaque night backdrop is drawn first, then a 22% wash of the ink over the same
    // capsule.
    painter.setBrush(qevkitui::tokenColor(qevkit::IvuColor::night, 0.86));
    painter.drawRoundedRect(capsule, radius, radius);
    QColor wash = ink;
    wash.setAlphaF(0.22f);
    painter.setBrush(wash);
    painter.drawRoundedRect(capsule, radius, radius);

    double x = horizontalPadding();
    const double g = glyphSide();
    const double cy = height() / 2.0;
    const QColor accent = qevkitui::tokenColor(qevkit::IvuColor::core);
    // Listening wins over speaking, as in leadingGlyph, so at most one leading glyph is drawn.
    if (listening_) {
        // A microphone: a capsule head on a small stand.
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(x + g * 0.3, cy - g / 2, g * 0.4, g * 0.65), g * 0.2, g * 0.2);
        painter.setPen(QPen(accent, std::max(1.0, g / 8)));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(x + g * 0.15, cy - g * 0.3, g * 0.7, g * 0.6), 180 * 16, 180 * 16);
        painter.drawLine(QPointF(x + g / 2, cy + g * 0.3), QPointF(x + g / 2, cy + g / 2));
        painter.setPen(Qt::NoPen);
        // Each glyph advances x by its side plus the same 4-pixel gap that sizeHint counts.
        x += g + 4;
    } else if (speaking_) {
        painter.setPen(QPen(accent, std::max(1.0, g / 7), Qt::SolidLine, Qt::RoundCap));
        // Five fixed bar heights, as fractions of the glyph side, spaced 0.2 of a side apart
        // starting at 0.1.
        const double bars[] = {0.35, 0.8, 0.55, 1.0, 0.45};
        for (int i = 0; i < 5; ++i) {
            const double bx = x + g * (0.1 + 0.2 * i);
            painter.drawLine(QPointF(bx, cy - bars[i] * g / 2), QPointF(bx, cy + bars[i] * g / 2));
        }
        painter.setPen(Qt::NoPen);
        x += g + 4;
    }
    if (kind_) {
        const QRectF glyph(x + 1, cy - g / 2 + 1, g - 2, g - 2);
        const double stroke = std::max(1.0, g / 7);
        // A state that was never opened gets a dotted ring; every other state gets a solid one.
        painter.setPen(QPen(foreground, stroke, *kind_ == Kind::neverOpened ? Qt::DotLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(glyph);
        painter.setPen(Qt::NoPen);
        painter.setBrush(foreground);
        // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. A 180°
        // chord starting at 180° fills the lower half for a partial review. Findings fill the
        // whole disc, and the remaining states keep only the ring.
        if (*kind_ == Kind::partiallyReviewed) painter.drawChord(glyph, 180 * 16, 180 * 16);
        if (*kind_ == Kind::completeWithFindings) painter.drawEllipse(glyph);
        x += g + 4;
    }
    if (!text().isEmpty()) {
        painter.setPen(foreground);
        painter.setFont(wordFont());
        // The word takes the rest of the width after the glyphs, left-aligned and vertically
        // centred.
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

}  // namespace ivukitui
