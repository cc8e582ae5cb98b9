/*
 * Paints a rounded, outlined card holding one sentence about where the assistant speaks from, and
 * on request a persona menu above it. The sentence starts as the not-hosting form with no host
 * named, until setHost replaces it.
 */
#include "ivukit-ui/assistantsettings/section/ivu_settings_section.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ivukit-ui/orb/persona/ivu_persona_menu.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"

namespace ivukitui {

IvuSettingsSection::IvuSettingsSection(const ivukit::IvuFormPalette& palette, bool personality, QWidget* parent)
    : QWidget(parent), palette_(palette), personality_(personality) {
    setObjectName("ivu-settings-section");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    host_ = qevkitui::kitText(hostSentence(false, std::nullopt), qevkitui::kitFont(11), palette_.muted,
                              "ivu-settings-host", 0);
    column->addWidget(host_);
}

std::string IvuSettingsSection::hostSentence(bool hosting, const std::optional<std::string>& hostElsewhere,
                                             const qevkit::L10n& l10n) {
    // When not hosting, the named host, or the not-measured text when none is given, fills the
    // host slot of the elsewhere sentence.
    if (hosting) return l10n.t("vl.ivu.settings.hostHere");
    return l10n.t("vl.ivu.settings.hostElsewhere",
                  {{"host", hostElsewhere ? *hostElsewhere : l10n.t("qev.honest.notMeasured")}});
}

void IvuSettingsSection::setHost(bool hosting, const std::optional<std::string>& hostElsewhere) {
    host_->setText(QString::fromStdString(hostSentence(hosting, hostElsewhere)));
    // The accessible name follows the new text, and updateGeometry lets the layout resize for a
    // sentence of a different length.
    host_->setAccessibleName(host_->text());
    updateGeometry();
}

IvuPersonaMenu* IvuSettingsSection::showPersonaMenu(qevkit::HonestState::Kind kind, ivukit::IvuVoiceRuntime& voice) {
    // Any previous menu is deleted first. personaMenu_ is null when there is none, and deleting
    // null does nothing. Index 0 puts the new menu above the host line.
    delete personaMenu_;
    personaMenu_ = new IvuPersonaMenu(kind, voice, this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, personaMenu_, 0, Qt::AlignLeft);
    return personaMenu_;
}

QString IvuSettingsSection::hostLine() const { return host_->text(); }

void IvuSettingsSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, qevkitui::tokenColor(palette_.card));
    painter.setPen(QPen(qevkitui::tokenColor(palette_.border), 1));
    painter.drawPath(card);
}

}  // namespace ivukitui
