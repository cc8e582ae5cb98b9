#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

#include "qevkit/radar/store/radar_store.h"

namespace vantorel {

// The radar store as the GUI thread sees it. The store's threads hand their
// snapshots to the GUI thread through the scheduler; every change that lands
// in one turn of the event loop comes out as one `changed` signal. While the
// radar is shown the store is refreshed once on coming into view and then
// every 90 seconds; a hidden radar is never refreshed.
class RadarStoreBridge : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds refreshInterval{90};

    explicit RadarStoreBridge(std::shared_ptr<qevkit::RadarStore> store, QObject* parent = nullptr);
    ~RadarStoreBridge() override;

    qevkit::RadarStore& store() const { return *store_; }
    const std::shared_ptr<qevkit::RadarStore>& sharedStore() const { return store_; }

    // Called by the radar screen as it comes into view and goes away; shown
    // by several screens at once counts once.
    void setShown(bool shown);
    bool shown() const { return shownCount_ > 0; }
    bool refreshTimerActive() const { return timer_.isActive(); }

signals:
    void changed();

private:
    std::shared_ptr<qevkit::RadarStore> store_;
    QTimer timer_;
    int shownCount_ = 0;
    bool changePending_ = false;
};

}  // namespace vantorel
