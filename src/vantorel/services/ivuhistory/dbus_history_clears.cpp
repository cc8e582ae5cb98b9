/*
 * Sends and hears the history-cleared signal on the bus given at construction. observeClears
 * returns a token whose lifetime is the subscription, and that token owns the listener QObject the
 * bus delivers to.
 */
#include "vantorel/services/ivuhistory/dbus_history_clears.h"

#include <QDBusMessage>

namespace vantorel {

DBusHistoryClears::DBusHistoryClears(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusHistoryClears::postCleared() {
    // With a disconnected bus nothing is sent, and the caller's local clear goes on regardless.
    if (!bus_.isConnected()) return;
    bus_.send(QDBusMessage::createSignal(path, interface, member));
}

std::shared_ptr<void> DBusHistoryClears::observeClears(std::function<void()> heard) {
    // Without a bus, or when the connect below fails, the caller gets nullptr and holds no
    // subscription.
    if (!bus_.isConnected()) return nullptr;
    auto listener = std::make_shared<HistoryClearListener>(std::move(heard));
    if (!bus_.connect(QString(), path, interface, member, listener.get(), SLOT(onCleared()))) return nullptr;
    QDBusConnection bus = bus_;
    HistoryClearListener* raw = listener.get();
    // The token: dropping it disconnects before the listener goes.
    return std::shared_ptr<void>(raw, [bus, listener](void*) mutable {
        // The deleter's copy of `listener` keeps the QObject alive until this disconnect has run.
        bus.disconnect(QString(), path, interface, member, listener.get(), SLOT(onCleared()));
    });
}

}  // namespace vantorel
