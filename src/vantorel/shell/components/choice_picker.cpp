/*
 * Builds a one-of-many selector that holds both a row of checkable tool buttons and a combo box
 * over the same values, and shows only one of them depending on the width it gets. A click on a
 * segment or a pick in the menu writes the chosen id through the caller's binding, then calls
 * sync, which reads the binding back and marks the matching segment and menu entry. choose runs at
 * construction and on every resize and compares the segment row's size hint with the width. The
 * picker's own size hint is the segment row's, so layouts offer it room for segments first.
 */
#include "vantorel/shell/components/choice_picker.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace vantorel {

VantorChoicePicker::VantorChoicePicker(const QString& title, QList<Value> values, Binding selection, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), selection_(std::move(selection)) {
    setObjectName("choice-picker");
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    segments_ = new QWidget(this);
    segments_->setObjectName("choice-segments");
    auto* row = new QHBoxLayout(segments_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_ = new QButtonGroup(this);
    group_->setExclusive(false);  // no segment is checked when the selection is none of them
    menu_ = new QComboBox(this);
    menu_->setObjectName("choice-menu");
    menu_->setAccessibleName(title);
    for (const Value& value : values_) {
        // Created without a parent; adding it to the row's layout makes it a child of segments_.
        auto* segment = new QToolButton;
        segment->setObjectName("choice-" + value.id);
        segment->setText(value.label);
        segment->setCheckable(true);
        segment->setAccessibleName(value.label);
        row->addWidget(segment);
        group_->addButton(segment);
        // The id is captured by value, so each segment keeps its own; sync then shows what the
        // binding actually holds after set, not what was clicked.
        connect(segment, &QToolButton::clicked, this, [this, id = value.id] {
            selection_.set(id);
            sync();
        });
        // The id travels as item data, so the activated handler maps an index back to an id
        // without relying on the label text.
        menu_->addItem(value.label, value.id);
    }
    connect(menu_, &QComboBox::activated, this, [this](int index) {
        selection_.set(menu_->itemData(index).toString());
        sync();
    });
    sync();
    // Decides once with the current width, so only one of the two is showing before the first
    // resize arrives.
    choose(width());
}

// Pairs values_[i] with the i-th button of the group, both added in the same loop. When the
// selection matches no id, index stays -1 and the menu is left with no current item. With
// duplicate ids, every matching segment is checked and the menu takes the last match.
void VantorChoicePicker::sync() {
    const QString chosen = selection_.get();
    int index = -1;
    for (int i = 0; i < values_.size(); ++i) {
        const bool on = values_[i].id == chosen;
        group_->buttons()[i]->setChecked(on);
        if (on) index = i;
    }
    menu_->setCurrentIndex(index);
}

// isHidden rather than isVisible, so the answer holds even while the picker itself is not shown
// yet.
bool VantorChoicePicker::showsSegments() const { return !segments_->isHidden(); }

void VantorChoicePicker::choose(int width) {
    const QSize segments = segments_->sizeHint();
    // With a segment row hinting 300 wide, a width of 300 shows the segments and 280 shows the
    // menu.
    const bool fits = segments.width() <= width;
    segments_->setVisible(fits);
    menu_->setVisible(!fits);
    QWidget* shown = fits ? segments_ : static_cast<QWidget*>(menu_);
    const QSize hint = shown->sizeHint();
    // The shown widget sits at the left and is never wider than its own hint; a negative width
    // becomes 0. Example: a menu hinting 150 in a width of 120 gets 120.
    shown->setGeometry(0, 0, std::min(hint.width(), std::max(width, 0)), hint.height());
}

QSize VantorChoicePicker::sizeHint() const { return segments_->sizeHint(); }

QSize VantorChoicePicker::minimumSizeHint() const {
    // A zero minimum width lets layouts squeeze the picker to any width, where it falls back to
    // the menu. The height is the taller of the two, so switching between them never changes it.
    return QSize(0, std::max(segments_->sizeHint().height(), menu_->sizeHint().height()));
}

void VantorChoicePicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    choose(event->size().width());
}

}  // namespace vantorel
