/*
 * Registers the orb and push-to-talk chords as global shortcuts through the desktop portal over
 * D-Bus. Each registration creates a portal session and binds one shortcut. Both steps are
 * requests whose Response signal requestAnswered stores in answers_, while request spins a local
 * event loop. bindings_ maps a ref to its chord and session. shortcutSignal turns Activated and
 * Deactivated into press and release for the handlers, and down_ filters out repeats. Sessions are
 * closed on unregister and on destruction.
 */
#include "vantorel/services/voice/portal_hot_keys.h"

#include <QCoreApplication>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {
namespace {

constexpr const char* kPortalRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kPortalSessionInterface = "org.freedesktop.portal.Session";

void registerPortalShortcutTypes() {
    // A function-local static runs the registration once per process, before any shortcut list is
    // marshalled or read.
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<PortalShortcutList>();
        return true;
    }();
    (void)registered;
}

// Runs the event loop until `done` holds or the time is up; user input
// waits, so the window cannot be acted on while the portal answers.
bool portalWait(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done()) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The single-shot limit ends the loop at the timeout.
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeout);
    QTimer poll;
    // Nothing signals when `done` turns true, so a 5 ms poll checks it again.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Checked again, so a timeout still returns true if `done` holds by then.
    return done();
}

// A portal path names the session or request as a string or an object path,
// depending on the portal's age.
QString portalPathText(const QVariant& value) {
    // A D-Bus object path is read as its path; any other type is read as text.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

PortalShortcutList portalShortcutsIn(const QVariant& value) {
    PortalShortcutList list;
    // The list may arrive still marshalled as a QDBusArgument or already as the registered type;
    // any other form gives an empty list.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        value.value<QDBusArgument>() >> list;
    else if (value.userType() == qMetaTypeId<PortalShortcutList>())
        list = value.value<PortalShortcutList>();
    return list;
}

}  // namespace

// Marshals a shortcut as a D-Bus struct of its id and its properties map.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

PortalHotKeys::PortalHotKeys(QDBusConnection bus, Timeouts timeouts, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), timeouts_(timeouts) {
    registerPortalShortcutTypes();
}

PortalHotKeys::~PortalHotKeys() {
    // Every bound session is closed, then the signal connections are undone if they were made.
    for (const auto& [ref, binding] : bindings_) closeSession(binding.session);
    if (listening_)
        for (const char* member : {"Activated", "Deactivated"})
            bus_.disconnect(portalService, portalPath, portalInterface, member, this,
                            SLOT(shortcutSignal(QDBusMessage)));
}

std::optional<std::uint32_t> PortalHotKeys::version(QDBusConnection bus, std::chrono::milliseconds timeout) {
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage get =
        QDBusMessage::createMethodCall(portalService, portalPath, "org.freedesktop.DBus.Properties", "Get");
    get << QString(portalInterface) << QStringLiteral("version");
    // Asked without blocking the thread, so a portal served in this
    // process can answer.
    QDBusPendingCall call = bus.asyncCall(get, static_cast<int>(timeout.count()));
    // The wait allows half a second beyond the call's own timeout, so the call's timeout error
    // arrives before the wait gives up.
    if (!portalWait([&] { return call.isFinished(); }, timeout + std::chrono::milliseconds(500))) return std::nullopt;
    const QDBusMessage reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    bool ok = false;
    const std::uint32_t v = value.toUInt(&ok);
    // Only an unsigned 32-bit value counts; any other type gives no version, even one that
    // converts.
    if (!ok || value.userType() != QMetaType::UInt) return std::nullopt;
    return v;
}

QString PortalHotKeys::shortcutId(ivukit::IvuChord chord) {
    // These ids must match between BindShortcuts and the ids that shortcutSignal compares.
    return chord == ivukit::IvuChord::orb ? QStringLiteral("orb") : QStringLiteral("push-to-talk");
}

QString PortalHotKeys::preferredTrigger(ivukit::IvuChord chord) {
    // The desktop shortcut notation: CTRL, ALT, SHIFT, LOGO, then the key's
    // keysym name.
    return chord == ivukit::IvuChord::orb ? QStringLiteral("CTRL+ALT+k") : QStringLiteral("ALT+space");
}

