/*
 * Decides which newly scanned reviews to announce. unseen picks reviews whose id was not in the
 * previous scan. surfaceUnseen then either marks all of them on the first scan, or announces those
 * that are not read, not already alerted, not seeds and not quiet. alertedIds holds surfacedKey
 * strings and is updated in place, so a review is announced at most once for a given set.
 */
#include "qevkit/review/refresh/new_reviews.h"

#include <algorithm>
#include <iterator>

#include "qevkit/review/records/qev_severity_ladder.h"

namespace qevkit::NewReviews {

std::string surfacedKey(std::string_view reviewId) { return "qev-surfaced-" + std::string(reviewId); }

bool isQuiet(const QevReview& review, std::string_view minSeverity) {
    // An unknown worst severity ranks as CRITICAL; an unknown minimum lets nothing rank below it.
    auto minimum = QevSeverityLadder::knownRank(minSeverity);
    if (!minimum) return false;
    auto worst = QevSeverityLadder::knownRank(review.maxSeverity());
    // Quiet needs all four conditions: a worst rank below the minimum, no high findings, a
    // complete panel and an untruncated target. For example, worst rank 1 against minimum 2 with a
    // truncated diff is still announced.
    int worstRank = worst ? *worst : 4;
    bool targetWhole = !review.target || (!review.target->filesTruncated && !review.target->diffTruncated);
    return worstRank < *minimum && review.highCount() == 0 && review.panelComplete && targetWhole;
}

std::vector<const QevReview*> surfaceUnseen(std::span<const QevReview* const> unseen, bool firstScan,
                                            std::string_view minSeverity, std::set<std::string>& alertedIds) {
    std::vector<const QevReview*> announce;
    if (firstScan) {
        // Marked in key order, each placed beside the last: no search per key.
        std::vector<std::string> keys;
        keys.reserve(unseen.size());
        for (const QevReview* review : unseen) keys.push_back(surfacedKey(review->id));
        std::sort(keys.begin(), keys.end());
        auto hint = alertedIds.begin();
        // Each insert returns the new node, and the next sorted key goes after it, so the
        // following position is the hint.
        for (auto& key : keys) hint = std::next(alertedIds.insert(hint, std::move(key)));
        return announce;
    }
    for (const QevReview* review : unseen) {
        std::string key = surfacedKey(review->id);
        if (review->status == "read" || alertedIds.contains(key)) continue;
        // Seeds are marked as surfaced without being announced.
        if (review->isSeed()) {
            alertedIds.insert(std::move(key));
            continue;
        }
        if (isQuiet(*review, minSeverity)) continue;
        alertedIds.insert(std::move(key));
        announce.push_back(review);
    }
    return announce;
}

std::set<std::string> surfacedKeys(std::span<const QevReview* const> unseen) {
    std::vector<std::string> keys;
    keys.reserve(unseen.size());
    for (const QevReview* review : unseen) keys.push_back(surfacedKey(review->id));
    std::sort(keys.begin(), keys.end());
    std::set<std::string> set;
    for (auto& key : keys) set.insert(set.end(), std::move(key));
    return set;
}

void markFirstScan(std::set<std::string> keys, std::set<std::string>& alertedIds) {
    // The larger set takes the other's nodes.
    if (keys.size() < alertedIds.size()) return alertedIds.merge(keys);
    keys.merge(alertedIds);
    alertedIds.swap(keys);
}

std::vector<const QevReview*> unseen(const std::vector<QevReview>& scanned, const std::set<std::string>& previousIds) {
    std::vector<const QevReview*> out;
    for (const auto& review : scanned)
        if (!previousIds.contains(review.id)) out.push_back(&review);
    return out;
}

std::vector<const QevReview*> surface(const std::vector<QevReview>& scanned, const std::set<std::string>& previousIds,
                                      std::string_view minSeverity, std::set<std::string>& alertedIds) {
    // An empty previous id set counts as the first scan, in which every unseen review is marked
    // and none is announced.
    return surfaceUnseen(unseen(scanned, previousIds), previousIds.empty(), minSeverity, alertedIds);
}

}  // namespace qevkit::NewReviews
