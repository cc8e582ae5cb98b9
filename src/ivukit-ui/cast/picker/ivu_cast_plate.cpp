/*
 * Paints a rounded plate whose fill and outline tokens are resolved to colours on every paint, and
 * lays out grid children whose column count is recomputed on each add and each resize. The grid
 * keeps its own ordered lists of children and their stated widths, and re-places every child in
 * the QGridLayout only when the column count or the number of children has changed.
 */
#include "ivukit-ui/cast/picker/ivu_cast_plate.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "qevkit-ui/kit/kit_color.h"

namespace ivukitui {

IvuCastPlate::IvuCastPlate(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void IvuCastPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen strokes centred on the path, so insetting by half the border width keeps the whole
    // outline inside the widget instead of clipping its outer half.
    const double inset = look_.border ? look_.borderWidth / 2 : 0;
    const QRectF rect = QRectF(this->rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(rect, look_.radius, look_.radius);
    if (look_.fill) painter.fillPath(path, qevkitui::tokenColor(*look_.fill));
    if (look_.border) {
        painter.setPen(QPen(qevkitui::tokenColor(*look_.border), look_.borderWidth));
        painter.drawPath(path);
    }
}

IvuCastGrid::IvuCastGrid(int minColumn, bool allOrOne, QWidget* parent)
    : QWidget(parent), minColumn_(minColumn), allOrOne_(allOrOne), grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(10);
}

void IvuCastGrid::addWidget(QWidget* child, int ownWidth) {
    children_.push_back(child);
    widths_.push_back(ownWidth);
    // Before the first layout the width is still zero, so 800 is assumed until resizeEvent
    // supplies the real width.
    arrange(columnsFor(width() > 0 ? width() : 800));
}

// Example with allOrOne, minColumn 0, spacing 10 and children 300 and 200 wide: needed is
// 300+10+200+10-10 = 510, giving 2 columns at width 600 and 1 at width 400.
int IvuCastGrid::columnsFor(int width) const {
    const int count = static_cast<int>(children_.size());
    if (count == 0) return 1;
    const int spacing = grid_->horizontalSpacing();
    int needed = 0;
    for (int i = 0; i < children_.size(); ++i) {
        const int own = widths_[i] > 0 ? widths_[i] : children_[i]->sizeHint().width();
        needed += (minColumn_ > 0 ? minColumn_ : own) + spacing;
    }
    needed -= spacing;
    if (allOrOne_) return needed <= width ? count : 1;
    // One spacing is added to the width because the last column has none; with minColumn 200 and
    // width 630, (630+10)/210 gives 3 columns, then capped at the child count.
    const int fit = std::max(1, (width + spacing) / (minColumn_ + spacing));
    return std::min(fit, count);
}

void IvuCastGrid::arrange(int columns) {
    // Skips the rebuild when nothing changed; the count check still lets a freshly added child be
    // placed under an unchanged column count.
    if (columns == columns_ && grid_->count() == children_.size()) return;
    columns_ = columns;
    for (QWidget* child : children_) grid_->removeWidget(child);
    // Clears the stretch on every column the layout has had, so stretches left by a wider
    // arrangement do not linger on now-empty columns.
    for (int i = 0; i < grid_->columnCount(); ++i) grid_->setColumnStretch(i, 0);
    // Left alignment is used only when children keep their own widths, so they do not spread
    // across their cells.
    const Qt::Alignment align = allOrOne_ && minColumn_ == 0 ? Qt::AlignLeft : Qt::Alignment();
    for (int i = 0; i < children_.size(); ++i) grid_->addWidget(children_[i], i / columns, i % columns, align);
    if (!allOrOne_ || minColumn_ > 0) {
        for (int i = 0; i < columns; ++i) grid_->setColumnStretch(i, 1);
    } else if (columns > 1) {
        // Side by side at their own widths: the first takes the free width
        // when it asked for a width of its own (a note), else the row ends
        // in free space.
        grid_->setColumnStretch(widths_.front() > 0 ? 0 : columns, 1);
    }
}

void IvuCastGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Arranges for the new width straight from the event, because width() may not yet match it
    // here.
    arrange(columnsFor(event->size().width()));
}

qevkit::ColorToken darkOnly(const qevkit::ColorToken& token) { return qevkit::ColorToken{token.dark, token.dark}; }

}  // namespace ivukitui
