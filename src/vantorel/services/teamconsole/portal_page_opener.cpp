#include "vantorel/services/teamconsole/portal_page_opener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QVariantMap>

#include "vantorel/services/teamconsole/team_console_opener.h"

namespace vantorel {

PortalPageOpener::PortalPageOpener(QDBusConnection bus, std::function<void(const QUrl&)> fallback, int timeoutMs,
                                   QObject* parent)
    : QObject(parent), bus_(std::move(bus)), fallback_(std::move(fallback)), timeoutMs_(timeoutMs) {
    if (!fallback_) fallback_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void PortalPageOpener::open(const QUrl& url) {
    if (!bus_.isConnected()) {
        fallback_(url);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.OpenURI", "OpenURI");
    call << QString() << url.toString(QUrl::FullyEncoded) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, url](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) fallback_(url);
        finished->deleteLater();
    });
}

void openConsolePagesOnDesktop(TeamConsoleOpener& console) {
    auto* pages = new PortalPageOpener(QDBusConnection::sessionBus(), {}, 5000, &console);
    QObject::connect(&console, &TeamConsoleOpener::opened, pages,
                     [pages](const QString& address) { pages->open(QUrl::fromEncoded(address.toUtf8())); });
}

}  // namespace vantorel
