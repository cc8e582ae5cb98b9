/*
 * KitText is a QLabel that paints its own text. The text is wrapped at words or anywhere into at
 * most maxLines lines and shrunk in 1% steps down to a minimum scale until it fits; if it still
 * does not fit, the end of the last line is elided. fit computes that result for a width and keeps
 * recent results in fits_, most recent first, so heightForWidth, paintEvent and shownLines share
 * one computation. sizeHint asks for the whole text on a single line.
 */
#include "qevkit-ui/kit/kit_text.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "qevkit-ui/kit/kit_color.h"

namespace qevkitui {

KitText::KitText(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void KitText::setMaxLines(int lines) {
    // Negative values clamp to 0, which wrap treats as no line limit. A single line turns
    // height-for-width off, since its height does not depend on the width.
    maxLines_ = std::max(0, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(maxLines_ != 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void KitText::setMinimumScale(double scale) {
    // Clamped to 0.1..1, so the shrink loop in fitAnew always reaches the minimum and ends.
    minimumScale_ = std::clamp(scale, 0.1, 1.0);
    update();
}

void KitText::setColor(std::optional<qevkit::ColorToken> token, double opacity) {
    color_ = token;
    opacity_ = opacity;
    update();
}

void KitText::setCentered(bool centered) {
    centered_ = centered;
    update();
}

void KitText::setTracking(double points) {
    QFont f = font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, points);
    setFont(f);
}

QColor KitText::textColor() const {
    // A set token takes precedence; without one, the palette's foreground colour is used.
    if (color_) return tokenColor(*color_, opacity_);
    return palette().color(foregroundRole());
}

QFont KitText::scaledFont(double scale) const {
    QFont f = font();
    // Only a scale below 1 changes the font; at full scale the font is returned as set.
    if (scale < 1) f.setPointSizeF(f.pointSizeF() * scale);
    return f;
}

QStringList KitText::wrap(const QFont& f, double width, int limit, bool* cut) const {
    QStringList lines;
    *cut = false;
    QString content = text();
    // A single-line text is never wrapped. It is marked cut when it is wider than width by more
    // than half a pixel.
    if (maxLines_ == 1) {
        lines << content;
        *cut = QFontMetricsF(f).horizontalAdvance(content) > width + 0.5;
        return lines;
    }
    // Line breaks in the text start new lines; the layout only breaks at its own separator.
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(content, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastStart = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // At least one pixel wide, so a zero or negative width still lays the text out.
        line.setLineWidth(std::max(1.0, width));
        // With limit 3, the third line created holds all the remaining text, with its line
        // separators turned into spaces. It counts as cut if the layout line ends before the text
        // does or is wider than width, and fitAnew then elides it.
        if (limit > 0 && lines.size() == limit - 1) {
            // The last line allowed holds whatever is left.
            lastStart = line.textStart();
            lines << content.mid(lastStart).replace(QChar::LineSeparator, QLatin1Char(' '));
            *cut = line.textStart() + line.textLength() < content.size() || line.naturalTextWidth() > width + 0.5;
            break;
        }
        // Lines before the last are trimmed of the spaces the break leaves.
        lines << content.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Empty text still yields one empty line, so the height is one line, not zero.
    if (lines.isEmpty()) lines << QString();
    return lines;
}

KitText::Fit KitText::fit(double width) const {
    // The key holds every input the result depends on, so a change of text, font, line limit or
    // scale misses the cache instead of reusing an old fit.
    FitKey key{width, text(), font(), maxLines_, minimumScale_};
    for (auto kept = fits_.begin(); kept != fits_.end(); ++kept)
        if (*kept && (*kept)->first == key) {
            // A hit is rotated to the front, which keeps fits_ in order from most to least
            // recently used.
            std::rotate(fits_.begin(), kept, kept + 1);
            return fits_.front()->second;
        }
    Fit made = fitAnew(width);
    // On a miss, the last slot, the least recently used, is rotated to the front and refilled;
    // empty slots fail the test above.
    std::rotate(fits_.begin(), fits_.end() - 1, fits_.end());
    fits_.front().emplace(std::move(key), made);
    return made;
}

KitText::Fit KitText::fitAnew(double width) const {
    Fit result;
    bool cut = false;
    // Shrink in small steps until the text fits, down to the minimum scale.
    for (double scale = 1.0;; scale -= 0.01) {
        const double s = std::max(scale, minimumScale_);
        result.font = scaledFont(s);
        result.scale = s;
        result.lines = wrap(result.font, width, maxLines_, &cut);
        // Stops at the first scale that fits, or once the minimum is reached: with minimum 0.9 it
        // tries 1.00, 0.99 and so on down to 0.90.
        if (!cut || s <= minimumScale_) break;
    }
    if (cut) {
        const QFontMetricsF metrics(result.font);
        // Still cut at the minimum scale, so the last line is elided with an ellipsis at its end
        // to fit width.
        result.lines.back() = metrics.elidedText(result.lines.back(), Qt::ElideRight, width);
    }
    result.lineHeight = QFontMetricsF(result.font).lineSpacing();
    return result;
}

QStringList KitText::shownLines() const { return fit(contentsRect().width()).lines; }
double KitText::shownScale() const { return fit(contentsRect().width()).scale; }

double KitText::oneLineWidth() const {
    // The width of the unwrapped text, measured again only when the text or the font changes.
    if (!oneLine_ || oneLine_->text != text() || oneLine_->font != font())
        oneLine_ = Measured{text(), font(), QFontMetricsF(font()).horizontalAdvance(text())};
    return oneLine_->width;
}

// The preferred size is the whole text on one line at full scale; wrapping comes into play only
// through heightForWidth.
QSize KitText::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QMargins m = contentsMargins();
    const double w = std::ceil(oneLineWidth());
    return QSize(static_cast<int>(w) + m.left() + m.right(),
                 static_cast<int>(std::ceil(metrics.lineSpacing())) + m.top() + m.bottom());
}

// The width is just the margins, so a layout may narrow the text to nothing and let it wrap or
// elide; the height is one line.
QSize KitText::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(),
                 static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing())) + m.top() + m.bottom());
}

