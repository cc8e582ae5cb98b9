/*
 * Turns logind and screen-saver D-Bus signals into microphone-posture endings passed to `onEnded`.
 * The constructor subscribes to sleep on the system bus and resolves the session path if none was
 * given. Only then, if a path is known, does it subscribe to that session's Lock and
 * PropertiesChanged. It finishes with screen-saver ActiveChanged at two freedesktop paths and one
 * GNOME path on the session bus, at most six subscriptions. A subscription that fails is skipped
 * and not counted. Resolving the path makes up to two blocking logind calls during construction.
 */
#include "vantorel/services/voice/dbus_system_ends.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace vantorel {
namespace {

// Each blocking logind call waits at most 2000 ms, so construction can stall for up to 4 s.
constexpr int kLogindAnswerMs = 2000;
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kLogindManager = "org.freedesktop.login1.Manager";
const char* const kLogindSession = "org.freedesktop.login1.Session";

}  // namespace

DBusSystemEnds::DBusSystemEnds(QDBusConnection system, QDBusConnection session, Ended onEnded, Names names)
    : system_(std::move(system)), session_(std::move(session)), onEnded_(std::move(onEnded)), names_(std::move(names)) {
    watch(system_, names_.logind, kLogindPath, kLogindManager, "PrepareForSleep", SLOT(prepareForSleep(bool)));
    // Resolution must come before the session subscriptions, which need the path.
    if (names_.sessionPath.isEmpty()) resolveSessionPath();
    if (!names_.sessionPath.isEmpty()) {
        watch(system_, names_.logind, names_.sessionPath, kLogindSession, "Lock", SLOT(sessionLocked()));
        watch(system_, names_.logind, names_.sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
              SLOT(sessionProperties(QDBusMessage)));
    }
    // Both paths are tried; each that connects adds one to `watching_`.
    for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"})
        watch(session_, names_.screenSaver, path, "org.freedesktop.ScreenSaver", "ActiveChanged",
              SLOT(screenSaverActive(bool)));
    watch(session_, names_.gnomeScreenSaver, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged",
          SLOT(screenSaverActive(bool)));
}

DBusSystemEnds::DBusSystemEnds(Ended onEnded)
    : DBusSystemEnds(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), std::move(onEnded), Names{}) {}

DBusSystemEnds::~DBusSystemEnds() = default;

void DBusSystemEnds::watch(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                           const QString& member, const char* slot) {
    // Counts only when the bus is connected and the match rule is accepted; a disconnected bus is
    // skipped without an attempt.
    if (bus.isConnected() && bus.connect(service, path, interface, member, this, slot)) ++watching_;
}

void DBusSystemEnds::resolveSessionPath() {
    if (!system_.isConnected()) return;
    QDBusMessage byPid = QDBusMessage::createMethodCall(names_.logind, kLogindPath, kLogindManager, "GetSessionByPID");
    // Sent as an unsigned 32-bit integer, the type GetSessionByPID takes.
    byPid << static_cast<uint>(::getpid());
    QDBusReply<QDBusObjectPath> reply = system_.call(byPid, QDBus::Block, kLogindAnswerMs);
    if (!reply.isValid()) {
        // A process started outside the login session (a terminal multiplexer,
        // a user service) still belongs to the session the desktop names.
        const QString id = qEnvironmentVariable("XDG_SESSION_ID");
        if (id.isEmpty()) return;
        QDBusMessage byId = QDBusMessage::createMethodCall(names_.logind, kLogindPath, kLogindManager, "GetSession");
        byId << id;
        reply = system_.call(byId, QDBus::Block, kLogindAnswerMs);
        if (!reply.isValid()) return;
    }
    // Reached only with a valid reply from one of the two calls; on any failure the path stays
    // empty.
    names_.sessionPath = reply.value().path();
}

void DBusSystemEnds::tell(ivukit::IvuMicPosture::Ended::Kind kind) {
    // Does nothing when no callback was given.
    if (onEnded_) onEnded_(ivukit::IvuMicPosture::Ended::of(kind));
}

void DBusSystemEnds::prepareForSleep(bool starting) {
    // PrepareForSleep(false), sent on resume, is ignored.
    if (starting) tell(ivukit::IvuMicPosture::Ended::Kind::sleep);
}

void DBusSystemEnds::sessionLocked() { tell(ivukit::IvuMicPosture::Ended::Kind::lock); }

void DBusSystemEnds::sessionProperties(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // PropertiesChanged carries the interface name, then the changed map; only changes to the
    // Session interface count.
    if (args.size() < 2 || args[0].toString() != kLogindSession) return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(args[1]);
    const auto active = changed.find("Active");
    if (active == changed.end()) return;
    QVariant value = *active;
    // A value still wrapped in QDBusVariant is unwrapped before its type is checked.
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // Only a boolean Active turning false ends the conversation as a user switch; true, or a
    // non-boolean value, is ignored.
    if (value.typeId() == QMetaType::Bool && !value.toBool()) tell(ivukit::IvuMicPosture::Ended::Kind::userSwitch);
}

void DBusSystemEnds::screenSaverActive(bool active) {
    // The screen saver turning off is ignored.
    if (active) tell(ivukit::IvuMicPosture::Ended::Kind::lock);
}

}  // namespace vantorel
