#pragma once
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/review/status/qev_root_health.h"
#include "qevkit/review/status/qev_status_snapshot.h"

namespace qevkit::QevService {

// The pipeline as a whole: the posture of the first configured root (as
// written, whether or not it exists), whether the worker script is in the
// tool root, the reviews not read, how many configured roots exist, now.
QevStatusSnapshot status(const QevConfig& config, const std::vector<QevReview>& reviews, const Clock& clock);

// One row per configured watch root, in configured order (a root listed
// twice gives two rows). A review belongs to the root its record was read
// from, compared by canonical form; it counts as unread unless it is marked
// read and its id is still acknowledged in `defaults`. The newest review
// counts as complete only when its honest state is complete.
std::vector<QevRootHealth> rootHealth(const QevConfig& config, const std::vector<QevReview>& reviews,
                                      const Defaults& defaults, CanonicalRootCache& roots,
                                      const ProjectDiscovery& discovery = ProjectDiscovery::live());

}  // namespace qevkit::QevService
