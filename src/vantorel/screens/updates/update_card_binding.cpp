/*
 * Keeps the update card in step with the updater. The constructor seeds the two switch values from
 * the settings and registers an observer that queues refresh() onto the binding's thread. It also
 * wires the card's three signals to updater calls or settings writes, and draws once. refresh
 * builds the card's model from the updater's status and version facts, the switch values, the
 * clock's time, and whether the channel reports no problem.
 */
#include "vantorel/screens/updates/update_card_binding.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>

#include "vantorel/screens/updates/update_settings_card.h"

namespace vantorel {

UpdateCardBinding::UpdateCardBinding(UpdateSettingsCard& card, appupdate::AppUpdater& updater,
                                     const qevkit::Clock& clock)
    : QObject(&card), card_(card), updater_(updater), clock_(clock) {
    card.installEventFilter(this);
    automaticChecks_ = updater_.settings().automaticChecks();
    automaticInstall_ = updater_.settings().automaticInstall();
    // The QPointer makes a queued refresh a no-op once the binding is gone.
    QPointer<UpdateCardBinding> self(this);
    updater_.setObserver([self](const appupdate::UpdateStatus&) {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) self->refresh();
            },
            Qt::QueuedConnection);
    });
    connect(&card, &UpdateSettingsCard::primaryClicked, this, [this](bool restarts) {
        if (restarts) {
            updater_.restartToUpdate();
        } else {
            updater_.checkNow();
        }
        refresh();
    });
    connect(&card, &UpdateSettingsCard::automaticChecksToggled, this, [this](bool on) {
        automaticChecks_ = on;
        updater_.settings().setAutomaticChecks(on);
        refresh();
    });
    connect(&card, &UpdateSettingsCard::automaticInstallToggled, this, [this](bool on) {
        automaticInstall_ = on;
        updater_.settings().setAutomaticInstall(on);
        refresh();
    });
    refresh();
}

bool UpdateCardBinding::eventFilter(QObject* watched, QEvent* event) {
    // Showing the card re-reads the switches, so settings changed elsewhere appear.
    if (watched == &card_ && event->type() == QEvent::Show) {
        automaticChecks_ = updater_.settings().automaticChecks();
        automaticInstall_ = updater_.settings().automaticInstall();
        refresh();
    }
    // The event is passed on, never swallowed.
    return QObject::eventFilter(watched, event);
}

void UpdateCardBinding::refresh() {
    card_.setModel(
        appupdate::UpdateCardModel::make({updater_.status(), updater_.appName(), updater_.currentVersion(),
                                          updater_.currentBuild(), updater_.updatedFrom(), automaticChecks_,
                                          automaticInstall_, clock_.now(), !updater_.channel().problem.has_value()}));
}

}  // namespace vantorel
