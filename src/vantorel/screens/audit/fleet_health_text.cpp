/*
 * Turns fleet-health figures into localised phrases for the tray popup; a missing measurement
 * falls back to the not-read-yet text.
 */
#include "vantorel/screens/audit/fleet_health_text.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel::FleetHealthText {

using qevkit::L10n;

std::string bylawReach(std::int64_t ok, std::optional<std::int64_t> need) {
    // A missing need means the reach was not measured, whatever ok is; otherwise, for example, ok
    // 3 and need 5 both fill the bylaw text.
    if (!need) return L10n::shared().t("vl.overview.notReadYet");
    return L10n::shared().t("vl.menubar.health.bylawCurrent",
                            {{"ok", std::to_string(ok)}, {"need", std::to_string(*need)}});
}

std::string stateWord(const std::optional<OverviewStanding>& standing) {
    if (!standing) return L10n::shared().t("vl.overview.notReadYet");
    using HonestKind = qevkit::HonestState::Kind;
    switch (standing->kind) {
        case OverviewStanding::Kind::review:
            switch (standing->review) {
                case HonestKind::neverOpened:
                    // The two in-progress states reuse the shared state names, lowercased to fit
                    // the line; the complete states have their own menubar words.
                    return qevkit::UnicodeText::lowercased(L10n::shared().t("qev.state.neverOpened"));
                case HonestKind::partiallyReviewed:
                    return qevkit::UnicodeText::lowercased(L10n::shared().t("qev.state.partiallyReviewed"));
                case HonestKind::completeClean: return L10n::shared().t("vl.menubar.health.clean");
                case HonestKind::completeWithFindings: return L10n::shared().t("vl.menubar.health.withFindings");
            }
            // A review value outside these four leaves the switch and ends at not-read-yet.
            break;
        case OverviewStanding::Kind::notWatched: return L10n::shared().t("vl.menubar.health.notWatched");
        case OverviewStanding::Kind::noReviewSetUp: return L10n::shared().t("vl.menubar.health.noReviewSetUp");
        case OverviewStanding::Kind::notReadYet: break;
    }
    return L10n::shared().t("vl.overview.notReadYet");
}

std::string enrollment(std::int64_t teams, std::optional<int> unreadable) {
    // Any unreadable value, even zero, wins over the team count.
    if (unreadable) return L10n::shared().t("vl.menubar.health.enrolmentNotRead");
    if (teams == 0) return L10n::shared().t("vl.menubar.health.notEnrolled");
    if (teams == 1) return L10n::shared().t("vl.menubar.health.enrolled");
    // Two or more teams use the plural text, given the count.
    return L10n::shared().plural("vl.menubar.health.teams", teams);
}

}  // namespace vantorel::FleetHealthText
