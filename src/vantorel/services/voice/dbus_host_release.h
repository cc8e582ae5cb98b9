#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <functional>
#include <memory>

namespace vantorel {

// The request that the assistant's voice host let go, as one signal with no
// arguments on the user's session bus, at the names `IvuHostLease` keeps:
//   path      /com/zephraai/Vantorel/Ivu
//   interface com.zephraai.Vantorel.Ivu
//   member    ReleaseHost
// Heard only on the session bus, which admits no other user, and only from
// another connection: our own request is ignored. Without a session bus nothing is sent or heard.
class DBusHostRelease final {
public:
    explicit DBusHostRelease(QDBusConnection bus = QDBusConnection::sessionBus());
    // The voice host session's `requestRelease`.
    void post();
    // `heard` runs on the GUI thread for each request; dropping the token
    // stops it. None without a bus.
    std::shared_ptr<void> observe(std::function<void()> heard);

private:
    QDBusConnection bus_;
};

// Receives the signal for one observer and checks who sent it.
class HostReleaseListener final : public QObject {
    Q_OBJECT
public:
    HostReleaseListener(QDBusConnection bus, std::function<void()> heard)
        : bus_(std::move(bus)), heard_(std::move(heard)) {}

public slots:
    void onRelease(const QDBusMessage& message);

private:
    QDBusConnection bus_;
    std::function<void()> heard_;
};

}  // namespace vantorel
