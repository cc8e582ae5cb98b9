/*
 * Reads the disk to describe the review pipeline. status gives one snapshot for the whole
 * configuration, and rootHealth gives one row for each watch root. Both work from reviews the
 * caller has already loaded. rootHealth matches reviews to roots by canonical path through the
 * shared CanonicalRootCache, and reads each root's findings listing through the given discovery.
 */
#include "qevkit/review/status/qev_pipeline_status.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/status/qev_posture_resolution.h"

namespace qevkit::QevService {

namespace {

// A path that cannot be examined counts as absent.
bool exists(const std::string& path) {
    // An empty path counts as absent without calling stat.
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

QevStatusSnapshot status(const QevConfig& config, const std::vector<QevReview>& reviews, const Clock& clock) {
    QevStatusSnapshot snapshot;
    std::optional<std::string_view> firstRoot;
    if (!config.watchRoots.empty()) firstRoot = config.watchRoots.front();
    // Only the first root decides the posture; with no roots, resolvePosture receives none.
    const auto resolution = resolvePosture(config.enabled, firstRoot);
    snapshot.posture = resolution.posture;
    snapshot.lastError = resolution.error;
    // The worker script is looked for at toolRoot + "/qev.mjs".
    snapshot.toolPresent = exists(config.toolRoot + "/qev.mjs");
    for (const auto& review : reviews)
        if (review.isUnread()) ++snapshot.unreadCount;
    // lastScan is the clock's time when the snapshot is built.
    snapshot.lastScan = clock.now();
    for (const auto& root : config.watchRoots)
        if (exists(root)) ++snapshot.watchRootsPresent;
    return snapshot;
}

std::vector<QevRootHealth> rootHealth(const QevConfig& config, const std::vector<QevReview>& reviews,
                                      const Defaults& defaults, CanonicalRootCache& roots,
                                      const ProjectDiscovery& discovery) {
    const QevAckedIds acked = ackedIds(defaults);

    // Each review's canonical root once, not once per configured root.
    std::vector<std::optional<std::string>> reviewRoots;
    // reviewRoots[i] stays parallel to reviews[i]; a review whose source root cannot be read gets
    // none and matches no row.
    reviewRoots.reserve(reviews.size());
    for (const auto& review : reviews) {
        const auto from = readFromRoot(review.path);
        reviewRoots.push_back(from ? std::optional(roots.resolve(*from)) : std::nullopt);
    }

    std::vector<QevRootHealth> rows;
    rows.reserve(config.watchRoots.size());
    for (const auto& configured : config.watchRoots) {
        QevRootHealth row;
        // The root is standardised against the home directory before any check, and the row shows
        // that form.
        row.root = standardizedRoot(configured, roots.home());
        row.rootExists = exists(row.root);
        row.qevDirPresent = row.rootExists && exists(row.root + "/.qev");
        // config.json and DISABLED are checked only when .qev exists; otherwise both keep their
        // defaults.
        if (row.qevDirPresent) {
            row.configPresent = exists(row.root + "/.qev/config.json");
            row.disabled = exists(row.root + "/.qev/DISABLED");
        }
        // The findings listing is read even when the root does not exist.
        const auto listing = QevFindingsListing::read(row.root, discovery);
        row.findingsCount = listing.recordCount();
        row.findingsNote = listing.words(roots.home());

        const std::string canonical = roots.resolve(row.root);
        const QevReview* newest = nullptr;
        for (std::size_t i = 0; i < reviews.size(); ++i) {
            if (reviewRoots[i] != canonical) continue;
            const QevReview& review = reviews[i];
            // A review marked read counts as unread again once its id is no longer in the
            // acknowledged set.
            if (review.isUnread() || !acked.contains(review.id)) ++row.unreadCount;
            // On equal createdAt the earlier review in the list is kept, because only a strictly
            // newer review replaces it.
            if (!newest || review.createdAt > newest->createdAt) newest = &review;
        }
        // With no matching review, newestReviewComplete keeps its default.
        if (newest) {
            // Complete as the honest state says it: a seed or a panel whose
            // seats all said nothing is not a review read in full.
            const auto kind = HonestState::of(*newest).kind();
            row.newestReviewComplete =
                kind == HonestState::Kind::completeClean || kind == HonestState::Kind::completeWithFindings;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qevkit::QevService
