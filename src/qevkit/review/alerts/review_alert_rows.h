#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::ReviewAlertRows {

// The id prefixes of rows built from reviews; a rebuild replaces exactly these.
inline constexpr std::string_view panelPrefix = "qev-panel-";
inline constexpr std::string_view partialPrefix = "qev-partial-";
inline constexpr std::string_view highPrefix = "qev-high-";
bool isReviewRow(std::string_view id);

// When each row id was first produced, kept for the life of the process:
// one sorted block rather than a node per id, as a long review list has an
// id or two per unread review.
class FirstSeen {
public:
    using Entry = std::pair<std::string, TimePoint>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // The time recorded for `id`, none when it has none.
    const TimePoint* find(std::string_view id) const;
    // The time recorded for `id`, `now` recorded first when it has none.
    TimePoint stamp(std::string_view id, TimePoint now);
    // Gives each row the time recorded for its id, `now` recorded for the
    // ids new here, all of them merged in at once.
    void stampRows(std::vector<AlertItem>& rows, TimePoint now);
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    bool operator==(const FirstSeen&) const = default;

private:
    std::vector<Entry> entries_;  // ascending by id, each id once
};

// The rows of the unread, non-seed reviews, in review order, each review's
// as panel incomplete, partial coverage, high findings, with their texts and
// no time yet. Pure, and the slow part (every text is looked up), so the
// hub drafts them on a worker thread.
std::vector<AlertItem> draft(const std::vector<QevReview>& reviews);

// Gives each drafted row the time first recorded for its id (else `now`,
// which is then recorded) and adds panel and partial ids to `alertedIds`.
void stamp(std::vector<AlertItem>& rows, TimePoint now, FirstSeen& firstSeen, std::set<std::string>& alertedIds);

// stamp() without `alertedIds`.
void stampTimes(std::vector<AlertItem>& rows, TimePoint now, FirstSeen& firstSeen);
// The panel and partial ids among `rows`, in order: what stamp() records as alerted.
std::vector<std::string> alertedIds(const std::vector<AlertItem>& rows);

// draft() then stamp().
std::vector<AlertItem> build(const std::vector<QevReview>& reviews, TimePoint now, FirstSeen& firstSeen,
                             std::set<std::string>& alertedIds);

}  // namespace qevkit::ReviewAlertRows
