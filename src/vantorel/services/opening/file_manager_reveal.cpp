#include "vantorel/services/opening/file_manager_reveal.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "vantorel/services/opening/dbus_file_manager.h"

namespace vantorel {

void revealInFileManager(const std::string& path) {
    if (path.empty()) return;
    const QString target = QString::fromStdString(path);
    // Asked without waiting: a file manager that is slow to answer must not
    // hold the window.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(showItemsCall({path}), 2000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [target](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        if (!answered->isError()) return;
        // The folder that holds it; a folder path is its own parent's child.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absolutePath()));
    });
}

}  // namespace vantorel
