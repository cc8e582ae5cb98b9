/*
 * Builds the team cloud settings tab and keeps it in step with three sources. The configuration
 * holds the cloud address. The window's view store holds the invite code, the device name and the
 * enrolment's progress, note and error. The team state holds the enrolment reading and the vault
 * team count. Edits write straight into these stores, and draw repaints every label and button
 * from them when the view store or the vault changes, so the widgets keep little state of their
 * own. Enrolment and the readiness check run through TeamCloudCalls and report back by callback,
 * while the console buttons go through the openConsole and followConsole hooks.
 */
#include "vantorel/screens/settings/team_cloud_tab.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/l10n_markdown.h"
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

// A plain line edit for this tab's fields. With mono set it uses the design kit's monospaced font,
// which the address and invite fields use.
QLineEdit* teamField(const QString& value, const QString& placeholder, const char* name, bool mono) {
    auto* field = new QLineEdit(value);
    field->setPlaceholderText(placeholder);
    field->setObjectName(name);
    if (mono) field->setFont(qevkitui::kitFont(Theme::mono));
    return field;
}

}  // namespace

TeamCloudTab::TeamCloudTab(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("settings-team-cloud-column");
    QVBoxLayout* outer = Blocks::column(this, 16);
    auto* content = new QWidget;
    QVBoxLayout* rows = Blocks::column(content, 8);

    // Starts empty; draw fills it from the team state's enrolment reading.
    stateLine_ = Blocks::text({}, {11, qevkit::FontWeight::medium}, Theme::signal, "settings-team-cloud-state");
    rows->addWidget(stateLine_);
    // The field starts from the configured endpoint. The hosted endpoint is only its placeholder
    // and shows while the field is empty.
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
    // Starts empty, holds at most two lines, and is shown by draw only once the readiness check
    // has a line to show.
    readinessLine_ = Blocks::text({}, {10}, Theme::signal, "settings-cloud-readiness", 2);
    checkLayout->addWidget(check_);
    checkLayout->addWidget(readinessLine_, 1);
    checkLayout->addStretch(0);
    rows->addWidget(checkRow);

    // Five buttons do not fit one row of the column: three, then two.
    auto* consoleRow = new QWidget;
    // Each line of buttons is its own horizontal row, and these rows stack six points apart.
    auto* consoleRows = Blocks::column(consoleRow, 6);
    QHBoxLayout* consoleLayout = nullptr;
    int placed = 0;
    // Each entry pairs a button's title and object name with the console tab it opens. An optional
    // help key supplies the button's tooltip.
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
        // The tab name is copied into the capture as a std::string, so the lambda does not refer
        // to the array after the constructor returns. If openConsole is unset, a press does
        // nothing and no note appears.
        connect(button, &QAbstractButton::clicked, this, [this, tab = std::string(entry.tab)] {
            if (!parts_.openConsole) return;
            say(localized("vl.settings.consoleOpening"), false);
            parts_.openConsole(qevkit::TeamCloudSection::consoleTab(tab));
        });
        // placed is tested before it is incremented, so a new line starts at entries 0 and 3. With
        // four entries, the first line holds entries 0 to 2 and the second holds entry 3. The copy
        // button then joins that second line. Each finished line gets a trailing stretch before
        // the next one starts.
        if (placed++ % 3 == 0) {
            if (consoleLayout) consoleLayout->addStretch(1);
            auto* line = new QWidget;
            consoleLayout = new QHBoxLayout(line);
            consoleLayout->setContentsMargins(0, 0, 0, 0);
            consoleLayout->setSpacing(8);
            consoleRows->addWidget(line);
        }
        consoleLayout->addWidget(button);
    }
    auto* copy = Blocks::button(localized("vl.settings.copyEndpoint"), "settings-copy-endpoint");
    connect(copy, &QAbstractButton::clicked, this, [this] {
        if (!parts_.copyText) return;
        // Reads the endpoint from the configuration at the moment of the press. Because the
        // address field writes the configuration on every edit, this copies what is typed now.
        const std::string endpoint = parts_.state.configuration().config().teamCloudEndpoint();
        parts_.copyText(endpoint);
        say(localized("vl.settings.endpointCopied", {{"endpoint", endpoint}}), false);
    });
    // consoleLayout is the line the loop opened last. It is set here because the array has
    // entries.
    consoleLayout->addWidget(copy);
    consoleLayout->addStretch(1);
    rows->addWidget(consoleRow);
    // What the last console button did: copied, handed to the browser, or
    // not opened, with the address to copy by hand.
    auto* noteRow = new QWidget;
    auto* noteLayout = new QHBoxLayout(noteRow);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(8);
    consoleNote_ = Blocks::text({}, {10}, Theme::signal, "settings-console-note", 3);
    // Both stay hidden until say shows them. The note hides again whenever it is given empty text.
    consoleNote_->hide();
    copyAddress_ = Blocks::button(localized("vl.settings.copyConsoleAddress"), "settings-copy-console-address");
    copyAddress_->hide();
    connect(copyAddress_, &QAbstractButton::clicked, this, [this] {
        // Does nothing unless a noBrowser answer has left an address. heard clears the address on
        // every answer, so only the latest answer counts.
        if (!parts_.copyText || unopenedAddress_.empty()) return;
        parts_.copyText(unopenedAddress_);
        say(localized("vl.settings.consoleAddressCopied"), false);
    });
    noteLayout->addWidget(consoleNote_, 1);
    noteLayout->addWidget(copyAddress_, 0, Qt::AlignTop);
    rows->addWidget(noteRow);
    // Routes each console answer to heard for as long as this tab exists. Without the hook, the
    // note keeps the opening message set by the press.
    if (parts_.followConsole)
        parts_.followConsole(this, [this](const SettingsHosted::ConsoleAnswer& answer) { heard(answer); });
    rows->addWidget(Blocks::text(localized("vl.settings.theWebConsoleIsMetadata"), {10}, Theme::vantorMuted));
    rows->addWidget(Blocks::divider());

    rows->addWidget(Blocks::text(localized("vl.settings.enrollThisMac"), {11, qevkit::FontWeight::semibold},
                                 Theme::vantorInk, "", 1));
    // The fields start from the view state, so text typed before the tab was rebuilt comes back.
    const qevkit::TeamCloudSection::EnrolmentForm shown = form();
    invite_ = teamField(qtext(shown.inviteCode), QStringLiteral("vli_…"), "settings-invite-code", true);
    rows->addWidget(Blocks::labelled(localized("vl.settings.inviteCode"), invite_));
    deviceName_ =
        teamField(qtext(shown.deviceName), localized("vl.settings.thisMac"), "settings-enroll-device-name", false);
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
    enrolLayout->addStretch(0);
    rows->addWidget(enrolRow);
    QLabel* inviteHelp = L10nMarkdown::text(localized("vl.settings.inviteHelp").toStdString());
    inviteHelp->setObjectName("settings-invite-help");
    inviteHelp->setFont(qevkitui::kitFont(10));
    QPalette helpColors = inviteHelp->palette();
    helpColors.setColor(QPalette::WindowText, qevkitui::tokenColor(Theme::vantorMuted));
    inviteHelp->setPalette(helpColors);
    rows->addWidget(inviteHelp);
    teamsLine_ = Blocks::text({}, Theme::monoSmall, Theme::signal, "settings-vault-team-count");
    rows->addWidget(teamsLine_);
    outer->addWidget(Blocks::section(localized("vl.settings.overline.teamCloud"), content, "settings-team-cloud-card"));

    // Every keystroke writes the endpoint into the configuration. textEdited is not emitted for
    // setText calls, so setting text from code does not loop back here.
    connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) {
        parts_.state.configuration().editConfig(
            [value = text.toStdString()](qevkit::Config& c) { c.setTeamCloudEndpoint(value); });
    });
    // The invite and the device name are written to the view store, whose changed signal then
    // calls draw.
    connect(invite_, &QLineEdit::textEdited, this, [this](const QString& text) {
        parts_.view.update([&text](SettingsViewState& v) { v.inviteCode = text.toStdString(); });
    });
    connect(deviceName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        parts_.view.update([&text](SettingsViewState& v) { v.enrollDeviceName = text.toStdString(); });
    });
    // draw runs after every view update, including the answer to an enrolment that an earlier
    // instance of this tab started.
    connect(&parts_.view, &SettingsViewStore::changed, this, &TeamCloudTab::draw);
    connect(enrol_, &QAbstractButton::clicked, this, &TeamCloudTab::enrolThisComputer);
    connect(check_, &QAbstractButton::clicked, this, &TeamCloudTab::checkCloud);
    connect(&parts_.state.team(), &TeamState::vaultChanged, this, &TeamCloudTab::draw);
    // Paints once at construction, before any signal has fired.
    draw();
}

