/*
 * Carries a settings-tab request from any thread to the settings window. `send` stores the tab
 * under the mutex, then emits `selectTab` with the tab's raw value as a QString. A window that
 * opens later calls `takePending`, and an open window decodes the signal's object with `tabOf`.
 */
#include "vantorel/state/settings/settings_tab_request.h"

#include <string>

namespace vantorel {

SettingsTabRequest& SettingsTabRequest::shared() {
    // Allocated once and never deleted, so the shared instance outlives every window connected to
    // it.
    static SettingsTabRequest* request = new SettingsTabRequest;
    return *request;
}

void SettingsTabRequest::send(qevkit::SettingsTab tab) {
    {
        std::lock_guard hold(lock_);
        pending_ = tab;
    }
    // The signal is emitted after the lock is released, so a directly connected slot can call
    // `takePending` without waiting on the mutex.
    emit selectTab(QVariant(QString::fromUtf8(std::string(qevkit::SettingsTabs::raw(tab)))));
}

std::optional<qevkit::SettingsTab> SettingsTabRequest::takePending() {
    std::lock_guard hold(lock_);
    // Reading and clearing happen under one lock, so a single request is handed out once.
    return std::exchange(pending_, std::nullopt);
}

std::optional<qevkit::SettingsTab> SettingsTabRequest::tabOf(const QVariant& object) {
    // Any object that is not a string, even one that converts to text, gives no tab.
    if (object.typeId() != QMetaType::QString) return std::nullopt;
    return qevkit::SettingsTabs::fromRaw(object.toString().toStdString());
}

}  // namespace vantorel
