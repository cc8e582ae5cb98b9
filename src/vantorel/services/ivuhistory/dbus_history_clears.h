#pragma once
#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>

#include "ivukit/brain/history/ivu_history_store.h"

namespace vantorel {

// The cleared-history announcement on the session bus: one signal with no
// arguments, sent by the process that cleared and heard by every process
// that hosts the assistant.
//   path      /com/zephraai/vantorel/ivu/history
//   interface com.zephraai.vantorel.ivu.History
//   member    Cleared
// Without a session bus nothing is sent or heard; the local clear still works.
class DBusHistoryClears final : public ivukit::IvuHistoryClears {
public:
    static constexpr const char* path = "/com/zephraai/vantorel/ivu/history";
    static constexpr const char* interface = "com.zephraai.vantorel.ivu.History";
    static constexpr const char* member = "Cleared";

    explicit DBusHistoryClears(QDBusConnection bus = QDBusConnection::sessionBus());
    void postCleared() override;
    std::shared_ptr<void> observeClears(std::function<void()> heard) override;

private:
    QDBusConnection bus_;
};

// Receives the signal on the GUI thread for one observer.
class HistoryClearListener final : public QObject {
    Q_OBJECT
public:
    explicit HistoryClearListener(std::function<void()> heard) : heard_(std::move(heard)) {}

public slots:
    void onCleared() {
        if (heard_) heard_();
    }

private:
    std::function<void()> heard_;
};

}  // namespace vantorel
