#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

// Lists the state hub publishes once and every view shares; a board keeps
// the list it was built from alive.
using SharedReviews = std::shared_ptr<const std::vector<QevReview>>;
using SharedVerdicts = std::shared_ptr<const std::vector<QevSeatVerdict>>;

// Two shared lists are equal when they hold equal elements; the same list
// is equal without a look at its elements, which keeps an unchanged board
// O(1) however many records it shows. A null list is an empty one.
template <class T>
bool sameElements(const std::shared_ptr<const std::vector<T>>& a, const std::shared_ptr<const std::vector<T>>& b) {
    if (a == b) return true;
    const bool aEmpty = !a || a->empty();
    const bool bEmpty = !b || b->empty();
    if (aEmpty || bEmpty) return aEmpty == bEmpty;
    return *a == *b;
}

// What a seat board is built from.
struct SeatBoardInputs {
    SharedReviews reviews;  // in display order
    std::vector<std::string> watchRoots;
    std::string projectKey;  // "" for every project
    std::string search;
    bool showRead = true;  // off: records whose status is "read" are hidden
    std::string severity;  // "" (or blanks): no filter
    SharedVerdicts verdicts;

    bool operator==(const SeatBoardInputs& other) const {
        return sameElements(reviews, other.reviews) && watchRoots == other.watchRoots &&
               projectKey == other.projectKey && search == other.search && showRead == other.showRead &&
               severity == other.severity && sameElements(verdicts, other.verdicts);
    }
};

}  // namespace qevkit
