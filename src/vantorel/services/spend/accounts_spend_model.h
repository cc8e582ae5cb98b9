#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/usage/spend/spend_glance.h"
#include "qevkit/usage/spend/spend_snapshot.h"

namespace vantorel {

class WorkerPool;

// The latest reading of the outside usage tool, kept for the life of the
// process and read on demand only: one reading at a time, run off the GUI
// thread, its result published on the GUI thread. A reading that says the
// same as the one held leaves `snapshot` untouched; `fetchedAt` always moves
// to the end of the latest reading.
class AccountsSpendModel : public QObject {
    Q_OBJECT
public:
    // One reading; blocks, so it runs on the model's worker.
    using Fetcher = std::function<qevkit::SpendSnapshot()>;

    // How old a loaded reading may be before `loadIfStale` reads again.
    static constexpr double kFreshForSeconds = 300;
    // The accounts lens's timeline: ages and countdowns reworded, nothing read.
    static constexpr int kTimelineMs = 60'000;

    AccountsSpendModel(Fetcher fetcher, const qevkit::Clock& clock, QObject* parent = nullptr);
    ~AccountsSpendModel() override;

    // The process's one model: the tool at its usual places, the system clock.
    static AccountsSpendModel& shared();
    // The reading the usual places give, with the time it began.
    static qevkit::SpendSnapshot readUsageTool(const qevkit::Clock& clock);

    const std::optional<qevkit::SpendSnapshot>& snapshot() const { return snapshot_; }
    bool loading() const { return loading_; }
    std::optional<qevkit::TimePoint> fetchedAt() const { return fetchedAt_; }

    // Starts a reading unless one runs; returns at once either way.
    void fetch();
    // Reads unless the held reading is loaded and younger than five minutes
    // at `now` (the clock's time when none).
    void loadIfStale(std::optional<qevkit::TimePoint> now = std::nullopt);
    // The tray's chip, aged from the latest reading.
    qevkit::SpendGlanceChip chip() const;

    // The timeline runs only while the accounts lens shows.
    void startTimeline();
    void stopTimeline();
    bool timelineRunning() const { return timeline_.isActive(); }

signals:
    void snapshotChanged();
    // After `loading` changed; `fetchedAt` is already the new time.
    void loadingChanged();
    void timelineTick();

private:
    void land(qevkit::SpendSnapshot next);

    Fetcher fetcher_;
    const qevkit::Clock& clock_;
    std::unique_ptr<WorkerPool> worker_;
    std::optional<qevkit::SpendSnapshot> snapshot_;
    bool loading_ = false;
    std::optional<qevkit::TimePoint> fetchedAt_;
    QTimer timeline_;
};

}  // namespace vantorel
