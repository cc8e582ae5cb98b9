/*
 * Draws a checkable push button as a rounded chip, taking its outline, fill and text colours from
 * the kit's chip palette for its checked state, with a focus ring inside the outline when it has
 * focus.
 */
#include "vantorel/screens/menubar/tab_segment.h"

#include <QFontMetrics>
#include <QPainter>

#include "qevkit-ui/kit/chip_tab_bar.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::tokenColor;

TabSegment::TabSegment(const QString& label, QWidget* parent) : QPushButton(label, parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(qevkitui::kitFont(11, qevkit::FontWeight::medium));
    // Checked changes the colours the segment paints.
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

QSize TabSegment::sizeHint() const {
    const QFontMetrics metrics(font());
    // Pads the label by 24 px across and 8 px down: text 40 px wide and 16 px high gives 64 by 24,
    // and minimumSizeHint returns the same so the label is never clipped.
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 8};
}

void TabSegment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels instead of blurring it across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qevkitui::ChipColors colors = qevkitui::chipColors(isChecked());
    painter.setPen(QPen(colors.outline, 1));
    painter.setBrush(colors.fill);
    painter.drawRoundedRect(box, 5, 5);
    if (hasFocus()) {
        painter.setPen(QPen(tokenColor(Theme::signal, 0.8), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring sits one pixel inside the outline, with radius 4 to follow the 5-radius corner.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }
    painter.setPen(colors.text);
    // Centred on the whole button, on one line.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace vantorel
