/*
 * Shows a small still orb beside a drop-down button that names the persona in use. The button's
 * menu lists every persona from the panel copy. Picking an item sets that persona on the voice
 * runtime. A settings change from the runtime calls refresh, which renames the button, updates the
 * accessible names and moves the check mark. The frame paints its own rounded night background
 * behind the row.
 */
#include "ivukit-ui/orb/persona/ivu_persona_menu.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

IvuPersonaMenu::IvuPersonaMenu(qevkit::HonestState::Kind kind, ivukit::IvuVoiceRuntime& voice, QWidget* parent)
    : QFrame(parent), voice_(voice) {
    setObjectName("ivu-persona-menu");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    // A 14-pixel orb, set idle, unpressed and not a launcher, so it only shows the review state
    // passed in.
    orb_ = new IvuOrbView(14, this);
    orb_->setObjectName("ivu-persona-menu-orb");
    orb_->setVoice(ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle));
    orb_->setState(kind);
    orb_->setSurface(ivukit::IvuOrbSurface::night);
    orb_->setLauncher(false);
    orb_->setPressed(false);
    button_ = new QToolButton(this);
    button_->setObjectName("ivu-persona-menu-button");
    button_->setAutoRaise(true);
    // InstantPopup opens the menu on any click; the button has no action of its own.
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setFont(qevkitui::kitFont(13, qevkit::FontWeight::semibold));
    QPalette palette = button_->palette();
    palette.setColor(QPalette::ButtonText, qevkitui::tokenColor(qevkit::IvuColor::onNight));
    button_->setPalette(palette);
    menu_ = new QMenu(button_);
    menu_->setObjectName("ivu-persona-menu-items");
    for (const auto& persona : ivukit::IvuPanelCopy::personas()) {
        auto* item = menu_->addAction(QString::fromStdString(ivukit::IvuPanelCopy::name(persona)));
        item->setObjectName(QString::fromStdString("ivu-persona-" + persona.id));
        // The id kept as data is what refresh compares to mark the persona in use.
        item->setData(QString::fromStdString(persona.id));
        item->setCheckable(true);
        // Choosing the persona in use applies it again.
        connect(item, &QAction::triggered, this, [this, id = persona.id] { voice_.setPersona(id); });
    }
    button_->setMenu(menu_);
    row->addWidget(orb_, 0, Qt::AlignVCenter);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only settings changes matter here; other runtime changes leave the label alone.
    observer_ = voice_.observe([this](ivukit::IvuVoiceRuntime::Change change) {
        if (change == ivukit::IvuVoiceRuntime::Change::settings) refresh();
    });
    refresh();
}

// Drops the observer whose lambda holds this, so the runtime stops calling into the menu once it
// is gone.
IvuPersonaMenu::~IvuPersonaMenu() { voice_.unobserve(observer_); }

void IvuPersonaMenu::refresh() {
    const auto inUse = ivukit::IvuVoiceRuntime::persona(voice_.settings(), ivukit::IvuPersonaDefaults::hostDefaultId);
    const QString name = QString::fromStdString(ivukit::IvuPanelCopy::name(inUse));
    button_->setText(name);
    const QString label = QString::fromStdString(
        qevkit::L10n::shared().t("qev.ivu.panel.personalityA11y", {{"name", name.toStdString()}}));
    setAccessibleName(label);
    button_->setAccessibleName(label);
    const QString inUseId = QString::fromStdString(inUse.id);
    // Checks each item whose id matches and unchecks the rest; if no id matches, no item stays
    // checked.
    for (QAction* item : menu_->actions()) item->setChecked(item->data().toString() == inUseId);
}

void IvuPersonaMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qevkitui::tokenColor(qevkit::IvuColor::line), 1));
    painter.setBrush(qevkitui::tokenColor(qevkit::IvuColor::nightElevated));
    // The half-pixel inset keeps the 1-pixel border inside the frame, so its edges are not
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace ivukitui
