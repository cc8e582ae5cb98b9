/*
 * Takes events from producers and from folder rescans, drops any whose fingerprint digest was
 * recorded within the dedupe window, and delivers the rest to weakly held subscribers, either at
 * once or after a batch timer on the scheduler. Finding events feed a posture score: it loses a
 * severity weight while a finding is active and regains it when a transition makes the finding
 * inactive. Delivery, queue and health figures are kept as members and announced to observers by
 * name. Timers and watcher callbacks reach the bus only through a weak pointer to alive_, which
 * the destructor resets, so late tasks do nothing.
 */
#include "qevkit/review/eventbus/qev_event_bus.h"

#include <dirent.h>

#include <algorithm>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/review/status/qev_posture.h"

namespace qevkit {

namespace {

constexpr auto kDedupeWindow = std::chrono::hours(QevEventBus::dedupeWindowHours);
constexpr auto kRateWindow = std::chrono::seconds(10);
// Seconds the queue must stay above maxQueueDepth, measured between two health checks, before the
// bus is marked unhealthy.
constexpr auto kUnhealthyAfter = std::chrono::duration<double>(10.0);
// While more than this many wait, every further event doubles the window.
constexpr std::int64_t kWidenAbove = 500;

// Only names shaped qev_<anything>.json count as finding records; every other entry in the folder
// is ignored.
bool isRecordName(std::string_view name) { return name.starts_with("qev_") && name.ends_with(".json"); }

// One level, in the order the file system gives; nothing when the folder
// cannot be listed.
std::optional<std::vector<std::string>> entryNames(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// The path less its last component, as a file manager writes it.
std::string parentFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return LexicalPath::folderAndName(path).folder;
}

}  // namespace

QevEventBus::QevEventBus(Scheduler& scheduler, const Clock& clock, std::unique_ptr<FolderWatching> watching,
                         Hygiene hygiene)
    : scheduler_(scheduler),
      clock_(clock),
      watching_(std::move(watching)),
      hygiene_(std::move(hygiene)),
      alive_(std::make_shared<QevEventBus*>(this)) {}

QevEventBus::~QevEventBus() {
    // Watchers first: once they are gone no callback runs, and tasks already
    // posted find the bus gone.
    stopAllWatchers();
    // The pending drain is cancelled, and once alive_ is reset any task that still fires finds its
    // weak pointer expired.
    if (batchTimer_) scheduler_.cancel(*batchTimer_);
    alive_.reset();
}

// --- Subscribers -----------------------------------------------------------

void QevEventBus::dropGoneSubscribers() {
    std::erase_if(subscribers_, [](const WeakSubscriber& s) { return s.value.expired(); });
}

void QevEventBus::subscribe(const std::shared_ptr<QevEventSubscriber>& subscriber) {
    if (!subscriber) return;
    dropGoneSubscribers();
    std::string id = subscriber->subscriberId();
    // A repeated id is ignored even if the object differs; the first subscriber registered under
    // it keeps it.
    const bool known =
        std::any_of(subscribers_.begin(), subscribers_.end(), [&](const WeakSubscriber& s) { return s.id == id; });
    if (!known) subscribers_.push_back({subscriber, std::move(id)});
}

void QevEventBus::unsubscribe(std::string_view subscriberId) {
    std::erase_if(subscribers_, [&](const WeakSubscriber& s) { return s.id == subscriberId || s.value.expired(); });
}

// --- Publishing ------------------------------------------------------------

bool QevEventBus::publish(const QevEventType& event) {
    std::string fingerprint = event.dedupeFingerprint();
    const TimePoint now = clock_.now();
    // Pruning first means an event last accepted exactly 72 hours ago is accepted again, since
    // entries at the cutoff are already gone.
    pruneDedupe(now);
    if (seen(fingerprint)) return false;
    recordFingerprint(fingerprint, now);

    if (event.preferredLane() == QevEventLane::immediate)
        deliverImmediately(event);
    else
        enqueueBatched(event);
    // Subscribers of an immediate event see it before the score moves.
    trackPostureDelta(event);
    trackScopeTimestamp(event);
    // Health is rechecked after every accepted event, so an overfull queue starts or advances the
    // unhealthy clock.
    updateHealthMetrics();
    return true;
}

void QevEventBus::publishFindingCreated(std::string id, std::string severity, std::string project) {
    publish(QevEventType::findingCreated(std::move(id), std::move(severity), std::move(project)));
}
void QevEventBus::publishFindingUpdated(std::string id, std::string severity, std::string project) {
    publish(QevEventType::findingUpdated(std::move(id), std::move(severity), std::move(project)));
}
void QevEventBus::publishFindingLifecycle(std::string id, std::string from, std::string to) {
    publish(QevEventType::findingLifecycle(std::move(id), std::move(from), std::move(to)));
}
void QevEventBus::publishPostureChanged(std::int64_t previous, std::int64_t next,
                                        std::optional<std::string> triggerFindingId) {
    publish(QevEventType::postureChanged(previous, next, std::move(triggerFindingId)));
}
void QevEventBus::publishScanCompleted(std::string scanType, std::int64_t findingsCount) {
    publish(QevEventType::scanCompleted(std::move(scanType), findingsCount));
}

// --- De-duplication ----------------------------------------------------------

void QevEventBus::pruneDedupe(TimePoint now) {
    // Entries at or before the cutoff go; a steady stream of events thus
    // costs one removal per expired fingerprint, not a pass over all.
    const TimePoint cutoff = now - kDedupeWindow;
    // Example: at now = 100 h with a 72 h window the cutoff is 28 h, and keys stamped at 28 h or
    // earlier leave both indexes.
    while (!dedupeByTime_.empty() && dedupeByTime_.begin()->first <= cutoff) {
        dedupeSet_.erase(dedupeByTime_.begin()->second);
        dedupeByTime_.erase(dedupeByTime_.begin());
    }
}

// A digest, not a plain hash: a file name in a watched folder is anyone's
// to choose, and one made to share another's key would silence it.
std::uint64_t QevEventBus::fingerprintKey(std::string_view fingerprint) { return sha256Prefix64(fingerprint); }

void QevEventBus::recordFingerprint(std::string_view fingerprint, TimePoint at) {
    const std::uint64_t key = fingerprintKey(fingerprint);
    // The time index gains an entry only when the key is new, keeping both containers the same
    // size; a repeat keeps its first stamp.
    if (dedupeSet_.emplace(key, at).second) dedupeByTime_.emplace(at, key);
}

// --- Delivery ----------------------------------------------------------------

void QevEventBus::deliverImmediately(const QevEventType& event) {
    const TimePoint start = clock_.now();
    dropGoneSubscribers();
    lastEventAt_ = clock_.now();
    notify(Figure::lastEventAt);
    eventsProcessed_ += 1;
    notify(Figure::eventsProcessed);
    // A handler may subscribe or unsubscribe: deliver to those present now.
    const std::vector<WeakSubscriber> receivers = subscribers_;
    for (const auto& entry : receivers)
        if (auto subscriber = entry.value.lock()) subscriber->handleQevEvent(event, QevEventLane::immediate);
    recordDeliveryMetrics(start, 1);
}

void QevEventBus::enqueueBatched(QevEventType event) {
    pendingBatch_.push_back(std::move(event));
    queueDepth_ = static_cast<std::int64_t>(pendingBatch_.size());
    notify(Figure::queueDepth);
    // The first queued event starts the timer and later ones wait on it, so a batch drains one
    // window after its first event unless the window widens.
    if (!batchTimer_) scheduleBatchDrain();
    // Past 500 waiting events each arrival doubles the window and restarts the timer: 500, 1,000,
    // 2,000 … 16,000, then 30,000 ms, after which it no longer reschedules.
    if (queueDepth_ > kWidenAbove) {
        const std::int64_t window = std::min(currentBatchWindow_ * 2, maxBatchWindowMs);
        if (window != currentBatchWindow_) {
            currentBatchWindow_ = window;
            scheduleBatchDrain();
        }
    }
}

void QevEventBus::scheduleBatchDrain() {
    // Rescheduling starts the full window again from now, so widening delays the drain instead of
    // extending the first deadline.
    if (batchTimer_) scheduler_.cancel(*batchTimer_);
    batchTimer_ = scheduler_.postAfter(std::chrono::milliseconds(currentBatchWindow_), [weak = WeakAlive(alive_)] {
        if (auto alive = weak.lock()) {
            QevEventBus& bus = **alive;
            bus.batchTimer_.reset();  // this timer has fired
            bus.drainBatch();
        }
    });
}

void QevEventBus::drainBatch() {
    if (batchTimer_) {
        scheduler_.cancel(*batchTimer_);
        batchTimer_.reset();
    }
    if (pendingBatch_.empty()) {
        currentBatchWindow_ = batchWindowMs;
        return;
    }
    const TimePoint start = clock_.now();
    dropGoneSubscribers();
    std::vector<QevEventType> batch;
    // Swapping the queue out lets handlers publish batched events into a fresh queue; since
    // batchTimer_ was cleared above, those schedule their own timer.
    batch.swap(pendingBatch_);
    queueDepth_ = 0;
    notify(Figure::queueDepth);
    lastEventAt_ = clock_.now();
    notify(Figure::lastEventAt);
    const auto count = static_cast<std::int64_t>(batch.size());
    eventsProcessed_ += count;
    notify(Figure::eventsProcessed);
    const std::vector<WeakSubscriber> receivers = subscribers_;
    for (const auto& event : batch)
        for (const auto& entry : receivers)
            if (auto subscriber = entry.value.lock()) subscriber->handleQevEvent(event, QevEventLane::batched);
    recordDeliveryMetrics(start, count);
    // The window returns to 500 ms after every drain, however far it had widened.
    currentBatchWindow_ = batchWindowMs;
    updateHealthMetrics();
}

void QevEventBus::recordDeliveryMetrics(TimePoint start, std::int64_t count) {
    const TimePoint now = clock_.now();
    const double latency = std::chrono::duration<double, std::milli>(now - start).count();
    // Exponential average weighting the newest delivery at 10%; e.g. an average of 20 ms and a 10
    // ms delivery give 19 ms. An average of zero is taken as no history.
    averageLatencyMs_ = averageLatencyMs_ == 0 ? latency : 0.1 * latency + 0.9 * averageLatencyMs_;
    notify(Figure::averageLatencyMs);

    recentDeliveries_.push_back({now, count});
    recentEventCount_ += count;
    const TimePoint cutoff = now - kRateWindow;
    // Deliveries older than 10 s fall out, and the rate always divides by 10, so 25 events in the
    // window read as 2.5 per second.
    while (!recentDeliveries_.empty() && recentDeliveries_.front().at < cutoff) {
        recentEventCount_ -= recentDeliveries_.front().count;
        recentDeliveries_.pop_front();
    }
    eventsPerSecond_ = static_cast<double>(recentEventCount_) / 10.0;
    notify(Figure::eventsPerSecond);
}

void QevEventBus::updateHealthMetrics() {
    // At or below maxQueueDepth the bus counts as healthy at once and its unhealthy clock is
    // cleared.
    if (static_cast<std::int64_t>(pendingBatch_.size()) <= maxQueueDepth) {
        unhealthySince_.reset();
        isHealthy_ = true;
        notify(Figure::isHealthy);
        return;
    }
    const TimePoint now = clock_.now();
    // The first overfull check only starts the clock; a later one more than 10 s on, still
    // overfull, sets isHealthy_ false. The check runs only from publish and drainBatch.
    if (!unhealthySince_) {
        unhealthySince_ = now;
    } else if (now - *unhealthySince_ > kUnhealthyAfter) {
        isHealthy_ = false;
        notify(Figure::isHealthy);
    }
}

// --- Posture and scopes --------------------------------------------------------

void QevEventBus::setPostureScore(std::int64_t score) {
    postureScore_ = std::clamp<std::int64_t>(score, 0, QevPosture::baseline);
    notify(Figure::postureScore);
}

void QevEventBus::trackPostureDelta(const QevEventType& event) {
    const std::string* id = nullptr;
    const std::string* severity = nullptr;
    if (const auto* created = event.as<QevEventType::FindingCreated>()) {
        id = &created->id;
        severity = &created->severity;
    } else if (const auto* updated = event.as<QevEventType::FindingUpdated>()) {
        id = &updated->id;
        severity = &updated->severity;
    } else {
        return;
    }
    // A finding first heard of through a created or updated event starts as created; an existing
    // lifecycle is left alone.
    findingLifecycles_.try_emplace(*id, FindingLifecycle::created);
    std::optional<std::string> old;
    if (auto it = findingSeverities_.find(*id); it != findingSeverities_.end()) old = it->second;
    applySeverityChange(*id, old, *severity);
}

void QevEventBus::applySeverityChange(const std::string& id, const std::optional<std::string>& oldSeverity,
                                      const std::string& newSeverity) {
    findingSeverities_[id] = newSeverity;
    const auto lifecycle = findingLifecycles_.find(id);
    // Severity is stored even for an unknown or inactive finding, but the score moves only for an
    // active one: the old weight is given back and the new one taken. E.g. score 90, old weight 5,
    // new weight 10 gives 85.
    if (lifecycle == findingLifecycles_.end() || !isActive(lifecycle->second)) return;
    // A finding with no earlier severity counts as weight 0, so its first event takes its full
    // weight.
    const std::int64_t oldWeight = oldSeverity ? QevPosture::severityWeight(*oldSeverity) : 0;
    const std::int64_t newWeight = QevPosture::severityWeight(newSeverity);
    if (oldWeight != newWeight) setPostureScore(postureScore_ + oldWeight - newWeight);
}

void QevEventBus::handleLifecycleTransition(const std::string& id, FindingLifecycle from, FindingLifecycle to) {
    if (from == to || !canTransition(from, to)) return;
    // A transition the dedupe window rejects as a repeat changes neither the score, the lifecycle
    // nor the audit trail.
    if (!publish(QevEventType::findingLifecycle(id, std::string(rawValue(from)), std::string(rawValue(to))))) return;

    const std::int64_t before = postureScore_;
    // Leaving the active states gives the finding's current severity weight back, capped at the
    // baseline; entering them takes nothing here.
    if (isActive(from) && !isActive(to)) {
        std::int64_t weight = 0;
        if (auto it = findingSeverities_.find(id); it != findingSeverities_.end())
            weight = QevPosture::severityWeight(it->second);
        setPostureScore(std::min(postureScore_ + weight, QevPosture::baseline));
    }
    findingLifecycles_[id] = to;
    // The posture change is published after the lifecycle event, and only when the score actually
    // moved.
    if (postureScore_ != before) publish(QevEventType::postureChanged(before, postureScore_, id));
    // Every accepted transition is audited with the score before and after, even when it did not
    // change.
    auditTrail_.push_back({id, from, to, clock_.now(), before, postureScore_});
}

void QevEventBus::trackScopeTimestamp(const QevEventType& event) {
    const auto* scan = event.as<QevEventType::ScanCompleted>();
    if (!scan) return;
    scopeLastRun_[scopeKey(scan->scanType)] = clock_.now();
    notify(Figure::scopeLastRun);
}

std::string QevEventBus::scopeKey(std::string_view scanType) {
    // E.g. "fs:qev_a.json" and "fs:qev_b.json" both stamp the "fs" scope.
    return scanType.starts_with("fs:") ? std::string("fs") : std::string(scanType);
}

// --- Folder watchers -----------------------------------------------------------

void QevEventBus::startWatching(const std::string& findingsDir) {
    // Hygiene runs at most once, on the first call, even when that call then finds no watching or
    // an existing watcher.
    if (!hygieneDidRun_) {
        hygieneDidRun_ = true;
        if (hygiene_) hygiene_(parentFolder(findingsDir));
    }
    if (fsEventSources_.contains(findingsDir) || !watching_) return;
    // The watcher's thread only hands the news to the bus's thread.
    auto onChange = [&scheduler = scheduler_, weak = WeakAlive(alive_), findingsDir] {
        scheduler.post([weak, findingsDir] {
            if (auto alive = weak.lock()) (*alive)->handleFileSystemChange(findingsDir);
        });
    };
    // A null watch is dropped quietly and the folder stays unwatched; a later startWatching tries
    // again.
    if (auto watch = watching_->watch(findingsDir, std::move(onChange)))
        fsEventSources_.emplace(findingsDir, std::move(watch));
}

// Destroying the watch ends its callbacks, but rescans already posted still run if the bus lives.
void QevEventBus::stopWatching(const std::string& findingsDir) { fsEventSources_.erase(findingsDir); }

void QevEventBus::stopAllWatchers() { fsEventSources_.clear(); }

void QevEventBus::handleFileSystemChange(const std::string& folder) {
    // Every change rescans the whole folder, so each record path is published at most once per
    // window; a folder that cannot be listed is skipped.
    const auto names = entryNames(folder);
    if (!names) return;
    for (const auto& name : *names) {
        if (!isRecordName(name)) continue;
        // New means a path not seen in the window, whatever its content.
        std::string fingerprint = "fs:" + folder + "/" + name;
        const TimePoint now = clock_.now();
        pruneDedupe(now);
        if (seen(fingerprint)) continue;
        recordFingerprint(fingerprint, now);
        publish(QevEventType::scanCompleted("fs:" + name, 1));
    }
}

// --- Figures -------------------------------------------------------------------

QevEventBusSnapshot QevEventBus::diagnosticSnapshot() const {
    QevEventBusSnapshot s;
    s.subscriberCount = std::count_if(subscribers_.begin(), subscribers_.end(),
                                      [](const WeakSubscriber& e) { return !e.value.expired(); });
    s.pendingBatchCount = static_cast<std::int64_t>(pendingBatch_.size());
    s.currentBatchWindowMs = currentBatchWindow_;
    s.dedupeSetSize = static_cast<std::int64_t>(dedupeSet_.size());
    s.watchRootCount = static_cast<std::int64_t>(fsEventSources_.size());
    s.eventsProcessed = eventsProcessed_;
    s.isHealthy = isHealthy_;
    s.lastEventAt = lastEventAt_;
    s.averageLatencyMs = averageLatencyMs_;
    s.eventsPerSecond = eventsPerSecond_;
    return s;
}

QevEventBus::ObserverToken QevEventBus::observe(Observer observer) {
    const ObserverToken token = nextObserver_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void QevEventBus::unobserve(ObserverToken token) { observers_.erase(token); }

void QevEventBus::notify(Figure figure) {
    if (observers_.empty()) return;
    // An observer may stop observing while it is told.
    const auto current = observers_;
    for (const auto& [_, observer] : current) observer(figure);
}

}  // namespace qevkit
