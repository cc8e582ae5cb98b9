#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <thread>

#include "qevkit/review/alerts/alert_ledger.h"

namespace vantorel {

class AlertsState;
class WorkerPool;

// Rebuilds the alert rows when their sources change (a live pass, the audit,
// the session-history tool). The few state rows are made on the GUI thread;
// merging them with the review rows of a long list, and comparing the result
// with the rows shown, runs on the worker pool, and the list is adopted whole.
// A newer rebuild drops an older one's answer; an answer whose ledger changed
// meanwhile is made again from the sources as they stand then.
class AlertRebuildService : public QObject {
    Q_OBJECT
public:
    struct Input {
        qevkit::AlertLedger::StateSources sources;
        bool autoPush = false;
        qevkit::AlertLedger::Reviews reviews;
        qevkit::TimePoint now;
    };
    struct Parts {
        AlertsState& alerts;
        WorkerPool& pool;
        // The sources as they stand, read on the GUI thread.
        std::function<Input()> read;
    };

    explicit AlertRebuildService(Parts parts, QObject* parent = nullptr);

    void rebuild();
    // A merge is under way on the pool.
    bool pending() const { return pending_ != 0; }
    // Where the last adopted rows were merged.
    std::thread::id lastRowsMadeOn() const { return madeOn_; }

private:
    void start(int triesLeft);

    Parts parts_;
    std::uint64_t generation_ = 0;
    int pending_ = 0;
    std::thread::id madeOn_;
};

}  // namespace vantorel
