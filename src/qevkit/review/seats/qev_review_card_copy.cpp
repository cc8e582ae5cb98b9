/*
 * Builds the badge and spoken label of a review card, and uses the localised not-reviewed word
 * whenever no seat ran, so no severity is shown.
 */
#include "qevkit/review/seats/qev_review_card_copy.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::QevReviewCardCopy {

std::string notReviewed() { return L10n::shared().t("qev.seat.notReviewed"); }

SeverityFace severityBadge(const QevReview& review) {
    if (review.anySeatRan()) return {review.maxSeverity(), true};
    return {notReviewed(), false};
}

std::string spokenLabel(const QevReview& review) {
    if (review.anySeatRan()) return review.maxSeverity() + " review, " + review.projectName;
    return notReviewed() + ", " + review.projectName;
}

}  // namespace qevkit::QevReviewCardCopy
