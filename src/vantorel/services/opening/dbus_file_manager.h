#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <string>
#include <vector>

#include "qevkit/findings/opening/finding_opener.h"

namespace vantorel {

// The ShowItems call for `paths`, as file URIs fully encoded.
QDBusMessage showItemsCall(const std::vector<std::string>& paths);

// The desktop's file manager over its session-bus interface
// (org.freedesktop.FileManager1.ShowItems). The call does not block: the
// answer comes back on the GUI thread, and no file manager on the bus, an
// error reply or no reply within the time-out all count as not shown.
// GUI thread.
class DBusFileManager : public qevkit::FileManagerShowing {
public:
    explicit DBusFileManager(QDBusConnection bus, int timeoutMs = 3000);
    void showItems(const std::vector<std::string>& paths, std::function<void(bool shown)> answered) override;

private:
    QDBusConnection bus_;
    int timeoutMs_;
    // Owns the calls in flight: an answer that comes after the file manager
    // (and the opener that waits for it) is gone is dropped.
    QObject calls_;
};

}  // namespace vantorel
