#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/sessions/alert_item.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::ReviewAlertRows {

// The id prefixes of rows built from reviews; a rebuild replaces exactly these.
inline constexpr std::string_view panelPrefix = "qev-panel-";
inline constexpr std::string_view partialPrefix = "qev-partial-";
inline constexpr std::string_view highPrefix = "qev-high-";
bool isReviewRow(std::string_view id);

// When each row id was first produced, kept for the life of the process.
using FirstSeen = std::map<std::string, TimePoint, std::less<>>;

// The rows of the unread, non-seed reviews, in review order, each review's
// as panel incomplete, partial coverage, high findings. A row keeps the
// time first recorded for its id (else `now`, which is then recorded);
// panel and partial ids are added to `alertedIds`.
std::vector<AlertItem> build(const std::vector<QevReview>& reviews, TimePoint now, FirstSeen& firstSeen,
                             std::set<std::string>& alertedIds);

}  // namespace qevkit::ReviewAlertRows
