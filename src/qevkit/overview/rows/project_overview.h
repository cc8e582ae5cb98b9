#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/overview/rows/overview_row.h"
#include "qevkit/overview/rows/overview_snapshot.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

namespace QevService {
class CanonicalRootCache;
}

// The overview's rows and the summaries built on them: plain functions of
// values, recomputed on every change without touching the disk. Every
// comparison of project paths goes through `standardized`.
namespace ProjectOverview {

struct Inputs {
    const std::vector<DiscoveredProject>& discovered;
    const std::vector<QevReview>& reviews;
    const std::vector<DriftRow>& decisions;
    std::string home;
    std::string timeZone;  // of the last-review label; empty: the system's
    // Operator verdicts recorded for a review (by its id).
    std::function<std::int64_t(const QevReview&)> judged;
    bool reviewsRead = false;
    bool decisionsRead = false;
    const std::set<std::string>& recordsWaiting;
    // When given, a record that names another repository than the one it
    // was read from says so first (the cache resolves each root once).
    QevService::CanonicalRootCache* claimRoots = nullptr;
};

// The one path standardisation of the overview: "~" expanded against
// `home`, ".", ".." and repeated separators resolved, no trailing slash.
std::string standardized(std::string_view path, const std::string& home);

// One row per discovered project, worst standing first.
std::vector<OverviewRow> rows(const Inputs& in);
OverviewReading reading(const std::vector<OverviewRow>& rows);
OverviewPrimary primary(const std::vector<OverviewRow>& rows);
// "2 drifted · 1 holding", "none recorded".
std::string decisionsSummary(const std::vector<DriftRow>& decisions, const std::string& root, const std::string& home);
// The home folder shortened to "~"; any other path as it is.
std::string displayPath(const std::string& path, const std::string& home);
std::string discoverySentence();
// The root a record was read from: two levels above its file when that
// lies in "<root>/.qev/findings/"; empty otherwise.
std::string recordRoot(const QevReview& review, const std::string& home);

// The unwatched projects with a review store whose findings folder lists at
// least one record (blocking: lists folders; a link or an unreadable folder
// counts as none).
std::set<std::string> recordsWaiting(const std::vector<DiscoveredProject>& discovered,
                                     const ProjectDiscovery& discovery, const std::string& home);

}  // namespace ProjectOverview

}  // namespace qevkit
