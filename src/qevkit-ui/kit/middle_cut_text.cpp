/*
 * Shows one line elided in the middle at the label's current width, keeping the whole text in
 * full_ and the tool tip. It re-elides whenever the text or the width changes.
 */
#include "qevkit-ui/kit/middle_cut_text.h"

#include <QFontMetrics>

#include "qevkit-ui/kit/kit_color.h"

namespace qevkitui {

MiddleCutText::MiddleCutText(QString full, QFont font, qevkit::ColorToken color, QWidget* parent)
    : QLabel(parent), full_(std::move(full)) {
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, tokenColor(color));
    setPalette(palette);
    setToolTip(full_);
    setMinimumWidth(0);
    // Ignored horizontally so a long path never widens the layout; the label takes whatever width
    // it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel::setText(full_);
}

void MiddleCutText::setFullText(QString full) {
    full_ = std::move(full);
    setToolTip(full_);
    // Before the first layout the width is 0, so a width of 1 << 20 keeps the text whole until
    // resizeEvent cuts it.
    QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, width() > 0 ? width() : 1 << 20));
}

void MiddleCutText::resizeEvent(QResizeEvent* event) {
    QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, width()));
    QLabel::resizeEvent(event);
}

}  // namespace qevkitui
