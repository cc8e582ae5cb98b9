#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/files/folder_watching.h"
#include "qevkit/review/eventbus/qev_event_bus_snapshot.h"
#include "qevkit/review/eventbus/qev_event_subscriber.h"
#include "qevkit/review/eventbus/qev_event_type.h"
#include "qevkit/review/eventbus/qev_lifecycle_audit_entry.h"
#include "qevkit/review/records/finding_lifecycle.h"

namespace qevkit {

// Notices new finding records in the watched findings folders and hands
// events to subscribers, at once or in timed batches. Duplicates within 72
// hours are dropped; finding events keep a posture score; lifecycle
// transitions are kept in an audit trail. Nothing is written or kept
// across launches.
//
// Everything runs on the scheduler's thread (the application's main
// thread): every call, every subscriber and the timers. Folder watchers run
// on their own thread and only post to the scheduler, so the scheduler must
// accept posts from any thread and must outlive the bus.
class QevEventBus {
public:
    static constexpr std::int64_t batchWindowMs = 500;
    static constexpr std::int64_t maxBatchWindowMs = 30'000;
    static constexpr std::int64_t maxQueueDepth = 1'000;  // above it the bus counts as overloaded
    static constexpr std::int64_t dedupeWindowHours = 72;

    // Upkeep of the review worker's .qev folder, run once in the bus's life
    // on the first startWatching, with that folder's parent.
    using Hygiene = std::function<void(const std::string& qevFolder)>;

    QevEventBus(Scheduler& scheduler, const Clock& clock, std::unique_ptr<FolderWatching> watching,
                Hygiene hygiene = {});
    ~QevEventBus();
    QevEventBus(const QevEventBus&) = delete;
    QevEventBus& operator=(const QevEventBus&) = delete;

    // --- Subscribers (held weakly) --------------------------------------
    // Nothing changes when an entry with the same id exists.
    void subscribe(const std::shared_ptr<QevEventSubscriber>& subscriber);
    void unsubscribe(std::string_view subscriberId);

    // --- Producers ------------------------------------------------------
    // False when the same event was accepted within the window: dropped.
    bool publish(const QevEventType& event);
    void publishFindingCreated(std::string id, std::string severity, std::string project);
    void publishFindingUpdated(std::string id, std::string severity, std::string project);
    void publishFindingLifecycle(std::string id, std::string from, std::string to);
    void publishPostureChanged(std::int64_t previous, std::int64_t next, std::optional<std::string> triggerFindingId);
    void publishScanCompleted(std::string scanType, std::int64_t findingsCount);
    // An allowed transition is published, may raise the posture score, and
    // is audited; a transition to itself or one the lifecycle forbids does
    // nothing.
    void handleLifecycleTransition(const std::string& id, FindingLifecycle from, FindingLifecycle to);

    // --- Folder watchers ------------------------------------------------
    // Keyed by the exact path text. A folder that cannot be watched gets no
    // watcher and no message. The watcher follows the folder it found: a
    // folder removed and made anew needs stopWatching, then startWatching.
    void startWatching(const std::string& findingsDir);
    void stopWatching(const std::string& findingsDir);
    void stopAllWatchers();

    // --- Figures ----------------------------------------------------------
    QevEventBusSnapshot diagnosticSnapshot() const;
    const std::vector<QevLifecycleAuditEntry>& lifecycleAuditTrail() const { return auditTrail_; }
    // "fs" for every "fs:..." scan type; any other scan type is its own scope.
    static std::string scopeKey(std::string_view scanType);

    std::int64_t queueDepth() const { return queueDepth_; }
    std::optional<TimePoint> lastEventAt() const { return lastEventAt_; }
    std::int64_t eventsProcessed() const { return eventsProcessed_; }
    bool isHealthy() const { return isHealthy_; }
    std::int64_t postureScore() const { return postureScore_; }
    double averageLatencyMs() const { return averageLatencyMs_; }
    double eventsPerSecond() const { return eventsPerSecond_; }
    const std::map<std::string, TimePoint>& scopeLastRun() const { return scopeLastRun_; }
    std::int64_t currentBatchWindowMs() const { return currentBatchWindow_; }