// Copies five view-state fields into a section form: invite, device name, in-flight flag, note and
// error.
qevkit::TeamCloudSection::EnrolmentForm TeamCloudTab::form() const {
    const SettingsViewState& v = parts_.view.state();
    return {v.inviteCode, v.enrollDeviceName, v.enrollInFlight, v.enrollNote, v.enrollError};
}

// Writes all five fields in one update, so listeners see a single change.
void TeamCloudTab::store(const qevkit::TeamCloudSection::EnrolmentForm& form) {
    parts_.view.update([&form](SettingsViewState& v) {
        v.inviteCode = form.inviteCode;
        v.enrollDeviceName = form.deviceName;
        v.enrollInFlight = form.inFlight;
        v.enrollNote = form.note;
        v.enrollError = form.error;
    });
}

// begin updates the form for the current endpoint. The form is stored whether or not a request
// comes back, so any note or error from a refusal is shown. With no request, the enrolment counts
// as finished at once.
void TeamCloudTab::enrolThisComputer() {
    qevkit::TeamCloudSection::EnrolmentForm next = form();
    if (!next.canEnrol()) return;
    const auto request = next.begin(parts_.state.configuration().config().teamCloudEndpoint());
    store(next);
    if (!request) {
        emit enrolmentFinished();
        return;
    }
    // The answer lands in the window's view state, which outlives this tab.
    SettingsViewStore* view = &parts_.view;
    AppState* state = &parts_.state;
    QPointer<TeamCloudTab> self(this);
    TeamCloudCalls::enrol(parts_.services, *request, view, [view, state, self](const TeamCloudCalls::Enrolled& result) {
        view->update([&result](SettingsViewState& v) {
            // Rebuilds the form from the view state as it is when the answer arrives, not from
            // next. Edits made during the call therefore survive. The device name is not written
            // back.
            qevkit::TeamCloudSection::EnrolmentForm done{v.inviteCode, v.enrollDeviceName, v.enrollInFlight,
                                                         v.enrollNote, v.enrollError};
            done.finish(result);
            v.inviteCode = done.inviteCode;
            v.enrollInFlight = done.inFlight;
            v.enrollNote = done.note;
            v.enrollError = done.error;
        });
        // The vault summary is refreshed only when the result converts to true. enrolmentFinished
        // is emitted only if the tab still exists.
        if (result) state->refreshVaultSummary();
        if (self) emit self->enrolmentFinished();
    });
}

