/*
 * Builds the file manager's ShowItems call and sends it without blocking; each watcher is parented
 * to calls_, and its answer counts as shown when the reply is not an error.
 */
#include "vantorel/services/opening/dbus_file_manager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>

namespace vantorel {

QDBusMessage showItemsCall(const std::vector<std::string>& paths) {
    QStringList uris;
    // Fully encoded: a decoded URI would read "#" in a file name as the start
    // of a fragment and "%20" as a space.
    for (const std::string& path : paths)
        uris << QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    // The second argument is the startup id, sent empty.
    call << uris << QString();
    return call;
}

DBusFileManager::DBusFileManager(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

void DBusFileManager::showItems(const std::vector<std::string>& paths, std::function<void(bool shown)> answered) {
    // With no bus connection the answer comes at once, before this returns, not later from the
    // event loop.
    if (!bus_.isConnected()) {
        answered(false);
        return;
    }
    const QDBusMessage call = showItemsCall(paths);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, timeoutMs_), &calls_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
                         answered(!finished->isError());
                         // Deleted later because the watcher is still emitting; destroying calls_
                         // first takes the watcher and its lambda with it, so answered is not
                         // called.
                         finished->deleteLater();
                     });
}

}  // namespace vantorel
