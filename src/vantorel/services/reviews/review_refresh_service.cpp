#include "vantorel/services/reviews/review_refresh_service.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <set>

#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/review/alerts/review_alert_rows.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/refresh/new_reviews.h"
#include "qevkit/review/status/qev_pipeline_status.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/reviews/notify_drain_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

namespace {
constexpr std::chrono::milliseconds kTrimAfter{1500};
// Alert rows made again this many times at most while the alerts keep
// changing under them; the last are merged on the GUI thread.
constexpr int kAlertRowTries = 3;
}  // namespace

struct ReviewRefreshService::Scan {
    ReviewsState::Reviews reviews;
    qevkit::QevStatusSnapshot status;
    std::vector<qevkit::QevRootHealth> rootHealth;
    ReviewsState::Platforms platforms;
    std::vector<qevkit::QevUnreadableRecord> unreadable;
    // Some watch root's records could be listed (or none is watched).
    bool readAny = false;
    // The review alert rows of a list that changed, built here whole so the
    // GUI thread only swaps lists.
    std::optional<qevkit::AlertLedger::Prepared> preparedRows;
    // The list published when the scan started and the scanned reviews not
    // in it, found here so the GUI thread does not walk every review to tell
    // the new ones.
    ReviewsState::Reviews basis;
    // The scanned list holds the same reviews as `basis`, compared here.
    bool sameAsBasis = false;
    bool firstScan = false;
    std::vector<const qevkit::QevReview*> unseen;
    // The first scan's keys to mark, built here.
    std::optional<std::set<std::string>> surfacedKeys;
};

