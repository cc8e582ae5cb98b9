/*
 * Builds the chat header's quiet button, with a calendar symbol and the localised title side by
 * side, both in one fixed night-surface ink. The title also serves as the accessible text and the
 * tooltip.
 */
#include "ivukit-ui/console/day/ivu_day_button.h"

#include <QHBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// The button sits on the night surface, dark in either appearance.
qevkit::ColorToken dayButtonInk() { return {qevkit::IvuColor::onNightMuted.dark, qevkit::IvuColor::onNightMuted.dark}; }

}  // namespace

IvuDayButton::IvuDayButton(std::function<void()> action, QWidget* parent)
    : qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{}, parent) {
    setObjectName("ivu-your-day");
    const QString title = QString::fromStdString(qevkit::L10n::shared().t("qev.ivu.day.button"));
    auto* label = new QWidget;
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    // The symbol and the title sit 4 points apart, and both are drawn at size 11.
    row->setSpacing(4);
    row->addWidget(new qevkitui::SymbolView("calendar", dayButtonInk(), 11));
    auto* text = new qevkitui::KitText(title);
    text->setFont(qevkitui::kitFont(11, qevkit::FontWeight::medium));
    text->setColor(dayButtonInk());
    row->addWidget(text);
    setContent(label);
    setAccessibleText(title);
    setToolTip(title);
    // The action is moved into the click handler, and an empty function makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

}  // namespace ivukitui
