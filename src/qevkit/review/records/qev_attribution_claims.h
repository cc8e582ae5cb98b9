#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "qevkit/foundation/core/log.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit::QevService {

// A review is always counted under the root it was read from. When its
// record claims another repository, this is the sentence that says so
// ("a review in ~/a claims to be ~/b's"); nothing when the roots are the
// same root or the record lies outside a findings folder.
std::optional<std::string> attributionClaim(const QevReview& review, CanonicalRootCache& roots);

// Logs each claiming record once per launch.
class ClaimLog {
public:
    ClaimLog() : log_("com.marquent.vantorel", "review-attribution") {}

    // True when this id was new and the claim was logged.
    bool note(const std::string& id, const std::string& claim);

    static ClaimLog& shared();

private:
    std::mutex lock_;
    std::unordered_set<std::string> seen_;
    Log log_;
};

}  // namespace qevkit::QevService
