#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QUrl>
#include <functional>

namespace vantorel {

// Opens a web page in the user's browser: through the desktop portal's
// OpenURI where a portal answers on the session bus, else through the
// desktop's opener, xdg-open (which may show the address, fragment
// included, on its command line); `notOpened` says when neither took it.
class PortalPageOpener : public QObject {
    Q_OBJECT
public:
    // `fallback`: what opens the page when no portal answers; none: the
    // desktop's opener, watched for an end that says it could not.
    explicit PortalPageOpener(QDBusConnection bus, std::function<void(const QUrl&)> fallback = {}, int timeoutMs = 5000,
                              QObject* parent = nullptr);

    void open(const QUrl& url);

signals:
    void notOpened(const QUrl& url);

private:
    void openWithDesktopOpener(const QUrl& url);

    QDBusConnection bus_;
    std::function<void(const QUrl&)> fallback_;
    int timeoutMs_;
};

class TeamConsoleOpener;

// Every page `console` opens goes to the desktop portal of the session bus
// (else Qt's desktop services), through an opener `console` owns.
void openConsolePagesOnDesktop(TeamConsoleOpener& console);

}  // namespace vantorel
