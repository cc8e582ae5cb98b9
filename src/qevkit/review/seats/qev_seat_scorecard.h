#pragma once
#include <span>
#include <string>
#include <vector>

#include "qevkit/review/verdicts/qev_seat_score.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

struct QevReview;
struct QevFindingItem;

// Joins the operator's verdicts to the findings each seat raised.
namespace QevSeatScorecard {

// The one key that ties a verdict to a finding: the fingerprint trimmed, or
// the finding's severity-title-file-line id when there is none.
std::string findingKey(const QevFindingItem& item);

// One score per seat name that raised a finding (any member name, trimmed
// and lower-cased; ran or not), ascending by name. Only current verdicts
// that match a raised finding exactly count.
std::vector<QevSeatScore> score(std::span<const QevReview> reviews, std::span<const QevSeatVerdict> verdicts);
// The same over records held elsewhere.
std::vector<QevSeatScore> score(std::span<const QevReview* const> reviews, std::span<const QevSeatVerdict> verdicts);

}  // namespace QevSeatScorecard

}  // namespace qevkit
