/*
 * Builds the assistant settings rows: ivuRowWords stacks a semibold 13-point title over a muted
 * 11-point second line. IvuSwitchRow sets those words beside a checkbox, which reports each flip
 * to the caller's `set`. A disabled row is faded as a whole and cannot be flipped.
 */
#include "ivukit-ui/assistantsettings/blocks/ivu_switch_row.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ivukit-ui/assistantsettings/blocks/ivu_night_token.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui {

QWidget* ivuRowWords(const std::string& title, const std::string& sub, const char* titleId, const char* subId) {
    auto* words = new QWidget;
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(qevkitui::kitText(title, qevkitui::kitFont(13, qevkit::FontWeight::semibold),
                                        ivuNight(qevkit::IvuColor::onNight), titleId, 0));
    column->addWidget(
        qevkitui::kitText(sub, qevkitui::kitFont(11), ivuNight(qevkit::IvuColor::onNightMuted), subId, 0));
    return words;
}

IvuSwitchRow::IvuSwitchRow(const std::string& title, const std::string& sub, bool isOn, std::function<void(bool)> set,
                           bool enabled, const std::string& id, QWidget* parent)
    : QWidget(parent), toggle_(new QCheckBox) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(ivuRowWords(title, sub, "ivu-switch-title", "ivu-switch-sub"), 1);
    line->addSpacing(8);
    toggle_->setObjectName(QString::fromStdString(id));
    toggle_->setAccessibleName(QString::fromStdString(title));
    // The initial value is set before the connect below, so building the row never calls `set`.
    toggle_->setChecked(isOn);
    toggle_->setEnabled(enabled);
    QObject::connect(toggle_, &QCheckBox::toggled, this, [set = std::move(set)](bool on) {
        // An empty `set` is ignored, and the box still flips on screen.
        if (set) set(on);
    });
    line->addWidget(toggle_, 0, Qt::AlignVCenter);
    if (!enabled) {
        auto* faded = new QGraphicsOpacityEffect(this);
        faded->setOpacity(0.6);
        // The effect fades the words and the switch together.
        setGraphicsEffect(faded);
    }
}

}  // namespace ivukitui
