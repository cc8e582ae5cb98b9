/*
 * Returns a reader that reads the day brief on the worker and posts the result back to the GUI
 * thread through the application's event loop. It drops the result if the receiver was destroyed
 * meanwhile.
 */
#include "vantorel/services/assistant/ivu_console_day.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace vantorel {

IvuConsoleDayRead ivuConsoleDayReader(IvuConsoleDayParts parts) {
    return [parts = std::move(parts)](QObject* receiver, std::function<void(ivukit::IvuDay)> deliver) {
        QPointer<QObject> guard(receiver);
        // The time is taken on the calling thread before the worker starts, so the day is named
        // for the moment of the request.
        const qevkit::TimePoint now = parts.clock->now();
        parts.worker([now, vault = parts.vaultRoot, bus = parts.busRoot, guard, deliver = std::move(deliver)] {
            // The machine's own time zone names the day.
            auto day = std::make_shared<ivukit::IvuDay>(ivukit::IvuDay::read(now, "", vault, bus));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, deliver, day] {
                    // Queued on the application instance, so this runs on the GUI thread; the
                    // guard is checked there, where the receiver lives.
                    if (guard) deliver(std::move(*day));
                },
                Qt::QueuedConnection);
        });
    };
}

}  // namespace vantorel
