/*
 * Builds assistant drops from queued banners and holds the process-wide host, whose switchboard
 * and summons run on the application's thread.
 */
#include "vantorel/services/assistant/ivu_host.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "vantorel/services/scheduling/qt_scheduler.h"

namespace vantorel {

ivukit::IvuDrop ivuDropOf(const qevkit::QevNotifyQueue::Item& item) {
    ivukit::IvuDrop drop;
    drop.key = item.id;
    drop.project = item.project;
    drop.severity = item.severity;
    drop.reviewed = item.reviewed;
    drop.partial = item.partial;
    drop.headline = item.headline;
    return drop;
}

IvuHost& IvuHost::process() {
    // A function-local static is made once, even under concurrent first calls. Before a
    // QCoreApplication exists, both objects stay on the calling thread.
    static IvuHost* host = [] {
        auto scheduler = std::make_shared<QtScheduler>();
        if (QCoreApplication::instance()) scheduler->moveToThread(QCoreApplication::instance()->thread());
        auto* made = new IvuHost(std::move(scheduler));
        if (QCoreApplication::instance()) made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *host;
}

IvuHost::IvuHost(std::shared_ptr<qevkit::Scheduler> gui) : switchboard_(std::move(gui)) {}

void IvuHost::summon() {
    // The call is queued on this object's thread, so summoned is emitted later from its event
    // loop.
    QMetaObject::invokeMethod(
        this, [this] { emit summoned(); }, Qt::QueuedConnection);
}

}  // namespace vantorel
