#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/alert_item.h"
#include "qevkit/review/alerts/review_alert_rows.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

// The one list of alert rows the application shows, newest first, and what
// it is built from: the state rows (environment, session-history tool, git
// audit, collisions) and the rows of unread reviews. Each row keeps the time
// it first appeared; dismissals last for the life of the process. While a
// rebuild runs its writes collect in a draft, so observers see at most one
// change per rebuild. Every mutator says whether the published list changed.
// Main thread only.
class AlertLedger {
public:
    using Reviews = std::shared_ptr<const std::vector<QevReview>>;

    struct StateSources {
        EnvCheckState envCheck;
        LoadState kestruneState;
        std::optional<std::string> kestruneNote;
        LoadState auditState;
        std::vector<Collision> collisions;
    };

    // `alertedIds` is shared with the announcement of new reviews.
    explicit AlertLedger(std::set<std::string>& alertedIds) : alertedIds_(alertedIds) {}

    const std::vector<AlertItem>& published() const { return published_; }
    // The draft while a rebuild runs, else the published rows.
    const std::vector<AlertItem>& current() const { return draft_ ? *draft_ : published_; }
    const std::set<std::string>& dismissed() const { return dismissed_; }
    const ReviewAlertRows::FirstSeen& firstSeen() const { return firstSeen_; }
    // How many times review rows were built (not reused).
    std::int64_t reviewBuilds() const { return reviewBuilds_; }

    // Into the draft while a rebuild runs; else published when different.
    bool write(std::vector<AlertItem> rows);
    // The state rows anew, then the review rows when `autoPush` is on.
    bool rebuild(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now);
    // Replaces the review rows by those of `reviews` (built once per distinct
    // list). `drafted`, when given, are ReviewAlertRows::draft(*reviews)
    // made elsewhere (off the GUI thread).
    bool pushReviewRows(const Reviews& reviews, TimePoint now, const std::vector<AlertItem>* drafted = nullptr);
    bool dismiss(const std::string& id);

    // Newest first; equal times keep their order.
    static void sortNewestFirst(std::vector<AlertItem>& rows);

private:
    std::vector<AlertItem> stateRows(const StateSources& sources, TimePoint now);
    void rebuildDraft(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now);
    AlertItem remembered(AlertItem row, TimePoint now);

    std::set<std::string>& alertedIds_;
    std::vector<AlertItem> published_;
    std::optional<std::vector<AlertItem>> draft_;
    std::set<std::string> dismissed_;
    ReviewAlertRows::FirstSeen firstSeen_;
    struct Cache {
        Reviews reviews;
        std::vector<AlertItem> rows;
    };
    std::optional<Cache> cache_;
    // The current rows are what the last push left, untouched since: an
    // identical push can stop before touching a row.
    bool currentFromLastPush_ = false;
    // The current rows are the last rebuild's state rows (and its review rows
    // when it pushed them), untouched since: an identical rebuild stops once
    // its state rows compare equal.
    std::optional<std::vector<AlertItem>> lastStateRows_;
    bool composedWithReviews_ = false;
    bool composed_ = false;
    bool sameAsCached(const Reviews& reviews);
    std::int64_t reviewBuilds_ = 0;
};

}  // namespace qevkit
