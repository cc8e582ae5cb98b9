/*
 * Maps an overview standing to its heading text and its tone, and maps a tone to a colour token. A
 * review standing takes its heading from FindingsLedger::overline of its honest state, and the
 * other kinds use their own localised keys. toneOf reads the honest state only for the review
 * kind, so the review field of any other kind never changes the colour.
 */
#include "qevkit/overview/rows/overview_standing.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/ledger/findings_ledger.h"

namespace qevkit {

std::string OverviewStanding::overline() const {
    switch (kind) {
        case Kind::notWatched: return L10n::shared().t("vl.overview.standing.notWatched");
        case Kind::noReviewSetUp: return L10n::shared().t("vl.overview.standing.noReviewSetUp");
        case Kind::notReadYet: return L10n::shared().t("vl.overview.standing.notReadYet");
        case Kind::review: return FindingsLedger::overline(review);
    }
    // Reached only by a kind value outside the enumerators listed above.
    return {};
}

OverviewTone toneOf(const OverviewStanding& standing) {
    switch (standing.kind) {
        case OverviewStanding::Kind::notWatched:
        case OverviewStanding::Kind::noReviewSetUp: return OverviewTone::blocked;
        case OverviewStanding::Kind::notReadYet: return OverviewTone::unverified;
        // A review standing falls through to the second switch, which picks its tone by honest
        // state.
        case OverviewStanding::Kind::review: break;
    }
    switch (standing.review) {
        case HonestState::Kind::partiallyReviewed: return OverviewTone::attention;
        case HonestState::Kind::completeClean: return OverviewTone::observed;
        case HonestState::Kind::neverOpened:
        case HonestState::Kind::completeWithFindings: return OverviewTone::blocked;
    }
    // Reached only by an honest state outside the listed enumerators.
    return OverviewTone::blocked;
}

ColorToken colorOf(OverviewTone tone) {
    switch (tone) {
        case OverviewTone::observed: return StateColor::observed;
        case OverviewTone::attention: return StateColor::attention;
        case OverviewTone::blocked: return StateColor::blocked;
        case OverviewTone::unverified: return StateColor::unverified;
        case OverviewTone::unavailable: return StateColor::unavailable;
    }
    // Reached only by a tone outside the listed enumerators.
    return StateColor::unverified;
}

}  // namespace qevkit