    // Observers hear of every assignment of a figure, on the bus's thread.
    enum class Figure {
        queueDepth,
        lastEventAt,
        eventsProcessed,
        isHealthy,
        postureScore,
        averageLatencyMs,
        eventsPerSecond,
        scopeLastRun,
    };
    using Observer = std::function<void(Figure)>;
    using ObserverToken = std::uint64_t;
    ObserverToken observe(Observer observer);
    void unobserve(ObserverToken token);

private:
    struct WeakSubscriber {
        std::weak_ptr<QevEventSubscriber> value;
        std::string id;
    };
    struct DeliveryMark {
        TimePoint at;
        std::int64_t count;
    };
    // Held by every task and watcher callback instead of the bus itself.
    using Alive = std::shared_ptr<QevEventBus*>;
    using WeakAlive = std::weak_ptr<QevEventBus*>;

    void pruneDedupe(TimePoint now);
    static std::uint64_t fingerprintKey(std::string_view fingerprint);
    bool seen(std::string_view fingerprint) const { return dedupeSet_.contains(fingerprintKey(fingerprint)); }
    void recordFingerprint(std::string_view fingerprint, TimePoint at);
    void dropGoneSubscribers();
    void deliverImmediately(const QevEventType& event);
    void enqueueBatched(QevEventType event);
    void scheduleBatchDrain();
    void drainBatch();
    void recordDeliveryMetrics(TimePoint start, std::int64_t count);
    void updateHealthMetrics();
    void trackPostureDelta(const QevEventType& event);
    void applySeverityChange(const std::string& id, const std::optional<std::string>& oldSeverity,
                             const std::string& newSeverity);
    void trackScopeTimestamp(const QevEventType& event);
    void handleFileSystemChange(const std::string& folder);
    void setPostureScore(std::int64_t score);
    void notify(Figure figure);

    Scheduler& scheduler_;
    const Clock& clock_;
    std::unique_ptr<FolderWatching> watching_;
    Hygiene hygiene_;
    Alive alive_;

    std::int64_t queueDepth_ = 0;
    std::optional<TimePoint> lastEventAt_;
    std::int64_t eventsProcessed_ = 0;
    bool isHealthy_ = true;
    std::int64_t postureScore_ = 100;
    std::vector<WeakSubscriber> subscribers_;
    std::vector<QevEventType> pendingBatch_;
    // Each fingerprint as its 64-bit hash: a folder of 30,000 records is
    // 60,000 of them, and the texts themselves were most of the bus's memory.
    std::unordered_map<std::uint64_t, TimePoint> dedupeSet_;
    // The same entries ordered by time, so pruning touches only what
    // expires; its first entry is the oldest.
    std::multimap<TimePoint, std::uint64_t> dedupeByTime_;
    std::optional<Scheduler::TaskId> batchTimer_;
    std::int64_t currentBatchWindow_ = batchWindowMs;
    bool hygieneDidRun_ = false;
    std::map<std::string, std::unique_ptr<FolderWatch>> fsEventSources_;
    std::optional<TimePoint> unhealthySince_;
    std::unordered_map<std::string, std::string> findingSeverities_;
    std::unordered_map<std::string, FindingLifecycle> findingLifecycles_;
    std::vector<QevLifecycleAuditEntry> auditTrail_;
    double averageLatencyMs_ = 0;
    double eventsPerSecond_ = 0;
    std::map<std::string, TimePoint> scopeLastRun_;
    // Deliveries of the last 10 seconds, oldest first, with their sum.
    std::deque<DeliveryMark> recentDeliveries_;
    std::int64_t recentEventCount_ = 0;

    std::map<ObserverToken, Observer> observers_;
    ObserverToken nextObserver_ = 1;
};

}  // namespace qevkit
