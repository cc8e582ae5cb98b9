#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

#include "ivukit/voice/posture/ivu_mic_posture.h"

namespace vantorel {

// The desktop's moments that close a live conversation, told to the
// microphone posture:
// - sleep: logind's PrepareForSleep(true), system bus;
// - lock: logind's Lock on this login session, system bus, and
//   ActiveChanged(true) of org.freedesktop.ScreenSaver (at
//   /org/freedesktop/ScreenSaver and /ScreenSaver) or of
//   org.gnome.ScreenSaver (at /org/gnome/ScreenSaver), session bus;
// - a switch to another user: this login session's Active property turning
//   false (logind's PropertiesChanged), system bus.
// Only signals from the services' own names are heard. Missing buses or
// services mean nothing is heard; nothing fails.
class DBusSystemEnds final : public QObject {
    Q_OBJECT
public:
    struct Names {
        QString logind = "org.freedesktop.login1";
        QString screenSaver = "org.freedesktop.ScreenSaver";
        QString gnomeScreenSaver = "org.gnome.ScreenSaver";
        // This login session's object; empty: asked of logind by our
        // process id, then by $XDG_SESSION_ID.
        QString sessionPath;
    };
    using Ended = std::function<void(ivukit::IvuMicPosture::Ended)>;

    DBusSystemEnds(QDBusConnection system, QDBusConnection session, Ended onEnded, Names names);
    explicit DBusSystemEnds(Ended onEnded);
    ~DBusSystemEnds() override;

    // The login session watched; empty when logind did not name one.
    const QString& sessionPath() const { return names_.sessionPath; }
    // How many signals are subscribed.
    int watching() const { return watching_; }

public slots:
    void prepareForSleep(bool starting);
    void sessionLocked();
    void sessionProperties(const QDBusMessage& message);
    void screenSaverActive(bool active);

private:
    QDBusConnection system_;
    QDBusConnection session_;
    Ended onEnded_;
    Names names_;
    int watching_ = 0;

    void resolveSessionPath();
    void watch(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
               const QString& member, const char* slot);
    void tell(ivukit::IvuMicPosture::Ended::Kind kind);
};

}  // namespace vantorel
