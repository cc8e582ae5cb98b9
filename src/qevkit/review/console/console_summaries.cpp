/*
 * Words the console's summaries from localisation keys: the "Go deeper" rows, the show-all
 * buttons, the toolbar's status chip, a seat's tally and the gate on review runs. Counts are
 * grouped for the current locale, except the show-all counts, which use plain digits.
 * reviewRunGate builds on runBlockedReason, so every run button's reason follows one rule.
 */
#include "qevkit/review/console/console_summaries.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/status/qev_pipeline_posture.h"

namespace qevkit {

namespace {

// Groups digits for the current locale.
std::string grouped(std::int64_t value) { return L10nFormat::number(value, L10nFormat::currentLocale()); }

}  // namespace

std::string alertsSummary(const std::vector<AlertItem>& alerts) {
    if (alerts.empty()) return L10n::shared().t("vl.findingsReview.alertsNone");
    // Names the count and the first alert's title only.
    return L10n::shared().t("vl.findingsReview.alertsSummary",
                            {{"count", grouped(static_cast<std::int64_t>(alerts.size()))}, {"title", alerts[0].title}});
}

std::string laneBusSummary(const std::vector<LaneMessage>& messages, bool available) {
    // Unavailability is checked before emptiness, so a missing bus never reads as having no
    // messages.
    if (!available) return L10n::shared().t("vl.findingsReview.laneBusUnavailable");
    if (messages.empty()) return L10n::shared().t("vl.findingsReview.laneBusNone");
    return L10n::shared().t("vl.findingsReview.laneBusSummary",
                            {{"count", grouped(static_cast<std::int64_t>(messages.size()))},
                             {"sender", messages[0].sender},
                             {"lane", messages[0].lane}});
}

std::string thisMacSummary(const std::optional<HarnessCounts>& harnesses, std::int64_t watchedRepos) {
    // No counts, or a total of zero, reads as unmeasured whatever the number of watched
    // repositories.
    if (!harnesses || harnesses->total == 0) return L10n::shared().t("vl.findingsReview.thisMacUnmeasured");
    return L10n::shared().t("vl.findingsReview.thisMacSummary", {{"present", grouped(harnesses->present)},
                                                                 {"total", grouped(harnesses->total)},
                                                                 {"repos", grouped(watchedRepos)}});
}

std::string showAllAlertsText(std::size_t count, bool expanded) {
    if (expanded) return L10n::shared().t("vl.qev.showFewerAlerts");
    // std::to_string gives plain digits, so 1234 is written 1234 with no grouping.
    return L10n::shared().t("vl.qev.showAllAlerts", {{"count", std::to_string(count)}});
}

std::string showAllMessagesText(std::size_t count, bool expanded) {
    if (expanded) return L10n::shared().t("vl.qev.showFewerMessages");
    return L10n::shared().t("vl.qev.showAllMessages", {{"count", std::to_string(count)}});
}

StatusChip statusChip(const QevStatusSnapshot& status, bool runInFlight, const std::optional<std::string>& runStatus) {
    StatusChip chip;
    chip.running = runInFlight;
    // The signal dot needs no run in flight, a posture that reads as running and the tool present.
    chip.signalDot = !runInFlight && readsAsRunning(status.posture) && status.toolPresent;
    if (runInFlight) {
        chip.badge = L10n::shared().t("vl.findingsReview.runChip");
        // An empty run status is treated as none and not copied.
        if (runStatus && !runStatus->empty()) chip.runStatus = *runStatus;
    } else {
        chip.badge = badgeText(status.posture);
    }
    // The help prefers a non-empty run status (even with no run in flight), then the last error,
    // then the posture's operator help.
    if (runStatus && !runStatus->empty())
        chip.help = *runStatus;
    else if (status.lastError)
        chip.help = *status.lastError;
    else
        chip.help = operatorHelp(status.posture);
    return chip;
}

std::string seatTallyLine(ReviewSeat seat, const SeatTally& tally) {
    const std::string locale = L10nFormat::currentLocale();
    const L10n& l10n = L10n::shared();
    // Only the findings count goes through the plural rules; ran and failed are plain locale
    // numbers.
    return l10n.t("vl.findingsReview.seatTally", {{"seat", std::string(displayName(seat))},
                                                  {"findings", l10n.plural("vl.seat.findingsCount", tally.findings)},
                                                  {"ran", L10nFormat::number(tally.ran, locale)},
                                                  {"failed", L10nFormat::number(tally.failed, locale)}});
}

std::optional<std::string> runBlockedReason(const QevStatusSnapshot& status, const std::string& toolRoot) {
    // None before any scan or when the tool is present; a tool root "/opt/q" gives the path
    // "/opt/q/qev.mjs".
    if (!status.lastScan || status.toolPresent) return std::nullopt;
    return L10n::shared().t("vl.app.qevMjsNotFoundAt", {{"qevPath", toolRoot + "/qev.mjs"}});
}

ReviewRunGate reviewRunGate(const QevStatusSnapshot& status, const std::string& toolRoot, bool runInFlight,
                            const std::optional<std::string>& runStatus) {
    // A run in flight gives its non-empty status or the generic running text; otherwise the
    // blocked reason decides, so the gate is on only with no run and no reason.
    if (runInFlight) return {runStatus && !runStatus->empty() ? *runStatus : L10n::shared().t("vl.qev.reviewRunning")};
    return {runBlockedReason(status, toolRoot)};
}

}  // namespace qevkit