ivukit::IvuHotKeyService PortalHotKeys::service() { return HotKeyHandlers::serviceOf(this); }

bool PortalHotKeys::listen() {
    if (listening_) return true;
    if (!bus_.isConnected()) return false;
    bool all = true;
    for (const char* member : {"Activated", "Deactivated"})
        all = bus_.connect(portalService, portalPath, portalInterface, member, this,
                           SLOT(shortcutSignal(QDBusMessage))) &&
              all;
    // Set only when both connections succeed, so after a partial failure the next call connects
    // again.
    listening_ = all;
    return all;
}

int PortalHotKeys::install(ivukit::IvuHotKeyService::Handler handler, bool withReleases,
                           std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
    // Handlers are only added once the shortcut signals are connected, since they could not be
    // delivered otherwise.
    if (!listen()) return ivukit::IvuHotKeyService::notAvailable;
    ref = handlers_.add(std::move(handler), withReleases);
    return ivukit::IvuHotKeyService::ok;
}

QString PortalHotKeys::token() {
    // Unique within this process, made of the pid and a counter; for example, pid 4321 and counter
    // 7 give "vantorel4321_7".
    return QStringLiteral("vantorel%1_%2").arg(QCoreApplication::applicationPid()).arg(next_++);
}

std::optional<PortalHotKeys::Answer> PortalHotKeys::request(QDBusMessage call, const QString& handleToken,
                                                            std::chrono::milliseconds timeout) {
    // The Request's path is known before the call: listening there first
    // cannot miss an answer sent before the call's reply.
    QString sender = bus_.baseService().mid(1);
    sender.replace('.', '_');
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(portalPath, sender, handleToken);
    std::set<QString> watched{expected};
    bus_.connect(portalService, expected, kPortalRequestInterface, "Response", this,
                 SLOT(requestAnswered(QDBusMessage)));
    const QDBusPendingCall pending = bus_.asyncCall(call, static_cast<int>(timeouts_.call.count()));
    bool failed = false;
    // True once any watched path has an answer, or once the call failed. A successful reply that
    // names another request path adds that path and keeps waiting.
    const auto answered = [&] {
        for (const QString& path : watched)
            if (answers_.contains(path)) return true;
        if (!pending.isFinished()) return false;
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            failed = true;
            return true;
        }
        // An older portal may answer at another path.
        const QString handle = portalPathText(reply.arguments().first());
        if (!handle.isEmpty() && !watched.contains(handle)) {
            watched.insert(handle);
            bus_.connect(portalService, handle, kPortalRequestInterface, "Response", this,
                         SLOT(requestAnswered(QDBusMessage)));
        }
        return false;
    };
    // The wait's result is not used: what counts is whether answers_ holds an entry.
    portalWait(answered, timeout);
    std::optional<Answer> answer;
    // Every watched path is disconnected. The first answer found is kept, and every stored answer
    // is erased, so none is left for a later request.
    for (const QString& path : watched) {
        bus_.disconnect(portalService, path, kPortalRequestInterface, "Response", this,
                        SLOT(requestAnswered(QDBusMessage)));
        if (const auto it = answers_.find(path); it != answers_.end()) {
            if (!answer) answer = it->second;
            answers_.erase(it);
        }
    }
    // Close is sent only when the wait timed out; a failed call has no request left to close.
    if (!answer && !failed)
        // Unanswered in time: the portal is told the question is withdrawn.
        for (const QString& path : watched)
            bus_.send(QDBusMessage::createMethodCall(portalService, path, kPortalRequestInterface, "Close"));
    return answer;
}

void PortalHotKeys::requestAnswered(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // A Response carries a response code and a results map; a shorter message is ignored.
    if (args.size() < 2) return;
    Answer answer;
    answer.response = args.at(0).toUInt();
    const QVariant results = args.at(1);
    if (results.userType() == qMetaTypeId<QDBusArgument>())
        results.value<QDBusArgument>() >> answer.results;
    else
        answer.results = results.toMap();
    // Keyed by the request path, which request looks up in its watched set.
    answers_[message.path()] = std::move(answer);
}

