/*
 * Turns review records into a single posture score and a coverage count. calculatePostureScore
 * starts from the baseline and subtracts each finding's severity weight, for active reviews only.
 * measuredPostureScore returns that score only when at least one review in a second list had a
 * seat run. The two lists may differ, and postureCoverage counts such measured reviews against the
 * total.
 */
#include "qevkit/review/status/qev_posture.h"

#include <algorithm>
#include <string>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::QevPosture {

std::int64_t severityWeight(std::optional<std::string_view> severity) {
    if (!severity) return 0;
    // Upper-casing makes "high" and "High" weigh the same. Surrounding spaces are not trimmed, so
    // " HIGH" weighs 0.
    const std::string word = UnicodeText::uppercased(*severity);
    if (word == "CRITICAL") return 20;
    if (word == "HIGH") return 15;
    if (word == "MED" || word == "MEDIUM") return 5;
    if (word == "LOW") return 1;
    return 0;
}

std::int64_t calculatePostureScore(const std::vector<QevReview>& findings) {
    std::int64_t score = baseline;
    for (const auto& review : findings) {
        // A review with no lifecycle counts as active; only a present, inactive lifecycle skips
        // it.
        if (review.lifecycle && !isActive(*review.lifecycle)) continue;
        for (const auto& member : review.members)
            for (const auto& item : member.findings) score -= severityWeight(item.severity);
    }
    // Example: two CRITICAL and five HIGH findings give 100 - 40 - 75 = -15, which is clamped to
    // 0.
    return std::clamp<std::int64_t>(score, 0, baseline);
}

std::optional<std::int64_t> measuredPostureScore(const std::vector<QevReview>& scoring,
                                                 const std::vector<QevReview>& measuredOver) {
    const bool measured =
        std::any_of(measuredOver.begin(), measuredOver.end(), [](const QevReview& r) { return r.anySeatRan(); });
    // With no measured review the result is none rather than 100, so an unmeasured set never reads
    // as a perfect score.
    if (!measured) return std::nullopt;
    return calculatePostureScore(scoring);
}

QevPostureCoverage postureCoverage(const std::vector<QevReview>& measuredOver) {
    QevPostureCoverage coverage;
    coverage.total = static_cast<std::int64_t>(measuredOver.size());
    coverage.measured =
        std::count_if(measuredOver.begin(), measuredOver.end(), [](const QevReview& r) { return r.anySeatRan(); });
    return coverage;
}

}  // namespace qevkit::QevPosture
