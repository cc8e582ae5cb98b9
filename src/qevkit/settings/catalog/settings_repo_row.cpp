/*
 * Builds one review-tab row per watch root and renders a row's newest-review line and its
 * standing's accessibility word. rows picks each root's reviews with QevService::filterReviews,
 * finds the newest by createdAt, and maps that review's HonestState kind to a Standing. The
 * Standing's raw values 0 to 3 can be read back with standingFromRaw.
 */
#include "qevkit/settings/catalog/settings_repo_row.h"

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

namespace {

// The honest state's four kinds map one to one onto the four standings.
SettingsRepoRow::Standing repoStandingOf(const QevReview& review) {
    switch (HonestState::of(review).kind()) {
        case HonestState::Kind::neverOpened: return SettingsRepoRow::Standing::neverOpened;
        case HonestState::Kind::partiallyReviewed: return SettingsRepoRow::Standing::partial;
        case HonestState::Kind::completeWithFindings: return SettingsRepoRow::Standing::withFindings;
        case HonestState::Kind::completeClean: return SettingsRepoRow::Standing::clean;
    }
    // Reached only for a kind value outside the listed cases, which is treated as never opened.
    return SettingsRepoRow::Standing::neverOpened;
}

}  // namespace

std::vector<SettingsRepoRow> SettingsRepoRow::rows(const std::vector<std::string>& roots,
                                                   const std::vector<QevReview>& reviews,
                                                   QevService::CanonicalRootCache& canonical) {
    std::vector<SettingsRepoRow> out;
    // Each root gives exactly one row, so the final size is known up front.
    out.reserve(roots.size());
    for (const std::string& root : roots) {
        // The same cache object is handed to every root's filter call.
        const std::vector<QevReview> own = QevService::filterReviews(reviews, root, "", canonical);
        const QevReview* newest = nullptr;
        // Among reviews of the same instant the first in the list wins.
        for (const QevReview& review : own)
            if (!newest || newest->createdAt < review.createdAt) newest = &review;
        SettingsRepoRow row;
        row.root = root;
        row.name = LexicalPath::lastComponent(root);
        // The count is of this root's filtered reviews, not of all reviews.
        row.reviewCount = static_cast<int>(own.size());
        // A root with no reviews keeps an empty newest and the default neverOpened standing, with
        // a count of 0.
        if (newest) {
            row.newest = newest->createdAt;
            row.standing = repoStandingOf(*newest);
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::string SettingsRepoRow::newestLine(std::string_view timeZone, const L10n& l10n) const {
    // A row with no review at all shows the "never" text instead of a date.
    if (!newest) return l10n.t("vl.ledger.never");
    return l10n.t("vl.settings.repo.newest",
                  {{"date", L10nFormat::weekdayDayMonthTime(*newest, timeZone, L10nFormat::currentLocale(), " · ")}});
}

std::optional<SettingsRepoRow::Standing> SettingsRepoRow::standingFromRaw(int raw) {
    // Only 0 to 3 match a case: 2 gives withFindings, while -1 or 4 give none.
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<Standing>(raw);
}

std::string SettingsRepoRow::accessibilityWordKey(Standing standing) {
    switch (standing) {
        case Standing::neverOpened: return "vl.settings.repo.neverReviewed";
        case Standing::partial: return "vl.settings.repo.partial";
        case Standing::withFindings: return "vl.settings.repo.withFindings";
        case Standing::clean: return "vl.settings.repo.clean";
    }
    // Same fallback as the standing mapping above, for a value outside the cases.
    return "vl.settings.repo.neverReviewed";
}

std::string SettingsRepoRow::accessibilityWord(Standing standing, const L10n& l10n) {
    return l10n.t(accessibilityWordKey(standing));
}

}  // namespace qevkit
