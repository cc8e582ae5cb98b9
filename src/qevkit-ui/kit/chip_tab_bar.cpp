/*
 * Builds a horizontal tab bar out of checkable chip buttons inside a scroll area with no scroll
 * bars. The bar keeps no selection of its own: it reads and writes the identifier through the
 * SelectionBinding it is given, and refresh marks every chip again from get. A click runs set,
 * then refresh, then emits selectionWritten, so the highlight mirrors what the owner stored. Chip
 * colours come from theme tokens when painted, and chip sizes are measured in the semibold face so
 * selecting never shifts the row.
 */
#include "qevkit-ui/kit/chip_tab_bar.h"

#include <cmath>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {
namespace {
// Padding around each chip's label; the bar's fixed height reuses kChipPadV so a chip fills the
// row.
constexpr double kChipPadH = 11;
constexpr double kChipPadV = 5;
}  // namespace

VantorChip::VantorChip(const QString& barTitle, ChipItem item, QWidget* parent)
    : QAbstractButton(parent), item_(std::move(item)) {
    setCheckable(true);
    setText(item_.label);
    // The accessible name joins bar title and label: a bar titled Sort with a chip Newest reads
    // "Sort: Newest".
    setAccessibleName(barTitle + ": " + item_.label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// setChecked still works although nextCheckState does nothing; update repaints with the new weight
// and colours.
void VantorChip::setSelected(bool selected) {
    setChecked(selected);
    updateGeometry();
    update();
}

QFont VantorChip::chipFont() const {
    return kitFont(11, isSelected() ? qevkit::FontWeight::semibold : qevkit::FontWeight::medium);
}

// Selected chips use the signal colour at full, 16% and 45% opacity; unselected ones use muted
// text over the elevated panel at 55% with the border at 50%.
ChipColors chipColors(bool selected) {
    if (selected)
        return {tokenColor(qevkit::Theme::signal), tokenColor(qevkit::Theme::signal, 0.16),
                tokenColor(qevkit::Theme::signal, 0.45)};
    return {tokenColor(qevkit::Theme::vantorMuted), tokenColor(qevkit::Theme::vantorPanelElevated, 0.55),
            tokenColor(qevkit::Theme::vantorBorder, 0.5)};
}

QColor VantorChip::textColor() const { return chipColors(isSelected()).text; }
QColor VantorChip::fillColor() const { return chipColors(isSelected()).fill; }
QColor VantorChip::outlineColor() const { return chipColors(isSelected()).outline; }

QSize VantorChip::sizeHint() const {
    // Sized for the semibold face so selecting a chip does not move the row.
    const QFontMetricsF metrics(kitFont(11, qevkit::FontWeight::semibold));
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(item_.label) + 2 * kChipPadH)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * kChipPadV)));
}

void VantorChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, fillColor());
    painter.setPen(QPen(outlineColor(), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = area.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    // The focus ring is a second, thicker outline 1 px inside the edge, its radius reduced by the
    // same 1 px so it follows the capsule.
    if (hasFocus()) {
        painter.setPen(QPen(tokenColor(qevkit::Theme::signal, 0.8), 1.5));
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), area.height() / 2 - 1, area.height() / 2 - 1);
    }
    painter.setFont(chipFont());
    painter.setPen(textColor());
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, item_.label);
}

VantorChipTabBar::VantorChipTabBar(const QString& title, std::vector<ChipItem> items, SelectionBinding selection,
                                   QWidget* parent)
    : QWidget(parent), title_(title), selection_(std::move(selection)) {
    setAccessibleName(title_);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    // The row is made without a parent; scroll_->setWidget below reparents it into the scroll
    // area, which then owns it and its chips.
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->setSpacing(6);
    // Each item is moved into its chip, leaving the vector's entries moved-from; the chip keeps
    // the only usable id and label.
    for (ChipItem& item : items) {
        auto* chip = new VantorChip(title_, std::move(item), row);
        // The id is read through the chip, not the moved item. set runs only when the binding has
        // one, but refresh always follows, so an owner that ignores the id leaves the old chip
        // highlighted.
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            const QString id = chip->item().id;
            if (selection_.set) selection_.set(id);
            refresh();
            emit selectionWritten(id);
        });
        layout->addWidget(chip, 0, Qt::AlignVCenter);
        chips_ << chip;
    }
    // The trailing stretch keeps the chips packed to the left when the row is wider than they are.
    layout->addStretch(1);
    scroll_->setWidget(row);
    // The bar paints the background behind its chips.
    row->setAutoFillBackground(false);
    refresh();
    // As tall as the row of chips; an empty bar keeps the same height.
    const QFontMetricsF metrics(kitFont(11, qevkit::FontWeight::semibold));
    const int chipHeight = static_cast<int>(std::ceil(metrics.height() + 2 * kChipPadV));
    // The 16 is the row layout's top and bottom margins of 8 each: a font height of 14 px gives
    // chips ceil(14 + 10) = 24 px tall and a bar of 40 px.
    setFixedHeight(chipHeight + 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VantorChipTabBar::refresh() {
    // Without a getter the current id is empty, so only a chip with an empty id would be selected.
    const QString current = selection_.get ? selection_.get() : QString();
    for (VantorChip* chip : chips_) chip->setSelected(chip->item().id == current);
}

void VantorChipTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scroll viewport and the row do not fill themselves, so this 75% elevated panel shows
    // behind the chips.
    painter.fillRect(rect(), tokenColor(qevkit::Theme::vantorPanelElevated, 0.75));
}

}  // namespace qevkitui