void TeamCloudTab::checkCloud() {
    // begin refuses while a check is under way, so a second press is dropped. draw then shows the
    // checking title and disables the button.
    if (!readiness_.begin()) return;
    draw();
    // The endpoint is read once, at the moment of the press. The tab is passed alongside the
    // callback, which uses this directly.
    TeamCloudCalls::checkReadiness(parts_.services, parts_.state.configuration().config().teamCloudEndpoint(), this,
                                   [this](const qevkit::TeamCloudProbeResult& result) {
                                       readiness_.finish(result);
                                       draw();
                                       emit readinessChecked();
                                   });
}

// An empty note hides the line. The copy button appears only for a problem that leaves an address
// to copy.
void TeamCloudTab::say(const QString& note, bool problem) {
    consoleNote_->setText(note);
    consoleNote_->setColor(problem ? Theme::beacon : Theme::signal);
    consoleNote_->setVisible(!note.isEmpty());
    copyAddress_->setVisible(problem && !unopenedAddress_.empty());
}

void TeamCloudTab::heard(const SettingsHosted::ConsoleAnswer& answer) {
    using Kind = SettingsHosted::ConsoleAnswer::Kind;
    // Cleared first, so an answer that is not noBrowser hides the copy button an earlier noBrowser
    // answer showed.
    unopenedAddress_.clear();
    switch (answer.kind) {
        case Kind::handedToBrowser: say(localized("vl.settings.consoleHanded"), false); return;
        case Kind::noBrowser: {
            // The page without its fragment, which holds the sign-in code.
            unopenedAddress_ = answer.address;
            // The shown page drops everything from the '#' onward. unopenedAddress_ keeps the full
            // address for the copy button.
            const QUrl page =
                QUrl::fromEncoded(QByteArray::fromStdString(answer.address)).adjusted(QUrl::RemoveFragment);
            say(localized("vl.settings.consoleNoBrowser", {{"page", page.toString().toStdString()}}), true);
            return;
        }
        case Kind::nothingToOpen:
            // With no problem text the general message is used; otherwise the problem is named in
            // the note.
            say(answer.problem.empty() ? localized("vl.settings.consoleNothing")
                                       : localized("vl.settings.consoleNothingBecause", {{"problem", answer.problem}}),
                true);
            return;
    }
}

