#include "vantorel/services/reviews/alert_rebuild_service.h"

#include <memory>

#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/alerts/alerts_state.h"

namespace vantorel {

namespace {
// Merges made again this many times at most while the ledger keeps changing
// under them; then the rebuild is done on the GUI thread.
constexpr int kRebuildTries = 3;

struct RebuiltOnPool {
    qevkit::AlertLedger::Rebuilt rebuilt;
    std::thread::id madeOn;
};
}  // namespace

AlertRebuildService::AlertRebuildService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void AlertRebuildService::rebuild() { start(kRebuildTries); }

void AlertRebuildService::start(int triesLeft) {
    // Every request, even one settled here, makes an answer still on the pool stale.
    const std::uint64_t generation = ++generation_;
    Input input = parts_.read();
    auto& alerts = parts_.alerts;
    if (triesLeft <= 0) {
        alerts.rebuild(input.sources, input.autoPush, input.reviews, input.now);
        return;
    }
    auto begun = alerts.startRebuild(input.sources, input.autoPush, input.reviews, input.now);
    if (!begun.basis) return;
    ++pending_;
    parts_.pool.run(
        this,
        [basis = std::move(*begun.basis)]() mutable {
            return RebuiltOnPool{qevkit::AlertLedger::rebuilt(std::move(basis)), std::this_thread::get_id()};
        },
        [this, generation, triesLeft](RebuiltOnPool answer) {
            --pending_;
            // Rows not taken are as many as the reviews: let go on the pool.
            auto drop = [this, &answer] { parts_.pool.release(std::make_shared<RebuiltOnPool>(std::move(answer))); };
            if (generation != generation_) return drop();
            const std::thread::id madeOn = answer.madeOn;
            qevkit::AlertLedger::Rows replaced;
            auto taken = parts_.alerts.adoptRebuilt(std::move(answer.rebuilt), &replaced);
            parts_.pool.release(std::move(replaced));
            if (!taken) {
                drop();
                return start(triesLeft - 1);
            }
            madeOn_ = madeOn;
        });
}

}  // namespace vantorel
