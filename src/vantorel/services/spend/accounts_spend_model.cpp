/*
 * Holds the process's latest spend reading. fetch hands the blocking fetcher to a one-thread
 * worker, and land, given its result, stores the snapshot, stamps fetchedAt and clears loading.
 * loadIfStale decides whether a new reading is needed, and chip derives the tray's view from the
 * held snapshot and fetchedAt. The loading flag is the only guard against overlapping readings, so
 * land must clear it on every result.
 */
#include "vantorel/services/spend/accounts_spend_model.h"

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/usage/spend/codexbar_spend_source.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

AccountsSpendModel::AccountsSpendModel(Fetcher fetcher, const qevkit::Clock& clock, QObject* parent)
    : QObject(parent), fetcher_(std::move(fetcher)), clock_(clock), worker_(std::make_unique<WorkerPool>(1)) {
    timeline_.setInterval(kTimelineMs);
    connect(&timeline_, &QTimer::timeout, this, &AccountsSpendModel::timelineTick);
}

AccountsSpendModel::~AccountsSpendModel() = default;

qevkit::SpendSnapshot AccountsSpendModel::readUsageTool(const qevkit::Clock& clock) {
    const std::string& home = qevkit::CodexBarSpendSource::accountHome();
    const auto candidates = qevkit::CodexBarSpendSource::candidates(home);
    // The runner is built from the account home and the same candidate list that fetch then tries.
    const qevkit::ProcessRunner runner({home, candidates, {}});
    return qevkit::CodexBarSpendSource::fetch(runner, candidates, clock.now());
}

AccountsSpendModel& AccountsSpendModel::shared() {
    static const qevkit::SystemClock clock;
    // Lives as long as the process: a reading under way at quit is left to
    // the runner's own time-out.
    static AccountsSpendModel* const model = new AccountsSpendModel([] { return readUsageTool(clock); }, clock);
    return *model;
}

void AccountsSpendModel::fetch() {
    // A call made while a reading runs is dropped, not queued; its caller gets the running
    // reading's result through the same signals.
    if (loading_) return;
    loading_ = true;
    emit loadingChanged();
    worker_->run(this, fetcher_, [this](qevkit::SpendSnapshot next) { land(std::move(next)); });
}

void AccountsSpendModel::land(qevkit::SpendSnapshot next) {
    // Comparing by content keeps snapshotChanged quiet when a re-read says the same thing, while
    // fetchedAt below still advances.
    if (!qevkit::SpendSnapshot::sameContent(snapshot_, next)) {
        snapshot_ = std::move(next);
        emit snapshotChanged();
    }
    fetchedAt_ = clock_.now();
    loading_ = false;
    emit loadingChanged();
}

void AccountsSpendModel::loadIfStale(std::optional<qevkit::TimePoint> now) {
    const qevkit::TimePoint at = now.value_or(clock_.now());
    // Example: a loaded reading fetched 200 s before `at` is fresh (200 < 300), so nothing is
    // read; at 300 s it reads again. A snapshot that is not loaded, or none at all, reads every
    // time.
    if (snapshot_ && snapshot_->kind == qevkit::SpendSnapshot::Kind::loaded && fetchedAt_ &&
        std::chrono::duration<double>(at - *fetchedAt_).count() < kFreshForSeconds)
        return;
    fetch();
}

qevkit::SpendGlanceChip AccountsSpendModel::chip() const {
    return qevkit::SpendGlance::chip(snapshot_, fetchedAt_, clock_.now());
}

void AccountsSpendModel::startTimeline() {
    // The isActive test keeps a repeated start from restarting the interval of a timer already
    // running.
    if (!timeline_.isActive()) timeline_.start();
}

void AccountsSpendModel::stopTimeline() { timeline_.stop(); }

}  // namespace vantorel
