/*
 * Sizes a sheet around one content widget. sheetOfferedWidth clamps a proposed width into the
 * minimum and maximum, and sheetSize asks a content callback for its size at that width, widening
 * to the content when it needs more. The frame's size hints and heightForWidth all go through
 * fitting, which turns the content's minimum width and height-for-width into that callback.
 * resizeEvent then stretches the content over the whole frame.
 */
#include "vantorel/shell/components/sheet_frame.h"

#include <QResizeEvent>
#include <cmath>

namespace vantorel {

VantorSheetFrame::VantorSheetFrame(double minWidth, double idealWidth, double maxWidth, QWidget* content,
                                   QWidget* parent)
    : QWidget(parent), minWidth_(minWidth), idealWidth_(idealWidth), maxWidth_(maxWidth), content_(content) {
    setObjectName("sheet-frame");
    // The content becomes the frame's child; a null content is allowed and sizes the frame to
    // zero.
    if (content_) content_->setParent(this);
}

QSizeF VantorSheetFrame::fitting(std::optional<double> proposal) const {
    // An empty callback makes sheetSize return 0 by 0.
    if (!content_) return sheetSize(proposal, minWidth_, idealWidth_, maxWidth_, {});
    return sheetSize(proposal, minWidth_, idealWidth_, maxWidth_, [this](double width) {
        const int w = static_cast<int>(std::ceil(width));
        // Example: an offer of 300.2 becomes 301; a content with a minimum width of 340 is asked
        // at 340, and sheetSize then reports 340 wide.
        const int asked = std::max(w, content_->minimumSizeHint().width());
        const int h = content_->hasHeightForWidth() ? content_->heightForWidth(asked) : content_->sizeHint().height();
        return QSizeF(asked, h);
    });
}

QSize VantorSheetFrame::sizeHint() const { return fitting(std::nullopt).toSize(); }

QSize VantorSheetFrame::minimumSizeHint() const { return fitting(minWidth_).toSize(); }

int VantorSheetFrame::heightForWidth(int width) const { return static_cast<int>(std::ceil(fitting(width).height())); }

void VantorSheetFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(QRect(QPoint(0, 0), event->size()));
}

double sheetOfferedWidth(std::optional<double> proposal, double minWidth, double idealWidth, double maxWidth) {
    double width = proposal.value_or(idealWidth);
    // Minimum first, then maximum, so the maximum wins when they cross: minimum 400, maximum 300
    // and proposal 350 give 400, then 300.
    if (width < minWidth) width = minWidth;
    if (width > maxWidth) width = maxWidth;
    return width;
}

QSizeF sheetSize(std::optional<double> proposal, double minWidth, double idealWidth, double maxWidth,
                 const std::function<QSizeF(double width)>& content) {
    if (!content) return {0, 0};
    const double offered = sheetOfferedWidth(proposal, minWidth, idealWidth, maxWidth);
    const QSizeF asked = content(offered);
    return {std::max(offered, asked.width()), asked.height()};
}

}  // namespace vantorel
