#include "vantorel/services/voice/dbus_host_release.h"

#include "ivukit/voice/host/ivu_host_lease.h"

namespace vantorel {
namespace {

QString releaseText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString releasePath() { return releaseText(ivukit::IvuHostLease::releaseSignalPath); }
QString releaseInterface() { return releaseText(ivukit::IvuHostLease::releaseSignalInterface); }
QString releaseMember() { return releaseText(ivukit::IvuHostLease::releaseSignalName); }

}  // namespace

DBusHostRelease::DBusHostRelease(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusHostRelease::post() {
    if (!bus_.isConnected()) return;
    bus_.send(QDBusMessage::createSignal(releasePath(), releaseInterface(), releaseMember()));
}

std::shared_ptr<void> DBusHostRelease::observe(std::function<void()> heard) {
    if (!bus_.isConnected()) return nullptr;
    auto listener = std::make_shared<HostReleaseListener>(bus_, std::move(heard));
    if (!bus_.connect(QString(), releasePath(), releaseInterface(), releaseMember(), listener.get(),
                      SLOT(onRelease(QDBusMessage))))
        return nullptr;
    QDBusConnection bus = bus_;
    return std::shared_ptr<void>(listener.get(), [bus, listener](void*) mutable {
        bus.disconnect(QString(), releasePath(), releaseInterface(), releaseMember(), listener.get(),
                       SLOT(onRelease(QDBusMessage)));
    });
}

void HostReleaseListener::onRelease(const QDBusMessage& message) {
    const QString sender = message.service();
    // The session bus admits only its own user, so any other connection on
    // it is this user's; asking the bus who sent it would fail for a sender
    // that has already left, as a one-shot sender has.
    if (sender.isEmpty() || sender == bus_.baseService()) return;
    if (heard_) heard_();
}

}  // namespace vantorel
