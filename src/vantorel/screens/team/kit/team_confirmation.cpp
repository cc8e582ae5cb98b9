/*
 * Builds and runs the team confirmation dialog. ask either reuses a visible dialog over the same
 * parent or creates a self-deleting one. The constructor lays out the face built from the request,
 * with one row per device when a key share lists them. Each tickable row's checkbox is kept in
 * ticks_ beside its device id, and ticked reads them back and filters them through the face.
 * confirmPressed takes the perform callback out, closes the dialog and schedules the callback with
 * the chosen ids on a zero-delay timer tied to the parent or the application.
 */
#include "vantorel/screens/team/kit/team_confirmation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/kit/team_panel.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;

namespace {

constexpr char kTeamConfirmationName[] = "team-confirmation";
constexpr int kTeamConfirmationWidth = 480;

// Builds one device panel and reports its checkbox through `tick`: a new checkbox when the device
// is tickable, otherwise nullptr plus a refusal line in the beacon colour. The caller reads `tick`
// to learn whether the row can be confirmed.
QWidget* confirmationDeviceRow(const TeamConfirmationDevice& device, QCheckBox** tick) {
    auto* row = new TeamPanel({Theme::vantorPanel, Theme::vantorBorder, 6, false});
    row->setObjectName(qevkitui::qtext("team-confirm-device-" + teamShortId(device.deviceId)));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(teamText(device.name, Theme::label, Theme::vantorInk, "team-confirm-device-name", 1), 1);
    auto* fingerprint =
        teamText(device.fingerprint, Theme::mono, Theme::vantorInk, "team-confirm-device-fingerprint", 1);
    // Selectable with the mouse so the fingerprint text can be copied.
    fingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(fingerprint);
    column->addLayout(head);
    if (device.tickable) {
        *tick = new QCheckBox(qevkitui::qtext(device.tickLabel));
        (*tick)->setObjectName(qevkitui::qtext(device.objectName));
        (*tick)->setFont(qevkitui::kitFont(Theme::body));
        (*tick)->setAccessibleName(qevkitui::qtext(device.name + ", " + device.fingerprint + ", " + device.tickLabel));
        column->addWidget(*tick);
    } else {
        *tick = nullptr;
        column->addWidget(
            teamText(device.tickLabel, Theme::body, qevkit::Theme::beacon, "team-confirm-device-refused"));
    }
    return row;
}

}  // namespace

TeamConfirmation* TeamConfirmation::ask(QWidget* parent, const TeamConfirmationRequest& request, Perform perform) {
    // Only direct children named "team-confirmation" that are visible count, so a hidden one lets
    // a new dialog open. When one is found, the new request and its perform are dropped without
    // running.
    if (parent)
        for (auto* open : parent->findChildren<TeamConfirmation*>(kTeamConfirmationName, Qt::FindDirectChildrenOnly))
            if (open->isVisible()) return open;
    auto* dialog = new TeamConfirmation(request, std::move(perform), parent);
    // With WA_DeleteOnClose the dialog frees itself on close, so callers must not keep the
    // returned pointer past that point.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once, so ask does not block.
    dialog->open();
    return dialog;
}

TeamConfirmation::TeamConfirmation(const TeamConfirmationRequest& request, Perform perform, QWidget* parent)
    : QDialog(parent), face_(teamConfirmationFace(request)), perform_(std::move(perform)) {
    setObjectName(kTeamConfirmationName);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qevkitui::qtext(face_.title));
    setFixedWidth(kTeamConfirmationWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(teamText(face_.title, Theme::title, Theme::vantorInk, "team-confirmation-title"));
    column->addWidget(teamText(face_.message, Theme::bodyDesktop, Theme::vantorMuted, "team-confirmation-message"));
    if (face_.listsDevices) {
        auto* devices = new QWidget;
        devices->setObjectName("team-confirmation-devices");
        auto* list = new QVBoxLayout(devices);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        list->addWidget(teamText(face_.devicesHeading, Theme::overline, Theme::vantorMuted, "team-confirm-heading", 1));
        for (const TeamConfirmationDevice& device : face_.devices) {
            QCheckBox* tick = nullptr;
            list->addWidget(confirmationDeviceRow(device, &tick));
            // Only tickable devices enter ticks_, because refused rows have no checkbox to read
            // back.
            if (tick) ticks_.emplace_back(device.deviceId, tick);
        }
        list->addWidget(teamText(face_.devicesNote, Theme::body, Theme::vantorMuted, "team-confirm-note"));
        column->addWidget(devices);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    cancel_ = new qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{}, qevkitui::qtext(face_.cancel));
    cancel_->setObjectName("team-confirmation-cancel");
    confirm_ = face_.destructive
                   ? new qevkitui::VantorButton(qevkitui::VantorDestructiveButtonStyle{}, qevkitui::qtext(face_.verb))
                   : new qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{}, qevkitui::qtext(face_.verb));
    confirm_->setObjectName("team-confirmation-confirm");
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
    // Wrapped texts decide the height at the dialog's one width.
    setMinimumHeight(column->heightForWidth(kTeamConfirmationWidth));
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QAbstractButton::clicked, this, &TeamConfirmation::confirmPressed);
}

std::vector<std::string> TeamConfirmation::ticked() const {
    std::vector<std::string> ids;
    for (const auto& [id, tick] : ticks_)
        if (tick->isChecked()) ids.push_back(id);
    return tickedDevices(face_, ids);
}

void TeamConfirmation::confirmPressed() {
    // perform_ is moved out and then cleared explicitly, since a moved-from function is left in an
    // unspecified state. A second click before the dialog closes then finds nothing to run, so the
    // action runs at most once.
    Perform perform = std::move(perform_);
    perform_ = {};
    // Ticks are read now, while the checkboxes still exist, because after accept the dialog may be
    // deleted.
    std::vector<std::string> chosen = ticked();
    // The dialog closes (and may be deleted) before the action starts.
    QObject* context = parent() ? parent() : QCoreApplication::instance();
    accept();
    if (!perform) return;
    // A zero timeout runs perform on the next event-loop turn, after the dialog has closed. The
    // callback and the ids are moved into the lambda, so nothing in it refers to the dialog.
    QTimer::singleShot(0, context, [perform = std::move(perform), chosen = std::move(chosen)]() mutable {
        perform(std::move(chosen));
    });
}

}  // namespace vantorel
