/*
 * A QLayout that owns its layout items and leaves the wrapping arithmetic to `IvuFlowRows`. Every
 * query rebuilds the item sizes from their size hints. `sizeHint` asks for the size without a
 * width limit, `heightForWidth` for the height at a given width, and `setGeometry` for each item's
 * position inside the rectangle.
 */
#include "ivukit-ui/chat/parts/ivu_flow.h"

#include <QWidget>

#include "ivukit/chat/flow/ivu_flow_rows.h"

namespace ivukitui {

namespace {

// Empty items, such as hidden widgets, count as 0×0 and take no room. The vector still has one
// entry per item, so its indices match `items_`.
std::vector<ivukit::IvuFlowRows::Size> flowSizes(const QList<QLayoutItem*>& items) {
    std::vector<ivukit::IvuFlowRows::Size> sizes;
    for (auto* item : items) {
        const QSize hint = item->isEmpty() ? QSize(0, 0) : item->sizeHint();
        sizes.push_back({static_cast<double>(hint.width()), static_cast<double>(hint.height())});
    }
    return sizes;
}

}  // namespace

IvuFlow::IvuFlow(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// `takeAt(0)` returns null once the list is empty, which ends the loop.
IvuFlow::~IvuFlow() {
    while (auto* item = takeAt(0)) delete item;
}

void IvuFlow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* IvuFlow::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }

QLayoutItem* IvuFlow::takeAt(int index) { return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr; }

QSize IvuFlow::sizeHint() const {
    // `nullopt` means no width limit, so the result is the size of the unwrapped items.
    const auto size = ivukit::IvuFlowRows::sizeThatFits(std::nullopt, flowSizes(items_), spacing());
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

// The widest item's minimum sets the width, and wrapping at that width sets the height: items with
// minimum widths 40 and 70 give 70.
QSize IvuFlow::minimumSize() const {
    int width = 0;
    for (auto* item : items_) width = std::max(width, item->minimumSize().width());
    return {width, heightForWidth(width)};
}

int IvuFlow::heightForWidth(int width) const {
    return static_cast<int>(ivukit::IvuFlowRows::sizeThatFits(width, flowSizes(items_), spacing()).height);
}

void IvuFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto sizes = flowSizes(items_);
    // Only the positions come from `place()`; each item keeps its own hint size and is never
    // stretched.
    const auto placed = ivukit::IvuFlowRows::place(rect.x(), rect.y(), rect.width(), sizes, spacing());
    for (int i = 0; i < items_.size(); ++i) {
        const auto at = placed[static_cast<std::size_t>(i)];
        const auto& size = sizes[static_cast<std::size_t>(i)];
        items_[i]->setGeometry(QRect(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(size.width),
                                     static_cast<int>(size.height)));
    }
}

}  // namespace ivukitui
