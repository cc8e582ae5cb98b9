#pragma once
#include <chrono>
#include <functional>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace vantorel {

// One running Vantorel per user: the first start owns the name
// "com.zephraai.Vantorel" on the session bus; a later one hands its links to
// it through the freedesktop Application interface and exits.
namespace SingleInstance {

inline constexpr const char* kBusName = "com.zephraai.Vantorel";
inline constexpr const char* kObjectPath = "/com/zephraai/Vantorel";
inline constexpr const char* kShellPath = "/com/zephraai/Vantorel/Shell";
inline constexpr const char* kShellInterface = "com.zephraai.Vantorel.Shell";

enum class Claim {
    primary,      // this process owns the name
    forwarded,    // the running one took the links
    unreachable,  // the name is owned but its owner did not answer
    noBus,        // no session bus: run alone
};

// The running one owns the name, so it will answer: only a window busy for
// this long, or one that hangs, loses a start's links.
inline constexpr std::chrono::milliseconds kHandOffWait{120'000};

struct Claimed {
    Claim claim = Claim::noBus;
    QString why;  // for unreachable: what the bus said
};

// Owns the name, or forwards `links` (an activation when there are none),
// waiting up to `wait` for the running one: while it starts up and has no
// service on the bus yet, the hand-off is tried again; when it quits
// meanwhile, this one takes the name.
Claimed claim(QDBusConnection bus, const QStringList& links, std::chrono::milliseconds wait = kHandOffWait);

// What a start that gave up says on standard error: that the running
// Vantorel did not answer, the bus's own words and the links it kept.
QString handOffFailure(const QStringList& links, std::chrono::milliseconds wait, const QString& why);

}  // namespace SingleInstance

// org.freedesktop.Application on the session bus. Calls from another user's
// process are refused: only this user's starts may steer the window.
class ApplicationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    ApplicationService(std::function<void()> activate, std::function<void(const QStringList&)> open,
                       QObject* parent = nullptr);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

private:
    bool callerIsThisUser();

    std::function<void()> activate_;
    std::function<void(const QStringList&)> open_;
};

// The shell's own read-outs on the bus, for scripts and tests: the
// destination on show.
class ShellService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zephraai.Vantorel.Shell")
    Q_PROPERTY(QString Selection READ selection)
public:
    explicit ShellService(std::function<QString()> selection, QObject* parent = nullptr);
    QString selection() const { return selection_(); }

private:
    std::function<QString()> selection_;
};

// Registers both services on `bus` once this process owns the name.
bool exportServices(QDBusConnection bus, ApplicationService* application, ShellService* shell);

}  // namespace vantorel
