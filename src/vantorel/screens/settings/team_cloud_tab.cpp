#include "vantorel/screens/settings/team_cloud_tab.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/services/teamcloud/team_cloud_enrolment.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

using qevkit::StateColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

namespace {

QLineEdit* teamField(const QString& value, const QString& placeholder, const char* name, bool mono) {
    auto* field = new QLineEdit(value);
    field->setPlaceholderText(placeholder);
    field->setObjectName(name);
    if (mono) field->setFont(qevkitui::kitFont(Theme::mono));
    return field;
}

// Inline code spans of a help text shown as plain text.
QString withoutCodeMarks(QString text) { return text.remove(QLatin1Char('`')); }

}  // namespace

TeamCloudTab::TeamCloudTab(Parts parts, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      form_(parts_.deviceName.empty() ? localized("vl.settings.thisMac").toStdString() : parts_.deviceName) {
    setObjectName("settings-team-cloud-column");
    setMaximumWidth(640);
    QVBoxLayout* outer = Blocks::column(this, 16);
    auto* content = new QWidget;
    QVBoxLayout* rows = Blocks::column(content, 8);

    stateLine_ = Blocks::text({}, {11, qevkit::FontWeight::medium}, Theme::signal, "settings-team-cloud-state");
    rows->addWidget(stateLine_);
    address_ =
        teamField(qtext(parts_.state.configuration().config().teamCloudEndpoint()),
                  qtext(std::string(qevkit::Config::hostedTeamCloudEndpoint)), "settings-team-cloud-address", true);
    rows->addWidget(Blocks::labelled(localized("vl.settings.cloudAddress"), address_));
    rows->addWidget(Blocks::text(localized("vl.settings.usedForTheReadinessCheck"), {10}, Theme::vantorMuted));

    auto* checkRow = new QWidget;
    auto* checkLayout = new QHBoxLayout(checkRow);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkLayout->setSpacing(8);
    check_ = Blocks::button(localized("vl.settings.checkCloud"), "settings-check-cloud");
    readinessLine_ = Blocks::text({}, {10}, Theme::signal, "settings-cloud-readiness", 2);
    checkLayout->addWidget(check_);
    checkLayout->addWidget(readinessLine_, 1);
    rows->addWidget(checkRow);

    auto* consoleRow = new QWidget;
    auto* consoleLayout = new QHBoxLayout(consoleRow);
    consoleLayout->setContentsMargins(0, 0, 0, 0);
    consoleLayout->setSpacing(8);
    struct ConsoleButton {
        QString title;
        const char* tab;
        const char* name;
        const char* helpKey;
    };
    const ConsoleButton consoleButtons[] = {
        {localized("vl.team.openCloudConsole"), "fleet", "settings-open-fleet-console", nullptr},
        {"Console · Bylaws", "bylaws", "settings-open-console-bylaws", nullptr},
        {"Console · Connectors", "connectors", "settings-open-console-connectors",
         "vl.settings.openConnectorsCatalogSsoSiem"},
        {"Console · Auth", "auth", "settings-open-console-auth", "vl.settings.oidcSamlScimConfigTruth"},
    };
    for (const ConsoleButton& entry : consoleButtons) {
        auto* button = Blocks::button(entry.title, entry.name);
        if (entry.helpKey) button->setToolTip(localized(entry.helpKey));
        connect(button, &QAbstractButton::clicked, this, [this, tab = std::string(entry.tab)] {
            if (parts_.openConsole) parts_.openConsole(qevkit::TeamCloudSection::consoleTab(tab));
        });
        consoleLayout->addWidget(button);
    }
    auto* copy = Blocks::button(localized("vl.settings.copyEndpoint"), "settings-copy-endpoint");
    connect(copy, &QAbstractButton::clicked, this, [this] {
        if (parts_.copyText) parts_.copyText(parts_.state.configuration().config().teamCloudEndpoint());
    });
    consoleLayout->addWidget(copy);
    consoleLayout->addStretch(1);
    rows->addWidget(consoleRow);
    rows->addWidget(Blocks::text(localized("vl.settings.theWebConsoleIsMetadata"), {10}, Theme::vantorMuted));
    rows->addWidget(Blocks::divider());

    rows->addWidget(Blocks::text(localized("vl.settings.enrollThisMac"), {11, qevkit::FontWeight::semibold},
                                 Theme::vantorInk, "", 1));
    invite_ = teamField({}, QStringLiteral("vli_…"), "settings-invite-code", true);
    rows->addWidget(Blocks::labelled(localized("vl.settings.inviteCode"), invite_));
    deviceName_ =
        teamField(qtext(form_.deviceName), localized("vl.settings.thisMac"), "settings-enroll-device-name", false);
    rows->addWidget(Blocks::labelled(localized("vl.settings.deviceName"), deviceName_));
    auto* enrolRow = new QWidget;
    auto* enrolLayout = new QHBoxLayout(enrolRow);
    enrolLayout->setContentsMargins(0, 0, 0, 0);
    enrolLayout->setSpacing(8);
    enrol_ = Blocks::button(localized("vl.settings.enroll"), "settings-enroll", true);
    enrolNote_ = Blocks::text({}, {10}, Theme::signal, "settings-enroll-note", 2);
    enrolError_ = Blocks::text({}, {10}, Theme::beacon, "settings-enroll-error", 2);
    enrolLayout->addWidget(enrol_);
    enrolLayout->addWidget(enrolNote_, 1);
    enrolLayout->addWidget(enrolError_, 1);
    rows->addWidget(enrolRow);
    rows->addWidget(Blocks::text(withoutCodeMarks(localized("vl.settings.inviteHelp")), {10}, Theme::vantorMuted));
    teamsLine_ = Blocks::text({}, Theme::monoSmall, Theme::signal, "settings-vault-team-count");
    rows->addWidget(teamsLine_);
    outer->addWidget(Blocks::section(localized("vl.settings.overline.teamCloud"), content, "settings-team-cloud-card"));

    connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) {
        parts_.state.configuration().editConfig(
            [value = text.toStdString()](qevkit::Config& c) { c.setTeamCloudEndpoint(value); });
    });
    connect(invite_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.inviteCode = text.toStdString();
        draw();
    });
    connect(deviceName_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.deviceName = text.toStdString(); });
    connect(enrol_, &QAbstractButton::clicked, this, &TeamCloudTab::enrolThisComputer);
    connect(check_, &QAbstractButton::clicked, this, &TeamCloudTab::checkCloud);
    connect(&parts_.state.team(), &TeamState::vaultChanged, this, &TeamCloudTab::draw);
    draw();
}

