#include "qevkit/review/refresh/new_reviews.h"

#include "qevkit/review/records/qev_severity_ladder.h"

namespace qevkit::NewReviews {

std::string surfacedKey(std::string_view reviewId) { return "qev-surfaced-" + std::string(reviewId); }

bool isQuiet(const QevReview& review, std::string_view minSeverity) {
    // An unknown worst severity ranks as CRITICAL; an unknown minimum lets nothing rank below it.
    auto minimum = QevSeverityLadder::knownRank(minSeverity);
    if (!minimum) return false;
    auto worst = QevSeverityLadder::knownRank(review.maxSeverity());
    int worstRank = worst ? *worst : 4;
    bool targetWhole = !review.target || (!review.target->filesTruncated && !review.target->diffTruncated);
    return worstRank < *minimum && review.highCount() == 0 && review.panelComplete && targetWhole;
}

std::vector<const QevReview*> surface(const std::vector<QevReview>& scanned, const std::set<std::string>& previousIds,
                                      std::string_view minSeverity, std::set<std::string>& alertedIds) {
    std::vector<const QevReview*> announce;
    if (previousIds.empty()) {
        for (const auto& review : scanned) alertedIds.insert(surfacedKey(review.id));
        return announce;
    }
    for (const auto& review : scanned) {
        std::string key = surfacedKey(review.id);
        if (review.status == "read" || previousIds.contains(review.id) || alertedIds.contains(key)) continue;
        if (review.isSeed()) {
            alertedIds.insert(std::move(key));
            continue;
        }
        if (isQuiet(review, minSeverity)) continue;
        alertedIds.insert(std::move(key));
        announce.push_back(&review);
    }
    return announce;
}

}  // namespace qevkit::NewReviews
