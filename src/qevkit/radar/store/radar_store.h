#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/radar/adapters/radar_adapter.h"
#include "qevkit/radar/adapters/radar_qev_record_adapter.h"
#include "qevkit/radar/adapters/radar_watch_roots.h"
#include "qevkit/radar/index/radar_index.h"
#include "qevkit/radar/store/radar_serial_queue.h"

namespace qevkit {

struct AppPaths;

// One consistent answer of the index: all four read in one pass.
struct RadarSnapshot {
    std::vector<RadarHit> hits;
    RadarFacets facets;
    RadarFacets universe;  // under the default filter: the whole index
    RadarCoverage coverage;
    long long indexTotal = 0;
    double queryMilliseconds = 0;
    bool operator==(const RadarSnapshot&) const = default;
};

// The radar behind its screen. Ingests (every source) run on a thread of
// their own, reads on another; results come back to the main thread through
// the Scheduler, where every property lives. Refreshes asked for during an
// ingest fold into one more; only the latest reload is published; a filter
// edit reloads after a 140 ms pause and never ingests.
class RadarStore : public std::enable_shared_from_this<RadarStore> {
public:
    using RootsReader = std::function<RadarWatchRootsReading()>;
    using Adapters = std::vector<std::shared_ptr<const RadarAdapter>>;

    static constexpr std::chrono::milliseconds filterPause{140};
    static constexpr int defaultLimit = 200;

    struct Sources {
        RootsReader roots;
        std::shared_ptr<const RadarQevRecordAdapter> records;
        Adapters adapters;
    };

    // `scheduler` and `clock` must outlive the store.
    static std::shared_ptr<RadarStore> create(std::shared_ptr<RadarIndex> index, std::optional<std::string> openError,
                                              Sources sources, Scheduler& scheduler, const Clock& clock);
    // Opens `<support folder>/radar-index.sqlite`; a failure becomes the
    // store's open error, never an exception.
    static std::shared_ptr<RadarStore> open(const AppPaths& paths, Sources sources, Scheduler& scheduler,
                                            const Clock& clock);
    // The watch list, seat verdicts, sessions, lane bus and decisions, in
    // that order, with the watch roots' review records before them.
    static Sources sharedSources(const AppPaths& paths);

    ~RadarStore();

    // Main thread only, from here on.
    void refresh();
    void reload();
    void setFilter(const RadarFilter& filter);
    void select(std::optional<std::string> rowID);
    void requestFocus();
    // Called on the main thread after any property changed.
    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

    const RadarFilter& filter() const { return filter_; }
    const std::optional<RadarSnapshot>& snapshot() const { return snapshot_; }
    bool ingesting() const { return ingesting_; }
    const std::optional<TimePoint>& lastIngestAt() const { return lastIngestAt_; }
    const std::optional<std::string>& failure() const { return failure_; }
    const std::optional<std::string>& selectedRowID() const { return selectedRowID_; }
    std::optional<RadarRow> selectedRow() const;
    long long focusRequest() const { return focusRequest_; }
    const std::optional<std::string>& openError() const { return openError_; }
    // The old index this run's open set aside, if it did.
    std::optional<RadarIndex::SetAside> indexSetAside() const {
        return index_ ? index_->setAside() : std::nullopt;
    }
    RadarScreenState state() const;

private:
    RadarStore(std::shared_ptr<RadarIndex> index, std::optional<std::string> openError, Sources sources,
               Scheduler& scheduler, const Clock& clock);
    void ingestFinished(std::optional<std::string> failure);
    void changed() const {
        if (observer_) observer_();
    }

    std::shared_ptr<RadarIndex> index_;
    std::optional<std::string> openError_;
    Sources sources_;
    Scheduler& scheduler_;
    const Clock& clock_;
    std::function<void()> observer_;

    RadarFilter filter_;
    std::optional<RadarSnapshot> snapshot_;
    bool ingesting_ = false;
    std::optional<TimePoint> lastIngestAt_;
    std::optional<std::string> failure_;
    std::optional<std::string> selectedRowID_;
    long long focusRequest_ = 0;
    unsigned long long generation_ = 0;
    bool ingestPending_ = false;
    std::optional<Scheduler::TaskId> filterTimer_;

    // Declared last: they go first, finishing their queued work while the
    // rest of the store still stands.
    RadarSerialQueue readQueue_;
    RadarSerialQueue ingestQueue_{5};
};

}  // namespace qevkit
