#pragma once
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "vantorel/services/voice/hot_key_handlers.h"

namespace vantorel {

// One shortcut as the GlobalShortcuts portal passes it: its id and a
// dictionary (description, preferred_trigger, trigger_description).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// How long the portal's answers are waited for.
struct PortalHotKeyTimeouts {
    std::chrono::milliseconds call{5'000};
    // The desktop may ask the user before it binds.
    std::chrono::milliseconds bind{60'000};
};

// The desktop's hot-key service over the GlobalShortcuts portal
// (org.freedesktop.portal.Desktop on the session bus). Each registered chord
// has a portal session of its own, so letting one chord go closes its
// session and gives the key back to the desktop while the other stays bound:
// CreateSession, then BindShortcuts with the chord as the preferred trigger,
// each answered by the portal's Request Response. A chord the portal did not
// bind (refused, cancelled by the user, left out of the answer) is
// `chordTaken`; a portal that is absent or does not answer is
// `notAvailable`. Activated is the chord's press and Deactivated its
// release, heard only from the portal's own name and for our sessions.
// Registering waits for the portal's answers on a local event loop (user
// input excluded), bounded by `Timeouts`. GUI thread; must outlive the hot
// keys made over its service.
class PortalHotKeys final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* portalInterface = "org.freedesktop.portal.GlobalShortcuts";

    using Timeouts = PortalHotKeyTimeouts;

    explicit PortalHotKeys(QDBusConnection bus, Timeouts timeouts = {}, QObject* parent = nullptr);
    ~PortalHotKeys() override;

    // The portal's interface version, when the bus has the portal and it
    // offers global shortcuts; none otherwise.
    static std::optional<std::uint32_t> version(QDBusConnection bus, std::chrono::milliseconds timeout);

    ivukit::IvuHotKeyService service();

    // The id and preferred trigger each chord is bound under.
    static QString shortcutId(ivukit::IvuChord chord);
    static QString preferredTrigger(ivukit::IvuChord chord);

public slots:
    void requestAnswered(const QDBusMessage& message);
    void shortcutSignal(const QDBusMessage& message);

private:
    struct Binding {
        ivukit::IvuChord chord;
        QString session;
    };
    struct Answer {
        std::uint32_t response = 2;
        QVariantMap results;
    };

    QDBusConnection bus_;
    Timeouts timeouts_;
    bool listening_ = false;
    HotKeyHandlers handlers_;
    std::map<std::uint64_t, Binding> bindings_;
    std::set<ivukit::IvuChord> down_;
    std::map<QString, Answer> answers_;  // by request path
    std::uint64_t next_ = 1;

    friend class HotKeyHandlers;
    HotKeyHandlers& handlers() { return handlers_; }

    bool listen();
    int install(ivukit::IvuHotKeyService::Handler handler, bool withReleases,
                std::optional<ivukit::IvuHotKeyService::Ref>& ref);
    int registerChord(ivukit::IvuChord chord, std::optional<ivukit::IvuHotKeyService::Ref>& ref);
    void unregisterChord(std::uint64_t ref);
    void closeSession(const QString& session);
    QString token();
    // Calls the portal and waits for its Request's Response; none when the
    // call failed or nothing answered in time.
    std::optional<Answer> request(QDBusMessage call, const QString& handleToken, std::chrono::milliseconds timeout);
};

}  // namespace vantorel

Q_DECLARE_METATYPE(vantorel::PortalShortcut)
