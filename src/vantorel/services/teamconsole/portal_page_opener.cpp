/*
 * Opens team console pages by first asking the desktop portal over D-Bus. With no bus connection,
 * or when the call errs or times out, the address goes to the fallback. The default fallback
 * starts xdg-open as a watched process and raises notOpened if it is missing, fails to start or
 * exits non-zero. openConsolePagesOnDesktop links a console's opened signal to such an opener and
 * relays notOpened back to the console.
 */
#include "vantorel/services/teamconsole/portal_page_opener.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QVariantMap>

#include "qevkit/foundation/process/process_runner.h"
#include "vantorel/services/teamconsole/team_console_opener.h"

namespace vantorel {

PortalPageOpener::PortalPageOpener(QDBusConnection bus, std::function<void(const QUrl&)> fallback, int timeoutMs,
                                   QObject* parent)
    : QObject(parent), bus_(std::move(bus)), fallback_(std::move(fallback)), timeoutMs_(timeoutMs) {
    // The default fallback captures this, but it is stored in the opener itself, so it cannot
    // outlive it.
    if (!fallback_) fallback_ = [this](const QUrl& url) { openWithDesktopOpener(url); };
}

void PortalPageOpener::openWithDesktopOpener(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        emit notOpened(url);
        return;
    }
    const qevkit::ProcessRunner runner({QDir::homePath().toStdString(), {opener.toStdString()}, {}});
    qevkit::ProcessRequest request;
    request.executable = opener.toStdString();
    request.arguments = {url.toString(QUrl::FullyEncoded).toStdString()};
    // The opener may stay for as long as the browser runs; only an end
    // with a failure is heard, back on this thread.
    QPointer<PortalPageOpener> self(this);
    const bool started = runner.startWatched(request, [self, url](int status) {
        if (status == 0) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, url] {
                // Emitted only if the opener still exists when the queued call runs.
                if (self) emit self->notOpened(url);
            },
            Qt::QueuedConnection);
    });
    if (!started) emit notOpened(url);
}

void PortalPageOpener::open(const QUrl& url) {
    if (!bus_.isConnected()) {
        fallback_(url);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.OpenURI", "OpenURI");
    // OpenURI takes a parent window handle (left empty), the URI and an options map.
    call << QString() << url.toString(QUrl::FullyEncoded) << QVariantMap();
    // The watcher is parented to the opener, so its callback cannot run after the opener is
    // destroyed; each finished watcher deletes itself later.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, url](QDBusPendingCallWatcher* finished) {
        // Any reply error, a timeout included, sends the page to the fallback; a successful reply
        // ends the work.
        if (finished->isError()) fallback_(url);
        finished->deleteLater();
    });
}

void openConsolePagesOnDesktop(TeamConsoleOpener& console) {
    // Parented to the console, so the opener lives as long as the console; portal calls wait up to
    // 5000 ms.
    auto* pages = new PortalPageOpener(QDBusConnection::sessionBus(), {}, 5000, &console);
    QObject::connect(&console, &TeamConsoleOpener::opened, pages,
                     [pages](const QString& address) { pages->open(QUrl::fromEncoded(address.toUtf8())); });
    QObject::connect(pages, &PortalPageOpener::notOpened, &console,
                     [&console](const QUrl& url) { emit console.notOpened(url.toString(QUrl::FullyEncoded)); });
}

}  // namespace vantorel
