/*
 * Holds the review data the screens read and emits a signal for each changed field. The assign
 * helper does the compare-then-move for every field except the review list and the read time. The
 * review list is an immutable vector behind a shared_ptr, so equality is tried first by pointer,
 * then by content. The three seat-verdict setters share qevSeatVerdictsChanged.
 */
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {
namespace {

// Leaves the field alone and returns false when equal; the value is moved in only on a difference.
template <class T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

// Starts with an empty list rather than null, so qevReviews can dereference it without a check.
ReviewsState::ReviewsState(QObject* parent)
    : QObject(parent), reviews_(std::make_shared<const std::vector<qevkit::QevReview>>()) {}

bool ReviewsState::setQevReviews(Reviews reviews) {
    // A null list counts as empty, which keeps reviews_ non-null.
    if (!reviews) reviews = std::make_shared<const std::vector<qevkit::QevReview>>();
    // The same pointer holds the same list, so there is nothing to compare.
    if (reviews == reviews_) return false;
    if (*reviews == *reviews_) {
        // Equal lists scanned apart: hold the newer, so later compares are by pointer.
        reviews_ = std::move(reviews);
        return false;
    }
    reviews_ = std::move(reviews);
    emit qevReviewsChanged();
    return true;
}

bool ReviewsState::setQevReviews(Reviews reviews, const Reviews& basis, bool equalToBasis) {
    // Falls back to the full compare when either pointer is null or the held list is no longer
    // basis. For example, a worker builds B against A, but C has been set since, so B is compared
    // with C here.
    if (!reviews || !basis || basis != reviews_) return setQevReviews(std::move(reviews));
    if (reviews == reviews_) return false;
    reviews_ = std::move(reviews);
    // The new pointer is kept even when it equals the basis, with no signal, like the
    // equal-content case above.
    if (equalToBasis) return false;
    emit qevReviewsChanged();
    return true;
}

bool ReviewsState::setQevUnreadableRecords(std::vector<qevkit::QevUnreadableRecord> records) {
    if (!assign(unreadable_, std::move(records))) return false;
    emit qevUnreadableRecordsChanged();
    return true;
}

void ReviewsState::setQevReadAt(qevkit::TimePoint at) {
    // No comparison: each call assigns and emits, even for the same time.
    readAt_ = at;
    emit qevReadAtChanged();
}

bool ReviewsState::setQevStatus(qevkit::QevStatusSnapshot status) {
    if (!assign(status_, std::move(status))) return false;
    emit qevStatusChanged();
    return true;
}

bool ReviewsState::setQevRootHealth(std::vector<qevkit::QevRootHealth> health) {
    if (!assign(rootHealth_, std::move(health))) return false;
    emit qevRootHealthChanged();
    return true;
}

bool ReviewsState::setDetectedAgentPlatforms(Platforms platforms) {
    if (!assign(platforms_, std::move(platforms))) return false;
    emit detectedAgentPlatformsChanged();
    return true;
}

bool ReviewsState::setQevRunStatus(std::optional<std::string> status) {
    if (!assign(runStatus_, std::move(status))) return false;
    emit qevRunStatusChanged();
    return true;
}

bool ReviewsState::setQevRunInFlight(bool inFlight) {
    if (!assign(runInFlight_, inFlight)) return false;
    emit qevRunInFlightChanged();
    return true;
}

bool ReviewsState::setQevSeatVerdicts(std::vector<qevkit::QevSeatVerdict> verdicts) {
    if (!assign(verdicts_, std::move(verdicts))) return false;
    emit qevSeatVerdictsChanged();
    return true;
}

bool ReviewsState::setQevSeatVerdictError(std::optional<std::string> error) {
    if (!assign(verdictError_, std::move(error))) return false;
    // An error change reuses the verdicts' signal, so receivers reread all three verdict fields.
    emit qevSeatVerdictsChanged();
    return true;
}

bool ReviewsState::setQevSeatVerdictUnreadable(std::int64_t count) {
    if (!assign(verdictUnreadable_, count)) return false;
    emit qevSeatVerdictsChanged();
    return true;
}

bool ReviewsState::setQevFocusProjectRoot(std::optional<std::string> root) {
    if (!assign(focusProjectRoot_, std::move(root))) return false;
    emit qevFocusProjectRootChanged();
    return true;
}

}  // namespace vantorel
