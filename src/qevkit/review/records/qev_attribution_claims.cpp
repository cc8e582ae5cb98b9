/*
 * Builds a localised notice when a review's claimed repository root differs from the root it was
 * read from. It also logs each such notice once per record id through a shared, locked ClaimLog.
 */
#include "qevkit/review/records/qev_attribution_claims.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/home_relative_path.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace qevkit::QevService {

std::optional<std::string> attributionClaim(const QevReview& review, CanonicalRootCache& roots) {
    // claimedRepoRoot takes precedence over repoRoot when set.
    const std::string& claimed = review.claimedRepoRoot ? *review.claimedRepoRoot : review.repoRoot.str();
    if (claimed.empty()) return std::nullopt;
    auto read = readFromRoot(review.path);
    if (!read) return std::nullopt;
    // Both sides go through the cache's resolve, so two spellings of one root raise no claim.
    if (roots.resolve(claimed) == roots.resolve(*read)) return std::nullopt;
    const std::string& home = roots.home();
    return L10n::shared().t("qev.review.aReviewInClaimsTo",
                            {{"arg1", abbreviatingHome(standardizedRoot(*read, home), home)},
                             {"arg2", abbreviatingHome(standardizedRoot(claimed, home), home)}});
}

bool ClaimLog::note(const std::string& id, const std::string& claim) {
    bool inserted;
    {
        std::lock_guard guard(lock_);
        inserted = seen_.insert(id).second;
    }
    // The lock covers only the insertion, and logging happens after it is released; only the first
    // note for an id logs.
    if (inserted) log_.info(claim + " \xE2\x80\x94 counted where it was read (record " + id + ")");
    return inserted;
}

ClaimLog& ClaimLog::shared() {
    static ClaimLog instance;
    return instance;
}

}  // namespace qevkit::QevService
