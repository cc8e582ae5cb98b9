/*
 * Drives the radar index from the main thread. refresh runs every ingest source on ingestQueue_,
 * and reload runs four reads on readQueue_; each posts its result back through the Scheduler into
 * main-thread state. Closures hold only a weak pointer, so results arriving after the store is
 * gone are dropped. A generation counter keeps only the newest reload, a pending flag folds
 * refreshes made during an ingest into one, and a timer delays reloads after filter edits.
 */
#include "qevkit/radar/store/radar_store.h"

#include <limits>

#include "qevkit/decisions/registry/decision_registry.h"
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/radar/adapters/radar_decision_adapter.h"
#include "qevkit/radar/adapters/radar_lane_bus_adapter.h"
#include "qevkit/radar/adapters/radar_seat_verdict_adapter.h"
#include "qevkit/radar/adapters/radar_session_adapter.h"
#include "qevkit/review/verdicts/qev_seat_verdict_store.h"

namespace qevkit {

RadarStore::RadarStore(std::shared_ptr<RadarIndex> index, std::optional<std::string> openError, Sources sources,
                       Scheduler& scheduler, const Clock& clock)
    : index_(std::move(index)),
      openError_(std::move(openError)),
      sources_(std::move(sources)),
      scheduler_(scheduler),
      clock_(clock) {
    filter_.limit = defaultLimit;
}

RadarStore::~RadarStore() {
    // A pending filter reload is cancelled rather than left to fire.
    if (filterTimer_) scheduler_.cancel(*filterTimer_);
}

std::shared_ptr<RadarStore> RadarStore::create(std::shared_ptr<RadarIndex> index, std::optional<std::string> openError,
                                               Sources sources, Scheduler& scheduler, const Clock& clock) {
    // Built with new because the constructor is private, out of make_shared's reach.
    return std::shared_ptr<RadarStore>(
        new RadarStore(std::move(index), std::move(openError), std::move(sources), scheduler, clock));
}

std::shared_ptr<RadarStore> RadarStore::open(const AppPaths& paths, Sources sources, Scheduler& scheduler,
                                             const Clock& clock) {
    try {
        auto index = std::make_shared<RadarIndex>(
            RadarIndex::defaultDatabasePath(RadarIndex::App::vantorel, paths.supportFolder));
        return create(std::move(index), std::nullopt, std::move(sources), scheduler, clock);
    } catch (const RadarIndex::IndexError& error) {
        // A failed open still gives a store, with no index and the error text kept as openError_.
        return create(nullptr, std::string(error.what()), std::move(sources), scheduler, clock);
    }
}

RadarStore::Sources RadarStore::sharedSources(const AppPaths& paths) {
    const auto fs = ProjectDiscovery::live();
    const auto list = SharedWatchList::inSupportFolder(paths.supportFolder, paths.home);
    Sources sources;
    sources.roots = [list] { return RadarWatchRoots::reading(list); };
    sources.records = std::make_shared<RadarQevRecordAdapter>(fs, paths.home);
    sources.adapters = {
        std::make_shared<RadarWatchListAdapter>(list),
        std::make_shared<RadarSeatVerdictAdapter>(QevSeatVerdictStore::defaultDirectory(paths), fs, paths.home),
        std::make_shared<RadarSessionAdapter>(paths.supportFolder, fs, paths.home),
        std::make_shared<RadarLaneBusAdapter>(RadarLaneBusAdapter::defaultBusRoot(paths.home), fs, paths.home),
        // The decisions go last in every ingest.
        std::make_shared<RadarDecisionAdapter>(DecisionRegistry::filePath(paths.supportFolder), paths.home),
    };
    return sources;
}

void RadarStore::refresh() {
    // Without an index there is nothing to ingest; reload publishes the open error instead.
    if (!index_) {
        reload();
        return;
    }
    if (ingesting_) {
        // Any number of refreshes during an ingest become one more ingest, which ingestFinished
        // starts.
        ingestPending_ = true;
        return;
    }
    ingesting_ = true;
    changed();
    std::weak_ptr<RadarStore> weak = weak_from_this();
    // The job copies the index and sources, so it never reads the store's members off the main
    // thread; scheduler and clock are captured by reference.
    ingestQueue_.post([weak, index = index_, sources = sources_, &scheduler = scheduler_, &clock = clock_] {
        const TimePoint now = clock.now();
        std::optional<std::string> failure;
        // Review records run only when both a roots reader and a records adapter are set, and
        // always before the adapters.
        if (sources.roots && sources.records)
            failure = RadarWatchRoots::ingestQevRecords(sources.roots(), *index, now, *sources.records);
        for (const auto& adapter : sources.adapters) {
            try {
                adapter->ingest(*index, now);
            } catch (const std::exception& error) {
                // One adapter failing does not stop the rest; only the last failure's message is
                // kept, replacing any earlier one.
                failure = error.what();
            }
        }
        scheduler.post([weak, failure] {
            if (auto store = weak.lock()) store->ingestFinished(failure);
        });
    });
}

void RadarStore::ingestFinished(std::optional<std::string> failure) {
    ingesting_ = false;
    lastIngestAt_ = clock_.now();
    failure_ = std::move(failure);
    changed();
    // Reloads so the newly ingested rows appear, then starts the single folded refresh if one was
    // asked for.
    reload();
    if (ingestPending_) {
        ingestPending_ = false;
        refresh();
    }
}

void RadarStore::reload() {
    if (!index_) {
        failure_ = openError_;
        changed();
        return;
    }
    // Each reload takes a new generation; a result whose generation is no longer current is
    // dropped on arrival, so only the latest reload publishes.
    const unsigned long long generation = ++generation_;
    std::weak_ptr<RadarStore> weak = weak_from_this();
    // The filter is copied as it is now, so later edits need another reload.
    readQueue_.post([weak, generation, index = index_, filter = filter_, &scheduler = scheduler_] {
        std::optional<RadarSnapshot> snapshot;
        std::optional<std::string> error;
        try {
            const auto start = std::chrono::steady_clock::now();
            RadarSnapshot s;
            s.hits = index->search(filter);
            s.facets = index->facets(filter);
            // The universe uses only the default limit, giving whole-index facets whose total
            // becomes indexTotal.
            s.universe = index->facets(RadarFilter{.limit = defaultLimit});
            s.coverage = index->coverage();
            const auto elapsed = std::chrono::steady_clock::now() - start;
            s.indexTotal = s.universe.total;
            // Elapsed nanoseconds divided by 1e6, so 2,500,000 ns reads as 2.5 ms.
            s.queryMilliseconds =
                static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1e6;
            snapshot = std::move(s);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        scheduler.post([weak, generation, snapshot = std::move(snapshot), error = std::move(error)]() mutable {
            auto store = weak.lock();
            if (!store || store->generation_ != generation) return;
            if (error) {
                // A failed read keeps the previous snapshot and only sets the failure.
                store->failure_ = std::move(error);
            } else {
                store->snapshot_ = std::move(snapshot);
                // Drops the selection when its row is not among the new hits.
                if (store->selectedRowID_ && !store->selectedRow()) store->selectedRowID_.reset();
            }
            store->changed();
        });
    });
}

void RadarStore::setFilter(const RadarFilter& filter) {
    // An unchanged filter neither notifies nor reloads.
    if (filter == filter_) return;
    filter_ = filter;
    changed();
    // Restarting the timer on each edit means a burst of edits reloads once, 140 ms after the last
    // one.
    if (filterTimer_) scheduler_.cancel(*filterTimer_);
    std::weak_ptr<RadarStore> weak = weak_from_this();
    filterTimer_ = scheduler_.postAfter(filterPause, [weak] {
        if (auto store = weak.lock()) {
            store->filterTimer_.reset();
            store->reload();
        }
    });
}

void RadarStore::select(std::optional<std::string> rowID) {
    selectedRowID_ = std::move(rowID);
    changed();
}

void RadarStore::requestFocus() {
    // Wraps from the maximum to the minimum instead of overflowing, so each call still gives a new
    // value.
    focusRequest_ = focusRequest_ == std::numeric_limits<long long>::max() ? std::numeric_limits<long long>::min()
                                                                           : focusRequest_ + 1;
    changed();
}

std::optional<RadarRow> RadarStore::selectedRow() const {
    if (!selectedRowID_ || !snapshot_) return std::nullopt;
    // Looks only in the current hits, so a row outside the loaded page is not found.
    for (const auto& hit : snapshot_->hits)
        if (hit.row.id == *selectedRowID_) return hit.row;
    return std::nullopt;
}

RadarScreenState RadarStore::state() const {
    // Before the first snapshot arrives, the screen is loading.
    if (!snapshot_) return {RadarScreenState::Kind::loading, 0};
    return RadarScreenState::derive(ingesting_, snapshot_->coverage, snapshot_->indexTotal,
                                    static_cast<long long>(snapshot_->hits.size()));
}

}  // namespace qevkit
