/*
 * Applies the user's acknowledgements and seat verdicts to the shared review state. ackQev hands
 * the ids to the defaults and the neighbours' inbox and adds them to a pending set. markRead then
 * builds a copy of the published reviews with those ids read: in place for small lists, or on the
 * worker pool, where a newer request or a replaced list discards the answer. Verdicts go through a
 * store that is opened lazily and used on the calling thread. Every publish bumps a counter that
 * lets a pool load notice it was overtaken.
 */
#include "vantorel/services/reviews/seat_verdict_service.h"

#include <sys/stat.h>

#include <QPointer>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/review/alerts/review_alert_rows.h"
#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

SeatVerdictService::SeatVerdictService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

namespace {

// The list with the acknowledged reviews read, its unread count, and the
// review alert rows built from it when they are wanted.
struct Marked {
    // A fresh shared copy of the basis, never the vector the basis points to.
    ReviewsState::Reviews reviews;
    // Counts every review whose status is not "read" after marking.
    std::int64_t unread = 0;
    // Some review of the list it was made from turned read.
    bool changed = false;
    // Filled only when an alert basis was passed. Without it, apply pushes high reviews from the
    // whole published list instead.
    std::optional<qevkit::AlertLedger::Prepared> preparedRows;
    // The thread that ran marked, reported through lastAckMadeOn.
    std::thread::id madeOn;
};

// Copies the basis, turns each acknowledged review that isUnread reports to "read", and counts the
// rest. Example: A and B unread, C read, acked {A}: A becomes read, changed is true and unread is
// 1 (B). With an alert basis it also prepares alert rows from the new list at `now`.
Marked marked(const std::vector<qevkit::QevReview>& basis, const std::set<std::string>& acked,
              const std::optional<qevkit::AlertLedger::Basis>& alerts = std::nullopt, qevkit::TimePoint now = {}) {
    auto updated = std::make_shared<std::vector<qevkit::QevReview>>(basis);
    Marked out;
    for (auto& review : *updated) {
        if (acked.contains(review.id) && review.isUnread()) {
            review.status = "read";
            out.changed = true;
        }
        if (review.status != "read") ++out.unread;
    }
    ReviewsState::Reviews list = std::move(updated);
    if (alerts)
        out.preparedRows = qevkit::AlertLedger::prepare(*alerts, list, qevkit::ReviewAlertRows::draft(*list), now);
    out.reviews = std::move(list);
    out.madeOn = std::this_thread::get_id();
    return out;
}

}  // namespace

void SeatVerdictService::ackQev(const std::vector<std::string>& ids) {
    // ackAll receives the raw ids before any marking, so the marking can be deferred to the pool.
    // Duplicate ids collapse in the set.
    qevkit::QevService::ackAll(parts_.defaults, ids);
    const std::set<std::string> acked(ids.begin(), ids.end());
    pending_.insert(acked.begin(), acked.end());
    const auto& config = parts_.configuration.qevConfig();
    if (parts_.neighbours.markInboxConsumed) parts_.neighbours.markInboxConsumed(acked, config.watchRoots);
    markRead();
}