int PortalHotKeys::registerChord(ivukit::IvuChord chord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
    if (!listen()) return ivukit::IvuHotKeyService::notAvailable;
    QDBusMessage create = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, "CreateSession");
    const QString createToken = token();
    // The handle token names the request path that request listens on; the session gets a token of
    // its own.
    create << QVariantMap{{"handle_token", createToken}, {"session_handle_token", token()}};
    const std::optional<Answer> created = request(create, createToken, timeouts_.call);
    // Any response but 0 means the session was not created.
    if (!created || created->response != 0) return ivukit::IvuHotKeyService::notAvailable;
    const QString session = portalPathText(created->results.value("session_handle"));
    if (session.isEmpty()) return ivukit::IvuHotKeyService::notAvailable;

    const QString id = shortcutId(chord);
    const QString description = QString::fromStdString(
        qevkit::L10n::shared().t(chord == ivukit::IvuChord::orb ? "vl.ivu.hotKey.orb" : "vl.ivu.hotKey.pushToTalk"));
    const PortalShortcutList shortcuts{
        PortalShortcut{id, {{"description", description}, {"preferred_trigger", preferredTrigger(chord)}}}};
    QDBusMessage bindCall = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, "BindShortcuts");
    const QString bindToken = token();
    // The arguments are the session as an object path, the shortcut list, an empty parent-window
    // string, and options carrying the handle token.
    bindCall << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcuts) << QString()
             << QVariantMap{{"handle_token", bindToken}};
    const std::optional<Answer> bound = request(bindCall, bindToken, timeouts_.bind);
    // With no answer in time, the new session is closed so it does not linger.
    if (!bound) {
        closeSession(session);
        return ivukit::IvuHotKeyService::notAvailable;
    }
    bool kept = false;
    // The chord counts as bound only if the reply lists its id. A refusal, or a list without the
    // id, reports the chord as taken.
    if (bound->response == 0)
        for (const PortalShortcut& shortcut : portalShortcutsIn(bound->results.value("shortcuts")))
            kept = kept || shortcut.id == id;
    if (!kept) {
        closeSession(session);
        return ivukit::IvuHotKeyService::chordTaken;
    }
    // Refs come from the same counter as the tokens, so no two refs are equal.
    const std::uint64_t refId = next_++;
    bindings_[refId] = Binding{chord, session};
    ref = refId;
    return ivukit::IvuHotKeyService::ok;
}

void PortalHotKeys::closeSession(const QString& session) {
    // Nothing is sent without a bus or for an empty session.
    if (!bus_.isConnected() || session.isEmpty()) return;
    bus_.send(QDBusMessage::createMethodCall(portalService, session, kPortalSessionInterface, "Close"));
}

void PortalHotKeys::unregisterChord(std::uint64_t ref) {
    const auto it = bindings_.find(ref);
    if (it == bindings_.end()) return;
    closeSession(it->second.session);
    // Clearing down_ means a later registration of the same chord reports a fresh press.
    down_.erase(it->second.chord);
    bindings_.erase(it);
}

void PortalHotKeys::shortcutSignal(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2) return;
    const QString session = portalPathText(args.at(0));
    const QString id = args.at(1).toString();
    // Only two signals are connected, so anything other than Activated is a release.
    const bool press = message.member() == QLatin1String("Activated");
    for (const auto& [ref, binding] : bindings_) {
        // A signal is matched by both its session and its shortcut id; a session with no binding
        // is ignored.
        if (binding.session != session || shortcutId(binding.chord) != id) continue;
        const ivukit::IvuChord chord = binding.chord;
        if (press) {
            // Held down already: a repeat tells nothing new.
            if (!down_.insert(chord).second) return;
            return handlers_.deliver(chord, ivukit::IvuHotKeyEvent::pressed);
        }
        // A release with no press before it is not delivered.
        if (down_.erase(chord) == 0) return;
        return handlers_.deliver(chord, ivukit::IvuHotKeyEvent::released);
    }
}

}  // namespace vantorel
