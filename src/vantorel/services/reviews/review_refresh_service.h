#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "vantorel/services/workers/coalescing_pass.h"

namespace qevkit {
class Defaults;
class QevConfigService;
class QevReviewCache;
struct QevReview;
namespace QevService {
class CanonicalRootCache;
}
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class AlertsState;
class ConfigurationState;
class ReviewsState;
class NotifyDrainService;
class WorkerPool;
struct HubNeighbours;

// The review refresh: reads the finding records of every watch root on the
// worker pool (parsing only files whose stamp changed) and publishes the
// reviews, the pipeline status, each root's health, the review alert rows
// and the agent platforms of each root, announcing reviews that arrived
// since the last scan. A refresh asked for while one runs is folded into
// one more after it; a result is applied only while its scan is the newest.
class ReviewRefreshService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ConfigurationState& configuration;
        ReviewsState& reviews;
        AlertsState& alerts;
        ActivityState& activity;
        WorkerPool& pool;
        NotifyDrainService& notifyDrain;
        qevkit::QevConfigService& configService;
        qevkit::Defaults& defaults;
        std::shared_ptr<const qevkit::Clock> clock;
        const HubNeighbours& neighbours;
        std::string home;
        std::function<void()> absorbLiveRoots;
    };

    explicit ReviewRefreshService(Parts parts, QObject* parent = nullptr);
    ~ReviewRefreshService() override;

    // `done` runs on the GUI thread once a refresh that started after this
    // call has published (or was dropped as stale).
    void refreshQev(std::function<void()> done = {});
    bool inFlight() const { return pass_.underWay(); }
    std::uint64_t qevScanGeneration() const { return generation_; }
    // Refreshes started (folded requests count once).
    std::uint64_t refreshesStarted() const { return started_; }

    qevkit::QevService::CanonicalRootCache& canonicalRoots() { return *roots_; }
    // Hands `keep` a reference to the review cache, so that destroying the
    // service frees none of its records.
    void keepLargeStateIn(const std::function<void(std::shared_ptr<const void>)>& keep) const { keep(cache_); }

signals:
    void refreshFinished();

private:
    struct Scan;
    void startRefresh();
    void publish(std::uint64_t generation, Scan& scan);
    // The review alert rows of `list` made again on the pool from the alerts
    // as they stand now, when they changed while the scan prepared its rows:
    // publishing them then would merge every row on the GUI thread. The
    // refresh finishes once they are published.
    void prepareAlertsAgain(std::shared_ptr<const std::vector<qevkit::QevReview>> list, int triesLeft);
    void finish();

    Parts parts_;
    std::shared_ptr<qevkit::QevReviewCache> cache_;
    std::shared_ptr<qevkit::QevService::CanonicalRootCache> roots_;
    std::uint64_t generation_ = 0;
    std::uint64_t started_ = 0;
    CoalescingPass<> pass_{[this] { startRefresh(); }};
};

}  // namespace vantorel