void SeatVerdictService::markRead() {
    auto& reviews = parts_.reviews;
    const ReviewsState::Reviews basis = reviews.sharedReviews();
    // Read once here, so the in-place and pool paths agree on whether rows are wanted even if the
    // configuration changes before the answer.
    const bool draftRows = parts_.configuration.qevConfig().autoPushHighToAlerts;
    // Publishes a Marked. The list is set against its basis, with the last argument true when
    // nothing turned read, and the status gets the new unread count. Rows prepared on the pool are
    // adopted, and the rows they replace go back to the pool for release.
    auto apply = [this, draftRows, basis](Marked m) {
        auto& reviews = parts_.reviews;
        ackMadeOn_ = m.madeOn;
        reviews.setQevReviews(m.reviews, basis, !m.changed);
        auto status = reviews.qevStatus();
        status.unreadCount = m.unread;
        reviews.setQevStatus(status);
        if (!draftRows) return;
        if (!m.preparedRows) {
            parts_.alerts.pushQevHighToAlerts(reviews.sharedReviews(), parts_.clock->now());
            return;
        }
        qevkit::AlertLedger::Rows replaced;
        parts_.alerts.adoptReviewRows(std::move(*m.preparedRows), parts_.clock->now(), &replaced);
        parts_.pool->release(std::move(replaced));
    };
    // Each call bumps ackAsked_, so only the newest pool answer is applied. pending_ stays filled
    // until an answer is applied, so the newest pass carries every earlier id too.
    const std::uint64_t asked = ++ackAsked_;
    // Without a pool, or with at most kReviewsAckedInPlace (400) reviews, marking happens in
    // place. pending_ can then be cleared, because every pending id went into this pass.
    if (!parts_.pool || basis->size() <= kReviewsAckedInPlace) {
        Marked m = marked(*basis, pending_);
        pending_.clear();
        apply(std::move(m));
        return;
    }
    std::optional<qevkit::AlertLedger::Basis> alerts;
    // Snapshot of the alert basis, so the worker can prepare rows without touching AlertsState.
    if (draftRows) alerts = parts_.alerts.alertBasis();
    parts_.pool->run(
        this,
        [basis, acked = pending_, alerts, now = parts_.clock->now()] { return marked(*basis, acked, alerts, now); },
        [this, basis, asked, acked = pending_, apply](Marked m) {
            // A later acknowledgement carries these ids too.
            if (asked != ackAsked_) return;
            // A refresh replaced the list meanwhile: mark the newer one.
            if (parts_.reviews.sharedReviews() != basis) return markRead();
            // Only the ids this pass carried leave pending_.
            for (const auto& id : acked) pending_.erase(id);
            apply(std::move(m));
        });
}

// Reuses the open store while its directory matches the standardized configured one; after
// setQevSeatVerdictDirectory a new store replaces it. A failed open keeps the old store and
// returns the error.
qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictStore*> SeatVerdictService::openStore() {
    std::string directory = qevkit::LexicalPath::standardize(parts_.verdictDirectory);
    if (store_ && store_->directory() == directory) return store_.get();
    auto opened = qevkit::QevSeatVerdictStore::open(directory);
    if (!opened) return std::unexpected(opened.error());
    store_ = std::move(*opened);
    return store_.get();
}

void SeatVerdictService::republish() {
    auto store = openStore();
    // A failed open becomes a failed load, so publishLoad shows its error text.
    publishLoad(store
                    ? (*store)->load(parts_.clock->now())
                    : qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictLoad>(std::unexpected(store.error())));
}

void SeatVerdictService::publishLoad(const qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictLoad>& loaded) {
    // The counter lets loadQevSeatVerdictsOnPool drop an answer that was overtaken.
    ++verdictsPublished_;
    auto& reviews = parts_.reviews;
    // On failure the verdicts and unreadable count are emptied and only the error text remains.
    if (!loaded) {
        reviews.setQevSeatVerdicts({});
        reviews.setQevSeatVerdictUnreadable(0);
        reviews.setQevSeatVerdictError(loaded.error().errorDescription());
        return;
    }
    reviews.setQevSeatVerdicts(qevkit::QevSeatVerdictLedger::current(loaded->verdicts));
    reviews.setQevSeatVerdictUnreadable(static_cast<std::int64_t>(loaded->unreadable.size()));
    reviews.setQevSeatVerdictError(std::nullopt);
}

void SeatVerdictService::publishNothingRecorded() {
    ++verdictsPublished_;
    parts_.reviews.setQevSeatVerdicts({});
    parts_.reviews.setQevSeatVerdictError(std::nullopt);
    parts_.reviews.setQevSeatVerdictUnreadable(0);
}