int KitText::heightForWidth(int width) const {
    // Layouts ask with the width they offer, which a maximum width caps.
    width = std::min(width, maximumWidth());
    const QMargins m = contentsMargins();
    const Fit f = fit(width - m.left() - m.right());
    // The number of lines times the line height, rounded up: three lines of 15.2 give ceil(45.6) =
    // 46, plus the margins.
    return static_cast<int>(std::ceil(f.lineHeight * f.lines.size())) + m.top() + m.bottom();
}

void KitText::paintEvent(QPaintEvent*) {
    const QRectF area = contentsRect();
    const Fit f = fit(area.width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(f.font);
    painter.setPen(textColor());
    const double total = f.lineHeight * f.lines.size();
    // Centred vertically when the area is taller than the lines; when it is shorter, painting
    // starts at the top and the lines run past the bottom.
    double y = area.top() + std::max(0.0, (area.height() - total) / 2);
    const Qt::Alignment horizontal = centered_ ? Qt::AlignHCenter : Qt::AlignLeading;
    for (const QString& line : f.lines) {
        painter.drawText(QRectF(area.left(), y, area.width(), f.lineHeight), horizontal | Qt::AlignVCenter, line);
        y += f.lineHeight;
    }
}

KitText* kitText(const std::string& value, const QFont& font, qevkit::ColorToken color, const char* name, int maxLines,
                 double opacity) {
    auto* label = new KitText(QString::fromStdString(value));
    // A null or empty name leaves the object name unset.
    if (name && *name) label->setObjectName(name);
    label->setFont(font);
    label->setColor(color, opacity);
    label->setMaxLines(maxLines);
    return label;
}

}  // namespace qevkitui
