#pragma once
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/review/records/qev_review.h"

namespace qevkit::NewReviews {

// The key under which a review's arrival is remembered as handled.
std::string surfacedKey(std::string_view reviewId);

// Which freshly scanned reviews are announced to the agents. The first scan
// since launch (no previous ids) only marks what exists. Afterwards a review
// not seen before, unread and not yet handled is marked and announced,
// except: a seed review is marked only; a quiet review (below the minimum
// severity, no HIGH finding, panel complete, its target seen whole) is
// neither marked nor announced. Gives the reviews to announce, in order.
std::vector<const QevReview*> surface(const std::vector<QevReview>& scanned, const std::set<std::string>& previousIds,
                                      std::string_view minSeverity, std::set<std::string>& alertedIds);

// The same in two steps, so the walk over every review can run off the GUI
// thread: the scanned reviews whose ids are not among the previous ones, in
// order, then the announcement over those alone (`firstScan`: there were
// no previous ids).
std::vector<const QevReview*> unseen(const std::vector<QevReview>& scanned, const std::set<std::string>& previousIds);
std::vector<const QevReview*> surfaceUnseen(std::span<const QevReview* const> unseen, bool firstScan,
                                            std::string_view minSeverity, std::set<std::string>& alertedIds);

// What the first scan marks, as a set built off the GUI thread: the keys of
// `unseen`. markFirstScan() then joins it to `alertedIds` by moving nodes,
// not by copying a key per review.
std::set<std::string> surfacedKeys(std::span<const QevReview* const> unseen);
void markFirstScan(std::set<std::string> keys, std::set<std::string>& alertedIds);

// Whether a review is too slight to announce at `minSeverity`.
bool isQuiet(const QevReview& review, std::string_view minSeverity);

}  // namespace qevkit::NewReviews
