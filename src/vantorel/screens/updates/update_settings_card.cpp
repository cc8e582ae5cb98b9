/*
 * Builds the software update card's widgets once in the constructor and paints them from a model
 * in setModel. The card keeps the last model, so a click on the primary button reports that
 * model's primaryRestarts. The switches' toggles are forwarded as the card's signals. setModel
 * blocks those signals while it sets the switch states, so a model write never echoes back as a
 * user toggle.
 */
#include "vantorel/screens/updates/update_settings_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

namespace {

using qevkit::Theme;
using qevkitui::qtext;

// A text widget named for lookup by object name, with font and color fixed at creation and its
// text left for setModel.
qevkitui::KitText* updateCardText(const QFont& font, qevkit::ColorToken color, const char* name) {
    auto* text = new qevkitui::KitText;
    text->setObjectName(name);
    text->setFont(font);
    text->setColor(color);
    text->setMaxLines(0);
    return text;
}

// A switch row: title over help on the left, the switch on the right.
QWidget* updateSwitchRow(qevkitui::KitText* title, qevkitui::KitText* help, QCheckBox* box) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(help);
    line->addLayout(texts, 1);
    line->addWidget(box, 0, Qt::AlignTop);
    return row;
}

}  // namespace

UpdateSettingsCard::UpdateSettingsCard(QWidget* parent) : QWidget(parent) {
    setObjectName("settings-update-card");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Empty until the first setModel.
    overline_ = new qevkitui::SectionOverline({});
    column->addWidget(overline_);

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    // Starts at the unverified color until a model sets the tone.
    dot_ = new qevkitui::Dot(qevkit::StateColor::unverified, 10);
    dot_->setObjectName("settings-update-dot");
    status->addWidget(dot_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QFont semibold = qevkitui::kitFont(13, qevkit::FontWeight::semibold);
    headline_ = updateCardText(semibold, Theme::vantorInk, "settings-update-headline");
    detail_ = updateCardText(qevkitui::kitFont(Theme::body), Theme::vantorMuted, "settings-update-detail");
    reason_ = updateCardText(qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "settings-update-reason");
    updatedFrom_ =
        updateCardText(qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "settings-update-updated-from");
    // Stacked in this order: headline, detail, reason, updated-from.
    for (auto* t : {headline_, detail_, reason_, updatedFrom_}) texts->addWidget(t);
    status->addLayout(texts, 1);
    status->addSpacing(12);
    // Built with an empty title; setModel writes the title into the button's content.
    primary_ = new qevkitui::VantorButton(qevkitui::vantorQuiet(), QString());
    primary_->setObjectName("settings-update-primary");
    status->addWidget(primary_, 0, Qt::AlignVCenter);
    column->addLayout(status);

    checksTitle_ = updateCardText(semibold, Theme::vantorInk, "settings-update-automatic-checks-title");
    checksHelp_ =
        updateCardText(qevkitui::kitFont(Theme::body), Theme::vantorMuted, "settings-update-automatic-checks-help");
    installTitle_ = updateCardText(semibold, Theme::vantorInk, "settings-update-automatic-install-title");
    installHelp_ =
        updateCardText(qevkitui::kitFont(Theme::body), Theme::vantorMuted, "settings-update-automatic-install-help");
    checks_ = new QCheckBox;
    checks_->setObjectName("settings-update-automatic-checks");
    install_ = new QCheckBox;
    install_->setObjectName("settings-update-automatic-install");
    column->addWidget(updateSwitchRow(checksTitle_, checksHelp_, checks_));
    column->addWidget(updateSwitchRow(installTitle_, installHelp_, install_));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new qevkitui::VantorCard(16, content));

    // Reads model_ when clicked, so the signal carries the latest model's choice between
    // restarting and checking.
    connect(primary_, &QAbstractButton::clicked, this, [this] { emit primaryClicked(model_.primaryRestarts); });
    connect(checks_, &QCheckBox::toggled, this, &UpdateSettingsCard::automaticChecksToggled);
    connect(install_, &QCheckBox::toggled, this, &UpdateSettingsCard::automaticInstallToggled);
}

void UpdateSettingsCard::setModel(const appupdate::UpdateCardModel& model) {
    model_ = model;
    // The overline is shown upper-cased.
    overline_->setText(qtext(model.overline).toUpper());
    dot_->setColor(model.tone);
    headline_->setText(qtext(model.headline));
    detail_->setText(qtext(model.detail));
    // An absent reason clears the text and hides the line, so no empty gap is left; updatedFrom
    // below works the same way.
    reason_->setText(qtext(model.reason.value_or("")));
    reason_->setVisible(model.reason.has_value());
    updatedFrom_->setText(qtext(model.updatedFrom.value_or("")));
    updatedFrom_->setVisible(model.updatedFrom.has_value());
    // The visible title is set only when the button's content is a KitText; the accessible text is
    // always set.
    if (auto* title = qobject_cast<qevkitui::KitText*>(primary_->content())) title->setText(qtext(model.primaryTitle));
    primary_->setAccessibleText(qtext(model.primaryTitle));
    primary_->setEnabled(model.primaryEnabled);
    // primaryShown hides the button entirely, while primaryEnabled only greys it.
    primary_->setVisible(model.primaryShown);
    checksTitle_->setText(qtext(model.automaticChecksTitle));
    checksHelp_->setText(qtext(model.automaticChecksHelp));
    installTitle_->setText(qtext(model.automaticInstallTitle));
    installHelp_->setText(qtext(model.automaticInstallHelp));
    checks_->setAccessibleName(qtext(model.automaticChecksTitle));
    install_->setAccessibleName(qtext(model.automaticInstallTitle));
    // The blockers last to the end of the function, covering both setChecked calls.
    const QSignalBlocker blockChecks(checks_);
    const QSignalBlocker blockInstall(install_);
    checks_->setChecked(model.automaticChecks);
    install_->setChecked(model.automaticInstall);
}

}  // namespace vantorel
