#pragma once
#include <QObject>
#include <memory>

#include "ivukit/console/switchboard/ivu_switchboard.h"
#include "qevkit/notifications/queue/notify_item.h"

namespace vantorel {

// The process's one switchboard of assistant events and its summons. Events
// reach the installed target on the GUI thread, one at a time, in yield
// order; producers never wait and need not know whether the assistant is up.
// The summons is a Qt signal: whoever shows the assistant window listens.
// The assistant's drop for a review banner just posted: the queued item's
// identifier as its key, with its project, severity, review marks and
// headline; no plain facts yet.
ivukit::IvuDrop ivuDropOf(const qevkit::QevNotifyQueue::Item& item);

class IvuHost final : public QObject {
    Q_OBJECT
public:
    // Made on first use; its consumer runs on the application's thread.
    static IvuHost& process();

    explicit IvuHost(std::shared_ptr<qevkit::Scheduler> gui);

    void install(std::shared_ptr<ivukit::IvuHostTarget> target) { switchboard_.install(std::move(target)); }
    // Any thread; dropped while no target is installed.
    void yield(ivukit::IvuHostEvent event) { switchboard_.yield(std::move(event)); }
    ivukit::IvuSwitchboard& switchboard() { return switchboard_; }
    // Asks for the assistant window; queued, so it never runs inside the caller.
    void summon();

signals:
    void summoned();

private:
    ivukit::IvuSwitchboard switchboard_;
};

}  // namespace vantorel