void SeatVerdictService::loadQevSeatVerdicts() {
    struct stat st {};
    // The stat check applies only before a store is open. Afterwards a vanished folder goes
    // through the store and reports its error.
    if (!store_ && ::stat(parts_.verdictDirectory.c_str(), &st) != 0) {
        // Nothing was ever recorded: loading alone never makes the folder.
        publishNothingRecorded();
        return;
    }
    republish();
}

void SeatVerdictService::loadQevSeatVerdictsOnPool() {
    if (!parts_.pool) return loadQevSeatVerdicts();
    using Load = qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictLoad>;
    // The counter at launch: any publish on this side before the answer returns makes the answer
    // stale.
    const std::uint64_t basis = verdictsPublished_;
    // A store of its own on the worker: the service's store stays on the GUI thread.
    parts_.pool->run(
        this,
        [directory = qevkit::LexicalPath::standardize(parts_.verdictDirectory),
         now = parts_.clock->now()]() -> std::optional<Load> {
            struct stat st {};
            // A missing directory becomes nullopt, which maps to publishNothingRecorded, and
            // returns before open, so the pool load does not create the folder.
            if (::stat(directory.c_str(), &st) != 0) return std::nullopt;
            auto opened = qevkit::QevSeatVerdictStore::open(directory);
            if (!opened) return Load(std::unexpected(opened.error()));
            return (*opened)->load(now);
        },
        [this, basis](std::optional<Load> loaded) {
            if (basis != verdictsPublished_) return;
            if (!loaded)
                publishNothingRecorded();
            else
                publishLoad(*loaded);
        });
}

std::optional<qevkit::QevSeatVerdictWriteResult> SeatVerdictService::recordQevVerdict(
    const qevkit::QevSeatVerdict& verdict) {
    auto store = openStore();
    auto written =
        store ? (*store)->record(verdict)
              : qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictWriteResult>(std::unexpected(store.error()));
    // A failed open or write sets only the error text and leaves the published verdicts as they
    // are. Success republishes, which also drops a pending pool load.
    if (!written) {
        parts_.reviews.setQevSeatVerdictError(written.error().errorDescription());
        return std::nullopt;
    }
    republish();
    return *written;
}

std::optional<qevkit::QevSeatVerdictKind> SeatVerdictService::qevVerdict(const qevkit::SeatFinding& finding) const {
    return qevkit::SeatJudgement::verdictFor(finding, parts_.reviews.qevSeatVerdicts());
}

std::optional<std::pair<qevkit::SeatFinding, qevkit::SeatVerdictControl>> SeatVerdictService::worstUnjudgedFinding(
    const std::string& reviewID) {
    const auto& shared = parts_.reviews.sharedReviews();
    const qevkit::QevReview* found = nullptr;
    // Linear search by id; the first match wins.
    for (const auto& review : *shared)
        if (review.id == reviewID) {
            found = &review;
            break;
        }
    if (!found) return std::nullopt;
    // The finding keeps the published list alive, not a copy of its record.
    std::shared_ptr<const qevkit::QevReview> record(shared, found);
    auto finding = qevkit::SeatJudgement::worstUnjudged(record, parts_.reviews.qevSeatVerdicts());
    if (!finding) return std::nullopt;
    // The control's callback may fire after the service is gone: the QPointer then skips
    // recording. The clock, review id, seat and finding key are copied, so the callback refers to
    // nothing inside the finding.
    QPointer<SeatVerdictService> self(this);
    auto clock = parts_.clock;
    std::string review = finding->reviewID();
    std::string seat(qevkit::rawValue(finding->seat));
    std::string key = qevkit::QevSeatScorecard::findingKey(*finding->item);
    auto control = qevkit::SeatVerdictControl::make(
        std::nullopt, parts_.reviews.qevSeatVerdictError(),
        [self, clock, review, seat, key](qevkit::QevSeatVerdictKind kind) {
            if (self) self->recordQevVerdict(qevkit::QevSeatVerdict::make(review, seat, key, kind, clock->now()));
        });
    return std::make_pair(std::move(*finding), std::move(control));
}

}  // namespace vantorel
