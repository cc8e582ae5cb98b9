#include "vantorel/screens/reviewcards/file_browser_reveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vantorel {

void revealInFileManager(const std::string& path) {
    const QString target = QString::fromStdString(path);
    if (target.isEmpty()) return;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(target).toString()} << QString();
    // Asked without waiting: a file manager that is slow to answer must not
    // hold the window.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [target](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        if (!answered->isError()) return;
        // The folder that holds it; a folder path is its own parent's child.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absolutePath()));
    });
}

}  // namespace vantorel
