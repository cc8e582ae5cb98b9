#include "vantorel/services/reviews/seat_verdict_service.h"

#include <sys/stat.h>

#include <QPointer>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

SeatVerdictService::SeatVerdictService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void SeatVerdictService::ackQev(const std::vector<std::string>& ids) {
    qevkit::QevService::ackAll(parts_.defaults, ids);
    const std::set<std::string> acked(ids.begin(), ids.end());
    auto& reviews = parts_.reviews;
    auto updated = std::make_shared<std::vector<qevkit::QevReview>>(reviews.qevReviews());
    std::int64_t unread = 0;
    for (auto& review : *updated) {
        if (acked.contains(review.id)) review.status = "read";
        if (review.status != "read") ++unread;
    }
    reviews.setQevReviews(std::move(updated));
    auto status = reviews.qevStatus();
    status.unreadCount = unread;
    reviews.setQevStatus(status);
    const auto& config = parts_.configuration.qevConfig();
    if (parts_.neighbours.markInboxConsumed) parts_.neighbours.markInboxConsumed(acked, config.watchRoots);
    if (config.autoPushHighToAlerts) parts_.alerts.pushQevHighToAlerts(reviews.sharedReviews(), parts_.clock->now());
}

qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictStore*> SeatVerdictService::openStore() {
    std::string directory = qevkit::LexicalPath::standardize(parts_.verdictDirectory);
    if (store_ && store_->directory() == directory) return store_.get();
    auto opened = qevkit::QevSeatVerdictStore::open(directory);
    if (!opened) return std::unexpected(opened.error());
    store_ = std::move(*opened);
    return store_.get();
}

void SeatVerdictService::republish() {
    auto& reviews = parts_.reviews;
    auto store = openStore();
    auto loaded = store
                      ? (*store)->load(parts_.clock->now())
                      : qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictLoad>(std::unexpected(store.error()));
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

void SeatVerdictService::loadQevSeatVerdicts() {
    struct stat st {};
    if (!store_ && ::stat(parts_.verdictDirectory.c_str(), &st) != 0) {
        // Nothing was ever recorded: loading alone never makes the folder.
        parts_.reviews.setQevSeatVerdicts({});
        parts_.reviews.setQevSeatVerdictError(std::nullopt);
        parts_.reviews.setQevSeatVerdictUnreadable(0);
        return;
    }
    republish();
}

std::optional<qevkit::QevSeatVerdictWriteResult> SeatVerdictService::recordQevVerdict(
    const qevkit::QevSeatVerdict& verdict) {
    auto store = openStore();
    auto written =
        store ? (*store)->record(verdict)
              : qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictWriteResult>(std::unexpected(store.error()));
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
