#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/alerts/review_alert_rows.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

// The one list of alert rows the application shows, newest first, and what
// it is built from: the state rows (environment, session-history tool, git
// audit, collisions) and the rows of unread reviews. Each row keeps the time
// it first appeared; dismissals last for the life of the process. While a
// rebuild runs its writes collect in a draft, so observers see at most one
// change per rebuild. Every mutator says whether the published list changed.
// Main thread only, but for prepare(): the review rows of a long list are
// built on a worker from a basis() and published whole by adopt().
class AlertLedger {
public:
    using Reviews = std::shared_ptr<const std::vector<QevReview>>;
    using Rows = std::shared_ptr<const std::vector<AlertItem>>;

    // The ledger as a worker needs it to build the rows of a new review
    // list: shared, and never changed in place once handed out.
    using AlertedIds = std::shared_ptr<const std::vector<std::string>>;
    struct Basis {
        std::uint64_t rowsVersion = 0;
        std::uint64_t seenVersion = 0;
        std::shared_ptr<const ReviewAlertRows::FirstSeen> firstSeen;
        // The ids the current review rows alerted on, sorted (none before
        // any review rows were built).
        AlertedIds alerted;
        std::set<std::string> dismissed;
        Rows published;
    };
    // What prepare() built: the review rows stamped, the whole list to
    // publish (none when it equals the basis's), the first-seen times with
    // the new rows' (none when no row is new), the ids the rows alert on and,
    // of those, the ones the basis's rows did not: all the GUI thread
    // records, so an adoption costs what changed, not what is listed.
    struct Prepared {
        std::uint64_t rowsVersion = 0;
        std::uint64_t seenVersion = 0;
        Reviews reviews;
        std::shared_ptr<ReviewAlertRows::FirstSeen> firstSeen;
        std::vector<std::string> alerted;
        AlertedIds rowsAlerted;
        // None when `rows` is given: the review rows are those of `rows`
        // (less the ones the basis had dismissed), held once.
        Rows reviewRows;
        std::shared_ptr<std::vector<AlertItem>> rows;
    };

    struct StateSources {
        EnvCheckState envCheck;
        LoadState kestruneState;
        std::optional<std::string> kestruneNote;
        LoadState auditState;
        std::vector<Collision> collisions;
    };

    // `alertedIds` is shared with the announcement of new reviews.
    explicit AlertLedger(std::set<std::string>& alertedIds) : alertedIds_(alertedIds) {}

