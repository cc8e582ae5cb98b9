#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit {

// What a scan reads besides the configuration: the acknowledged ids in the
// user defaults, the canonical root cache, the claim log and the clock.
struct QevScanContext {
    const Defaults& defaults;
    QevService::CanonicalRootCache& roots;
    QevService::ClaimLog& claims;
    const Clock& clock;
};

// One entry of a project picker: a standardised root ("id" and "root"), or
// "name:<projectId>" with an empty root for a review read outside any
// watch root.
struct QevProjectPickerEntry {
    std::string id;
    std::string title;
    std::string root;
    bool operator==(const QevProjectPickerEntry&) const = default;
};

namespace QevService {

// Every review of every watch root, newest first; equal times keep the scan
// order (roots as configured, records by name). Roots that cannot be listed
// and files that are not records are skipped.
std::vector<QevReview> scanReviews(const QevConfig& config, const QevScanContext& context);

// The reviews of one project key ("", "name:<id>" or a root path, matched by
// canonical form) whose text holds the search (trimmed, any case).
std::vector<QevReview> filterReviews(const std::vector<QevReview>& reviews, std::string_view projectKey,
                                     std::string_view search, CanonicalRootCache& roots);

// Whether a review's text holds the search: the needle as filterReviews
// takes it (trimmed, any case); an empty search holds for every review.
bool matchesSearch(const QevReview& review, std::string_view search);

// Every watch root once, then the projects met only in reviews.
std::vector<QevProjectPickerEntry> projectPickerEntries(const QevConfig& config, const std::vector<QevReview>& reviews,
                                                        CanonicalRootCache& roots);

// Notes the claim of a freshly parsed review, if it makes one.
void noteAttributionClaim(const QevReview& review, const QevScanContext& context);

// Newest first, stable.
void sortNewestFirst(std::vector<QevReview>& reviews);

}  // namespace QevService

}  // namespace qevkit
