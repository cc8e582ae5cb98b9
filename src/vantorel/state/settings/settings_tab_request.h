#pragma once
#include <mutex>
#include <optional>

#include <QObject>
#include <QVariant>

#include "qevkit/settings/catalog/settings_tab.h"

namespace vantorel {

// How a screen asks the settings window for a tab. The tab is kept as the
// pending request until a settings window appears and takes it; an open
// window switches at once on `selectTab`, whose object is the tab's raw
// value. `send` may be called from any thread; the signal reaches the
// window on the GUI thread.
class SettingsTabRequest : public QObject {
    Q_OBJECT
public:
    static SettingsTabRequest& shared();

    // Records the tab as pending, then emits `selectTab` with its raw value.
    // It does not open the window: the caller does that next.
    void send(qevkit::SettingsTab tab);
    // The pending tab, cleared.
    std::optional<qevkit::SettingsTab> takePending();
    // What a settings window does with a request's object: the tab of a text
    // that is exactly a raw value, else none.
    static std::optional<qevkit::SettingsTab> tabOf(const QVariant& object);

signals:
    // The request's object: a tab's raw value as text.
    void selectTab(const QVariant& object);

private:
    explicit SettingsTabRequest(QObject* parent = nullptr) : QObject(parent) {}

    std::mutex lock_;
    std::optional<qevkit::SettingsTab> pending_;
};

}  // namespace vantorel