    const std::vector<AlertItem>& published() const { return *published_; }
    // The draft while a rebuild runs, else the published rows.
    const std::vector<AlertItem>& current() const { return draft_ ? *draft_ : *published_; }
    const std::set<std::string>& dismissed() const { return dismissed_; }
    // When each review row and each state row first appeared.
    const ReviewAlertRows::FirstSeen& firstSeen() const { return *firstSeen_; }
    const ReviewAlertRows::FirstSeen& stateFirstSeen() const { return stateFirstSeen_; }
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
    // The ledger as it stands, for prepare() on another thread.
    Basis basis();
    // pushReviewRows() of `drafted` (ReviewAlertRows::draft(*reviews)) worked
    // out from `basis` alone: safe on any thread.
    static Prepared prepare(const Basis& basis, Reviews reviews, std::vector<AlertItem> drafted, TimePoint now);
    // Publishes what prepare() built, swapping lists rather than copying
    // rows; state rows that changed since the basis take the place of its
    // own. When the first-seen times, the dismissals or the review rows
    // changed meanwhile, pushes the rows as pushReviewRows() would. `released` receives the list it
    // replaced, or the drafted rows when the list shown holds them already,
    // for the caller to let go of off this thread.
    bool adopt(Prepared prepared, TimePoint now, Rows* released = nullptr);
    // Whether adopt() takes `prepared` as it stands, nothing it was built
    // from having changed since its basis (otherwise it redoes part of the
    // work over every row).
    bool takesWhole(const Prepared& prepared) const {
        return !draft_ && prepared.seenVersion == seenVersion_ && prepared.rowsVersion == rowsVersion_;
    }
    // A rebuild over a long review list, split: the state rows are made on
    // this thread (they are few), the whole list merged and compared on a
    // worker from the review rows kept for the list shown.
    struct RebuildBasis {
        std::uint64_t rowsVersion = 0;
        std::uint64_t seenVersion = 0;
        std::vector<AlertItem> stateRows;
        Rows reviewRows;  // none: they are the review rows of `within`
        std::set<std::string> dismissed;
        Rows published;
        Rows within;
    };
    struct Rebuilt {
        std::uint64_t rowsVersion = 0;
        std::uint64_t seenVersion = 0;
        std::vector<AlertItem> stateRows;
        Rows reviewRows;
        // None when the list equals the basis's published one.
        Rows rows;
        Rows within;
    };
    struct RebuildStart {
        // Whether the rows published here changed (no basis given).
        bool changed = false;
        std::optional<RebuildBasis> basis;
    };
    // rebuild(), but for the merge of a long list: done here when the review
    // rows are not those of `reviews` already (or there are none), and
    // nothing to do when the state rows are those shown; otherwise the basis
    // for rebuilt() on a worker.
    RebuildStart startRebuild(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now);
    // The rows rebuild() would publish, from `basis` alone: safe on any thread.
    static Rebuilt rebuilt(RebuildBasis basis);
    // Publishes (moves out) what rebuilt() made when nothing it was made from changed
    // since its basis; nullopt when it is stale, else whether the rows changed.
    // `released` receives the list it replaced, with the review rows that
    // were kept apart (the list shown holds them from then on).
    std::optional<bool> adoptRebuilt(Rebuilt&& rebuilt, Rows* released = nullptr);
    bool dismiss(const std::string& id);
    // Hands `keep` a reference to each list the ledger holds in proportion
    // to the reviews (rows, the review rows kept with their list, first-seen
    // times) and moves the alerted ids into a set it keeps, so that
    // destroying the ledger frees none of them. The rows stay as they are.
    void keepLargeStateIn(const std::function<void(std::shared_ptr<const void>)>& keep);

    // Newest first; equal times keep their order.
    static void sortNewestFirst(std::vector<AlertItem>& rows);

private:
    std::vector<AlertItem> stateRows(const StateSources& sources, TimePoint now);
    void rebuildDraft(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now);
    AlertItem remembered(AlertItem row, TimePoint now);
    // The first-seen times to add to; a copy once a basis shares them.
    ReviewAlertRows::FirstSeen& firstSeenToChange();
    void publish(Rows rows);
    bool finishPush(bool wasComposed, bool withReviews, bool changed);

    std::set<std::string>& alertedIds_;
    Rows published_ = std::make_shared<const std::vector<AlertItem>>();
    std::optional<std::vector<AlertItem>> draft_;
    std::set<std::string> dismissed_;
    // Apart, so a new state row leaves a basis's review times current.
    std::shared_ptr<ReviewAlertRows::FirstSeen> firstSeen_ = std::make_shared<ReviewAlertRows::FirstSeen>();
    ReviewAlertRows::FirstSeen stateFirstSeen_;
    bool firstSeenShared_ = false;
    // Move on with every change of the published list, and of what review
    // rows are built from (first-seen times, dismissals, the cached rows).
    std::uint64_t rowsVersion_ = 0;
    std::uint64_t seenVersion_ = 0;
    struct Cache {
        Reviews reviews;
        Rows rows;  // newest first; none: they are the review rows of `within`
        AlertedIds alerted;
        // A list published with the rows merged in: at 30,000 reviews a
        // second copy of every review row would cost megabytes.
        Rows within;
    };
    // The cached review rows, out of `within` into `scratch` when not kept apart.
    const std::vector<AlertItem>& cachedRows(std::vector<AlertItem>& scratch) const;
    // One handle holding both lists (either may be none): letting go of it
    // lets go of both, where the caller chooses.
    static Rows together(Rows a, Rows b);
    // The review rows merged into `rows`, in their order.
    static std::vector<AlertItem> reviewRowsOf(const std::vector<AlertItem>& rows);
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