void TeamCloudTab::enrolThisComputer() {
    if (!form_.canEnrol()) return;
    const auto request = form_.begin(parts_.state.configuration().config().teamCloudEndpoint());
    draw();
    if (!request) {
        emit enrolmentFinished();
        return;
    }
    TeamCloudCalls::enrol(parts_.services, *request, this, [this](const TeamCloudCalls::Enrolled& result) {
        form_.finish(result);
        invite_->setText(qtext(form_.inviteCode));
        if (result) parts_.state.refreshVaultSummary();
        draw();
        emit enrolmentFinished();
    });
}

void TeamCloudTab::checkCloud() {
    if (!readiness_.begin()) return;
    draw();
    TeamCloudCalls::checkReadiness(parts_.services, parts_.state.configuration().config().teamCloudEndpoint(), this,
                                   [this](const qevkit::TeamCloudProbeResult& result) {
                                       readiness_.finish(result);
                                       draw();
                                       emit readinessChecked();
                                   });
}

void TeamCloudTab::draw() {
    const TeamState& team = parts_.state.team();
    stateLine_->setText(qtext(qevkit::TeamCloudSection::stateLine(team.enrolmentReading())));
    stateLine_->setColor(qevkit::TeamCloudSection::statePositive(team.vaultTeamCount()) ? Theme::signal
                                                                                        : StateColor::unverified);
    const auto teams = qevkit::TeamCloudSection::teamsLine(team.vaultTeamCount());
    teamsLine_->setText(teams ? qtext(*teams) : QString());
    teamsLine_->setVisible(teams.has_value());

    Blocks::retitle(enrol_, localized(form_.inFlight() ? "vl.settings.enrolling" : "vl.settings.enroll"));
    enrol_->setEnabled(form_.canEnrol());
    enrolNote_->setText(form_.note() ? qtext(*form_.note()) : QString());
    enrolNote_->setVisible(form_.note().has_value());
    enrolError_->setText(form_.error() ? qtext(*form_.error()) : QString());
    enrolError_->setVisible(form_.error().has_value());

    Blocks::retitle(check_, localized(readiness_.checking() ? "vl.settings.checkingCloud" : "vl.settings.checkCloud"));
    check_->setEnabled(!readiness_.checking());
    const auto line = readiness_.line();
    readinessLine_->setText(line ? qtext(*line) : QString());
    readinessLine_->setColor(readiness_.ready() ? Theme::signal : Theme::beacon);
    readinessLine_->setVisible(line.has_value());
}

}  // namespace vantorel
