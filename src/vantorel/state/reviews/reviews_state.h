#pragma once
#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_unreadable_record.h"
#include "qevkit/review/status/qev_root_health.h"
#include "qevkit/review/status/qev_status_snapshot.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace vantorel {

// Everything the screens show about reviews: the records of all watch roots
// (`qevReviews`), the pipeline status (`qevStatus`), each root's health
// (`qevRootHealth`), the agent platforms found in each root, the review
// run's status line, and the operator's seat verdicts. Each setter assigns
// and notifies only when the value differs, and says whether it did.
class ReviewsState : public QObject {
    Q_OBJECT
public:
    using Reviews = std::shared_ptr<const std::vector<qevkit::QevReview>>;

    explicit ReviewsState(QObject* parent = nullptr);

    const std::vector<qevkit::QevReview>& qevReviews() const { return *reviews_; }
    // The same list, shared (never null): holders keep it without copying.
    const Reviews& sharedReviews() const { return reviews_; }
    bool setQevReviews(Reviews reviews);
    // A list already compared with `basis` where it was made (on a worker):
    // while the list held is still `basis`, `equalToBasis` is taken as the
    // answer and no review is compared here; otherwise as above.
    bool setQevReviews(Reviews reviews, const Reviews& basis, bool equalToBasis);

    // Record files the last scan listed but could not read, with why.
    const std::vector<qevkit::QevUnreadableRecord>& qevUnreadableRecords() const { return unreadable_; }
    bool setQevUnreadableRecords(std::vector<qevkit::QevUnreadableRecord> records);

    // When a scan last read the records: set as each scan that read them
    // ends, never by one that read nothing or was overtaken by a newer one.
    const std::optional<qevkit::TimePoint>& qevReadAt() const { return readAt_; }
    void setQevReadAt(qevkit::TimePoint at);

    const qevkit::QevStatusSnapshot& qevStatus() const { return status_; }
    bool setQevStatus(qevkit::QevStatusSnapshot status);

    const std::vector<qevkit::QevRootHealth>& qevRootHealth() const { return rootHealth_; }
    bool setQevRootHealth(std::vector<qevkit::QevRootHealth> health);

    using Platforms = std::map<std::string, std::vector<std::string>>;
    const Platforms& detectedAgentPlatforms() const { return platforms_; }
    bool setDetectedAgentPlatforms(Platforms platforms);

    const std::optional<std::string>& qevRunStatus() const { return runStatus_; }
    bool setQevRunStatus(std::optional<std::string> status);
    bool qevRunInFlight() const { return runInFlight_; }
    bool setQevRunInFlight(bool inFlight);

    const std::vector<qevkit::QevSeatVerdict>& qevSeatVerdicts() const { return verdicts_; }
    bool setQevSeatVerdicts(std::vector<qevkit::QevSeatVerdict> verdicts);
    const std::optional<std::string>& qevSeatVerdictError() const { return verdictError_; }
    bool setQevSeatVerdictError(std::optional<std::string> error);
    std::int64_t qevSeatVerdictUnreadable() const { return verdictUnreadable_; }
    bool setQevSeatVerdictUnreadable(std::int64_t count);

    const std::optional<std::string>& qevFocusProjectRoot() const { return focusProjectRoot_; }
    bool setQevFocusProjectRoot(std::optional<std::string> root);

signals:
    void qevReviewsChanged();
    void qevUnreadableRecordsChanged();
    void qevReadAtChanged();
    void qevStatusChanged();
    void qevRootHealthChanged();
    void detectedAgentPlatformsChanged();
    void qevRunStatusChanged();
    void qevRunInFlightChanged();
    void qevSeatVerdictsChanged();
    void qevFocusProjectRootChanged();

private:
    Reviews reviews_;
    std::vector<qevkit::QevUnreadableRecord> unreadable_;
    std::optional<qevkit::TimePoint> readAt_;
    qevkit::QevStatusSnapshot status_;
    std::vector<qevkit::QevRootHealth> rootHealth_;
    Platforms platforms_;
    std::optional<std::string> runStatus_;
    bool runInFlight_ = false;
    std::vector<qevkit::QevSeatVerdict> verdicts_;
    std::optional<std::string> verdictError_;
    std::int64_t verdictUnreadable_ = 0;
    std::optional<std::string> focusProjectRoot_;
};

}  // namespace vantorel