void TeamCloudTab::draw() {
    const TeamState& team = parts_.state.team();
    stateLine_->setText(qtext(qevkit::TeamCloudSection::stateLine(team.enrolmentReading())));
    // The line is coloured signal when statePositive holds for the vault team count, and the
    // unverified state colour otherwise.
    stateLine_->setColor(qevkit::TeamCloudSection::statePositive(team.vaultTeamCount()) ? Theme::signal
                                                                                        : StateColor::unverified);
    // teamsLine returns an optional. An empty one clears the line and hides it.
    const auto teams = qevkit::TeamCloudSection::teamsLine(team.vaultTeamCount());
    teamsLine_->setText(teams ? qtext(*teams) : QString());
    teamsLine_->setVisible(teams.has_value());

    const qevkit::TeamCloudSection::EnrolmentForm shown = form();
    // The button reads as enrolling while a request is in flight. canEnrol alone decides whether
    // it is enabled.
    Blocks::retitle(enrol_, localized(shown.inFlight ? "vl.settings.enrolling" : "vl.settings.enroll"));
    enrol_->setEnabled(shown.canEnrol());
    enrolNote_->setText(shown.note ? qtext(*shown.note) : QString());
    enrolNote_->setVisible(shown.note.has_value());
    enrolError_->setText(shown.error ? qtext(*shown.error) : QString());
    enrolError_->setVisible(shown.error.has_value());
    // The text is set only when it differs, so typing is not disturbed. It changes when finish
    // alters the invite behind the field.
    if (invite_->text().toStdString() != shown.inviteCode) invite_->setText(qtext(shown.inviteCode));

    // While a check runs, the button shows the checking title and cannot be pressed.
    Blocks::retitle(check_, localized(readiness_.checking() ? "vl.settings.checkingCloud" : "vl.settings.checkCloud"));
    check_->setEnabled(!readiness_.checking());
    const auto line = readiness_.line();
    readinessLine_->setText(line ? qtext(*line) : QString());
    // The colour is set even while the line is hidden. It is signal only when the last result was
    // ready and beacon otherwise.
    readinessLine_->setColor(readiness_.ready() ? Theme::signal : Theme::beacon);
    readinessLine_->setVisible(line.has_value());
}

}  // namespace vantorel
