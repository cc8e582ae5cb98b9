/*
 * Implements the settings window's tab strip. `SettingsTabButton` paints itself: the tab's symbol
 * over its title, with a raised plate when checked and a dotted ring only when the keyboard
 * brought focus. Its size comes from font metrics and the constants below. `SettingsTabRow` makes
 * one button per entry of `SettingsTabs::all` and keeps them in `buttons_`. The row, not Qt, keeps
 * exactly one button checked through `setSelection`, and a click both selects and emits
 * `tabClicked`. Both classes' `retitle` refreshes the localised text.
 */
#include "vantorel/screens/settings/settings_tab_row.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// The symbol row is 20 points tall and holds a 17-point icon. The title sits 3 points below it,
// and the button is padded 12 points across and 4 points down.
constexpr int kTabSymbolHeight = 20;
constexpr int kTabSymbolSize = 17;
constexpr int kTabGap = 3;
constexpr QMargins kTabPadding{12, 4, 12, 4};

}  // namespace

SettingsTabButton::SettingsTabButton(qevkit::SettingsTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
    setObjectName(QString::fromUtf8("settings-tab-") + QString::fromUtf8(qevkit::SettingsTabs::raw(tab).data()));
    setCheckable(true);
    // A checkable button flips its own check state on a click. With auto-exclusion off, clicking
    // the checked tab would uncheck it, so the row's click handler re-checks it through
    // `setSelection`.
    setAutoExclusive(false);
    // Only Tab and Backtab move focus here; a mouse click does not take focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    retitle();
}

// The accessible name comes from the "vl.settings.tabLabel" text with the title filled in for
// {tab}.
void SettingsTabButton::retitle() {
    const std::string title = qevkit::SettingsTabs::title(tab_, qevkit::L10n::shared());
    setText(QString::fromStdString(title));
    setAccessibleName(QString::fromStdString(qevkit::L10n::shared().t("vl.settings.tabLabel", {{"tab", title}})));
    // A new title changes the width that `sizeHint` reports, so the layout is told to ask again.
    updateGeometry();
    update();
}

// Width is the title's advance, but never less than the 20-point symbol row, plus 24 points of
// side padding. Height is symbol, gap, text height and 8 points of padding. A 50-point title with
// a 14-point font gives 74x45.
QSize SettingsTabButton::sizeHint() const {
    const QFontMetrics metrics(qevkitui::kitFont(Theme::label));
    const int width = std::max(metrics.horizontalAdvance(text()), kTabSymbolHeight);
    return {width + kTabPadding.left() + kTabPadding.right(),
            kTabSymbolHeight + kTabGap + metrics.height() + kTabPadding.top() + kTabPadding.bottom()};
}

void SettingsTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the selected tab gets the plate, with radius 6 and the same half-point inset as the
    // settings cards.
    if (isChecked()) {
        painter.setPen(QPen(qevkitui::tokenColor(Theme::vantorBorder), 1));
        painter.setBrush(qevkitui::tokenColor(Theme::vantorPanelElevated));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const qevkit::ColorToken ink = isChecked() ? Theme::vantorInk : Theme::vantorMuted;
    const QRect inner = rect().marginsRemoved(kTabPadding);
    const QIcon symbol =
        qevkitui::symbolIcon(QString::fromUtf8(qevkit::SettingsTabs::symbol(tab_).data()), ink, kTabSymbolSize);
    const QRect symbolBox(inner.left(), inner.top(), inner.width(), kTabSymbolHeight);
    symbol.paint(&painter, symbolBox, Qt::AlignCenter);
    painter.setFont(qevkitui::kitFont(Theme::label));
    painter.setPen(qevkitui::tokenColor(ink));
    // `QRect::bottom()` is inclusive, hence the +1. In a 45-point-high button the inner box spans
    // 4..40, the symbol box ends at 23, and the title box starts at 27 and is 14 points high.
    const QRect titleBox(inner.left(), symbolBox.bottom() + 1 + kTabGap, inner.width(),
                         inner.bottom() - symbolBox.bottom() - kTabGap);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
    // Inset by 1.5 points so the dotted ring sits just inside the plate's border.
    if (hasFocus() && keyboardFocus_) {
        painter.setPen(QPen(qevkitui::tokenColor(Theme::signal), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
}

void SettingsTabButton::focusInEvent(QFocusEvent* event) {
    // Any other focus reason, such as the window being activated, leaves `keyboardFocus_` false,
    // so no ring is drawn.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void SettingsTabButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

SettingsTabRow::SettingsTabRow(qevkit::SettingsTab selection, QWidget* parent)
    : QWidget(parent), selection_(selection) {
    setObjectName("settings-tab-row");
    setAccessibleName(QString::fromStdString(qevkit::L10n::shared().t("vl.settings.settingsGroups")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // `button()` indexes `buttons_` by the tab's enum value, so this relies on `SettingsTabs::all`
    // listing the tabs in enum order starting at zero.
    for (qevkit::SettingsTab tab : qevkit::SettingsTabs::all) {
        auto* button = new SettingsTabButton(tab);
        button->setChecked(tab == selection);
        // A click on the selected tab keeps it selected.
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            setSelection(tab);
            // Emitted after the row has updated, and also for a click on the tab that was already
            // selected.
            emit tabClicked(tab);
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        buttons_.push_back(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Sets the check state of each button but emits nothing, so callers can mirror a selection made
// elsewhere without a feedback loop.
void SettingsTabRow::setSelection(qevkit::SettingsTab tab) {
    selection_ = tab;
    for (SettingsTabButton* button : buttons_) button->setChecked(button->tab() == tab);
}

SettingsTabButton* SettingsTabRow::button(qevkit::SettingsTab tab) const { return buttons_[static_cast<size_t>(tab)]; }

void SettingsTabRow::retitle() {
    for (SettingsTabButton* button : buttons_) button->retitle();
}

}  // namespace vantorel
