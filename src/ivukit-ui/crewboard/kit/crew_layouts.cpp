/*
 * Qt layouts for the crew board that leave the arithmetic to ivukit's CrewWrapMath and
 * CrewSeatGridMath and only convert between Qt items and plain sizes. Both layouts share
 * CrewItemLayout's owned item list and report height for width. Every answer is computed afresh
 * from the items' current hints, so sizeHint, heightForWidth and setGeometry agree at any given
 * width. Fractional results are rounded up to whole pixels.
 */
#include "ivukit-ui/crewboard/kit/crew_layouts.h"

#include <algorithm>
#include <cmath>

#include <QWidget>

namespace ivukitui {

namespace {

// Rounds up, with a small tolerance so that floating error just above an integer doesn't add a
// pixel: 12.0000000001 gives 12, while 12.1 gives 13.
int crewLayoutRound(double v) { return static_cast<int>(std::ceil(v - 1e-9)); }

// An item's height when offered a width.
double crewItemHeightAt(QLayoutItem* item, int width) {
    // Items that wrap report their height at the offered width; all others fall back to their
    // preferred height.
    if (item->hasHeightForWidth()) return item->heightForWidth(width);
    return item->sizeHint().height();
}

}  // namespace

CrewItemLayout::CrewItemLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

// Taking index 0 until takeAt returns null empties `items_` and deletes every layout item it held.
CrewItemLayout::~CrewItemLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void CrewItemLayout::addItem(QLayoutItem* item) { items_.append(item); }
// QList::value returns null for an out-of-range index, which is what Qt's item iteration expects
// once it runs past the end.
QLayoutItem* CrewItemLayout::itemAt(int index) const { return items_.value(index); }
QLayoutItem* CrewItemLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

CrewWrap::CrewWrap(double spacing, QWidget* parent) : CrewItemLayout(parent), gap_(spacing) {}

std::vector<ivukit::CrewItemSize> CrewWrap::sizes() const {
    std::vector<ivukit::CrewItemSize> out;
    for (QLayoutItem* item : items_) {
        // Hidden items count as zero size, so they take no room while still keeping each index in
        // line with `items_`.
        if (item->isEmpty()) {
            out.push_back({0, 0});
            continue;
        }
        const QSize ideal = item->sizeHint();
        out.push_back({static_cast<double>(ideal.width()), static_cast<double>(ideal.height())});
    }
    return out;
}

QSize CrewWrap::sizeHint() const {
    // With no width limit, the math measures the items' natural extent.
    const auto size = ivukit::CrewWrapMath::measure(sizes(), std::nullopt, gap_);
    return {crewLayoutRound(size.width), crewLayoutRound(size.height)};
}

QSize CrewWrap::minimumSize() const {
    double widest = 0;
    // The minimum width is the widest single item, so no item can be squeezed narrower than its
    // ideal width.
    for (const auto& s : sizes()) widest = std::max(widest, s.width);
    // The height follows the width given (height for width); a minimum
    // taken at the narrowest width would hold the parent at its tallest.
    return {crewLayoutRound(widest), 0};
}

int CrewWrap::heightForWidth(int width) const {
    return crewLayoutRound(ivukit::CrewWrapMath::measure(sizes(), static_cast<double>(width), gap_).height);
}

void CrewWrap::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto all = sizes();
    // The same sizes list feeds both the placement and the loop below, so `places[i]` and `all[i]`
    // both refer to `items_[i]`, hidden items included.
    const auto places = ivukit::CrewWrapMath::place(all, rect.width(), gap_);
    for (int i = 0; i < items_.size(); ++i) {
        const auto& at = places[static_cast<std::size_t>(i)];
        const auto& size = all[static_cast<std::size_t>(i)];
        // Each item gets exactly its ideal size at its placed corner, never the height of its
        // line.
        items_[i]->setGeometry(QRect(rect.x() + crewLayoutRound(at.x), rect.y() + crewLayoutRound(at.y),
                                     crewLayoutRound(size.width), crewLayoutRound(size.height)));
    }
}

CrewSeatGrid::CrewSeatGrid(double minimum, double spacing, QWidget* parent)
    : CrewItemLayout(parent), math_{minimum, spacing} {}

CrewSeatGrid::Rows CrewSeatGrid::rows(double width) const {
    Rows out;
    out.columns = math_.columns(width);
    std::vector<double> heights;
    // The cell width is floored before the heights are measured, matching the floored width
    // setGeometry gives each card, so the measured heights are the ones the cards will actually
    // get.
    const int cell = static_cast<int>(std::floor(out.columns.cell));
    for (QLayoutItem* item : items_) heights.push_back(crewItemHeightAt(item, cell));
    out.heights = math_.rowHeights(heights, out.columns.cols);
    return out;
}

QSize CrewSeatGrid::sizeHint() const {
    // The preferred width comes from the math with no constraint, and the preferred height is
    // taken at that width.
    const double width = math_.widthFor(std::nullopt);
    return {crewLayoutRound(width), crewLayoutRound(math_.height(rows(width).heights))};
}

// The height is 0 because the real height follows the width through heightForWidth.
QSize CrewSeatGrid::minimumSize() const { return {crewLayoutRound(math_.minimum), 0}; }

int CrewSeatGrid::heightForWidth(int width) const { return crewLayoutRound(math_.height(rows(width).heights)); }

void CrewSeatGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const Rows laid = rows(rect.width());
    const auto cols = laid.columns.cols;
    const double cell = laid.columns.cell;
    // `y` accumulates in doubles and is rounded for each row, so rounding errors don't build up
    // down the grid.
    double y = rect.y();
    for (std::size_t r = 0; r < laid.heights.size(); ++r) {
        for (std::int64_t j = 0; j < cols; ++j) {
            const auto index = static_cast<qsizetype>(static_cast<std::int64_t>(r) * cols + j);
            // The last row may be only partly filled; the break stops there once the index passes
            // the item count.
            if (index >= items_.size()) break;
            // For example, with a cell of 200.5 and spacing of 16, the column at index 2 starts
            // 433 pixels in (2 × 216.5), and each card is floored to 200 pixels wide.
            const double x = rect.x() + static_cast<double>(j) * (cell + math_.spacing);
            items_[index]->setGeometry(QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                                             static_cast<int>(std::floor(cell)), crewLayoutRound(laid.heights[r])));
        }
        y += laid.heights[r] + math_.spacing;
    }
}

}  // namespace ivukitui