ReviewRefreshService::ReviewRefreshService(Parts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      // A cold scan reads and parses on three threads: the pool's own and two
      // beside it, leaving the rest of the pool free.
      // The findings' long texts are left out of the cached reviews and read
      // again when a card, a copy or an export needs them.
      cache_(std::make_shared<qevkit::QevReviewCache>(3, qevkit::QevReviewCache::Bodies::readAgain)),
      roots_(std::make_shared<qevkit::QevService::CanonicalRootCache>(parts_.home)) {}

ReviewRefreshService::~ReviewRefreshService() {
    // A scan under way at the end is abandoned, not finished: a quit during
    // the start-up scan of a large record does not wait for it.
    pass_.shutDown();
    cache_->abandon();
    parts_.pool.waitForDone();
}

void ReviewRefreshService::refreshQev(std::function<void()> done) { pass_.request(std::move(done)); }

void ReviewRefreshService::startRefresh() {
    ++started_;
    if (parts_.absorbLiveRoots) parts_.absorbLiveRoots();
    parts_.configuration.assignQevConfigIfChanged(
        parts_.configService.syncSharedSettings(parts_.configuration.qevConfig()));
    const auto& neighbours = parts_.neighbours;
    // The notify drain runs beside the scan, on the pool.
    const bool post =
        neighbours.bannerDeliveryAllowed && neighbours.bannerDeliveryAllowed(parts_.configuration.qevConfig());
    parts_.notifyDrain.drain(post, parts_.configuration.qevConfig());
    std::uint64_t generation = ++generation_;
    auto config = parts_.configuration.qevConfig();
    auto cache = cache_;
    auto roots = roots_;
    auto clock = parts_.clock;
    auto afterScan = neighbours.afterScan;
    qevkit::Defaults* defaults = &parts_.defaults;
    ReviewsState::Reviews published = parts_.reviews.sharedReviews();
    std::optional<qevkit::AlertLedger::Basis> alerts;
    if (config.autoPushHighToAlerts) alerts = parts_.alerts.alertBasis();
    parts_.pool.run(
        this,
        [config, cache, roots, clock, afterScan, defaults, published, alerts] {
            qevkit::QevScanContext context{*defaults, *roots, qevkit::QevService::ClaimLog::shared(), *clock};
            Scan scan;
            scan.basis = published;
            auto pass = qevkit::QevService::scanReviews(config, *cache, context);
            scan.reviews = std::move(pass.reviews);
            scan.unreadable = std::move(pass.unreadable);
            scan.firstScan = published->empty();
            scan.sameAsBasis = scan.reviews == published || *scan.reviews == *published;
            if (!scan.sameAsBasis) {
                std::set<std::string> basisIds;
                for (const auto& review : *published) basisIds.insert(review.id);
                scan.unseen = qevkit::NewReviews::unseen(*scan.reviews, basisIds);
                if (scan.firstScan) scan.surfacedKeys = qevkit::NewReviews::surfacedKeys(scan.unseen);
            }
            if (afterScan) afterScan(*scan.reviews);
            if (alerts && scan.reviews != published)
                scan.preparedRows = qevkit::AlertLedger::prepare(
                    *alerts, scan.reviews, qevkit::ReviewAlertRows::draft(*scan.reviews), clock->now());
            scan.status = qevkit::QevService::status(config, *scan.reviews, *clock);
            scan.rootHealth = qevkit::QevService::rootHealth(config, *scan.reviews, *defaults, *roots);
            scan.readAny = config.watchRoots.empty() ||
                           std::any_of(scan.rootHealth.begin(), scan.rootHealth.end(),
                                       [](const qevkit::QevRootHealth& h) { return h.findingsCount.has_value(); });
            for (const auto& root : config.watchRoots) {
                std::vector<std::string> ids;
                for (const auto* adapter : qevkit::AgentPlatformRegistry::detectedPlatforms(root))
                    ids.push_back(adapter->platformId());
                if (!ids.empty()) scan.platforms[root] = std::move(ids);
            }
            return scan;
        },
        [this, generation](Scan scan) {
            publish(generation, scan);
            // What is left of the scan (a basis list nobody shows any more,
            // alert rows not taken) can be as long as the record: it is let
            // go on the pool.
            parts_.pool.release(std::make_shared<Scan>(std::move(scan)));
        });
}

void ReviewRefreshService::publish(std::uint64_t generation, Scan& scan) {
    if (generation != generation_) {
        finish();
        return;
    }
    auto& reviews = parts_.reviews;
    auto& alerts = parts_.alerts;
    const auto now = parts_.clock->now();
    if (scan.basis != reviews.sharedReviews()) {
        // Published meanwhile by someone else: tell the new ones here.
        std::set<std::string> previousIds;
        for (const auto& review : reviews.qevReviews()) previousIds.insert(review.id);
        scan.firstScan = previousIds.empty();
        scan.unseen = qevkit::NewReviews::unseen(*scan.reviews, previousIds);
        scan.surfacedKeys.reset();
    }
    bool reviewsChanged = reviews.setQevReviews(scan.reviews, scan.basis, scan.sameAsBasis);
    const bool unreadableChanged = reviews.setQevUnreadableRecords(std::move(scan.unreadable));
    auto withoutScanTime = [](qevkit::QevStatusSnapshot s) {
        s.lastScan.reset();
        return s;
    };
    bool statusChanged = withoutScanTime(scan.status) != withoutScanTime(reviews.qevStatus());
    reviews.setQevStatus(scan.status);
    bool healthChanged = reviews.setQevRootHealth(std::move(scan.rootHealth));

    const auto& config = parts_.configuration.qevConfig();
    // Whether the rows changed comes from the push itself: no copy of every
    // row to compare with afterwards.
    bool alertsChanged = false;
    bool alertsLater = false;
    if (config.autoPushHighToAlerts) {
        if (scan.preparedRows && reviews.sharedReviews() == scan.reviews &&
            !alerts.reviewRowsTakenWhole(*scan.preparedRows)) {
            alertsLater = true;
        } else if (scan.preparedRows && reviews.sharedReviews() == scan.reviews) {
            qevkit::AlertLedger::Rows replaced;
            alertsChanged = alerts.adoptReviewRows(std::move(*scan.preparedRows), now, &replaced);
            parts_.pool.release(std::move(replaced));
        } else {
            alertsChanged = alerts.pushQevHighToAlerts(reviews.sharedReviews(), now);
        }
    }

    std::vector<const qevkit::QevReview*> announce;
    if (scan.firstScan && scan.surfacedKeys)
        qevkit::NewReviews::markFirstScan(std::move(*scan.surfacedKeys), alerts.qevAlertedIds());
    else
        announce = qevkit::NewReviews::surfaceUnseen(scan.unseen, scan.firstScan, config.notifyMinSeverity,
                                                     alerts.qevAlertedIds());
    const auto& neighbours = parts_.neighbours;
    if (config.sessionInjectEnabled) {
        for (const auto* held : announce) {
            if (held->repoRoot.empty() || !neighbours.writeSessionInbox) continue;
            // The inbox and the team quote the findings' long texts, read
            // again for the few reviews announced.
            const auto whole = qevkit::QevFindingBodies::whole(*held);
            const qevkit::QevReview& review = *whole.review;
            if (neighbours.writeSessionInbox(review, config.watchRoots) && neighbours.publishFindingToTeamCloud)
                neighbours.publishFindingToTeamCloud(review);
        }
    }
    if (neighbours.feedNotesVault)
        neighbours.feedNotesVault(reviewsChanged, config.watchRoots, reviews.sharedReviews());

    // Once the screens have let the list it replaced go, the scan's parse
    // buffers and the old reviews are free: hand the pages back, or the heaps
    // of the pool's threads keep them resident.
    if (reviewsChanged)
        QTimer::singleShot(kTrimAfter, this, [this] { parts_.pool.trimHeap(); });

    bool platformsChanged = reviews.setDetectedAgentPlatforms(std::move(scan.platforms));
    if (platformsChanged || reviewsChanged || unreadableChanged || statusChanged || healthChanged || alertsChanged)
        parts_.activity.stampRefresh(now);
    if (scan.readAny) reviews.setQevReadAt(now);
    if (alertsLater) return prepareAlertsAgain(scan.reviews, kAlertRowTries);
    finish();
}

void ReviewRefreshService::prepareAlertsAgain(ReviewsState::Reviews list, int triesLeft) {
    auto basis = parts_.alerts.alertBasis();
    auto clock = parts_.clock;
    parts_.pool.run(
        this,
        [basis = std::move(basis), list, clock] {
            return qevkit::AlertLedger::prepare(basis, list, qevkit::ReviewAlertRows::draft(*list), clock->now());
        },
        [this, list, triesLeft](qevkit::AlertLedger::Prepared prepared) {
            auto& alerts = parts_.alerts;
            // A list published meanwhile brought its own rows.
            const bool current =
                parts_.configuration.qevConfig().autoPushHighToAlerts && parts_.reviews.sharedReviews() == list;
            if (current && !alerts.reviewRowsTakenWhole(prepared) && triesLeft > 1) {
                // Rows not taken are as many as the reviews: let go on the pool.
                parts_.pool.release(std::make_shared<qevkit::AlertLedger::Prepared>(std::move(prepared)));
                return prepareAlertsAgain(list, triesLeft - 1);
            }
            if (current) {
                const auto now = parts_.clock->now();
                qevkit::AlertLedger::Rows replaced;
                if (alerts.adoptReviewRows(std::move(prepared), now, &replaced)) parts_.activity.stampRefresh(now);
                parts_.pool.release(std::move(replaced));
            } else {
                parts_.pool.release(std::make_shared<qevkit::AlertLedger::Prepared>(std::move(prepared)));
            }
            finish();
        });
}

void ReviewRefreshService::finish() {
    pass_.finished();
    emit refreshFinished();
}

}  // namespace vantorel
