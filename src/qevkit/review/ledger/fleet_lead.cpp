/*
 * Sums up how current the review records are. `state` scans the reviews once for the newest
 * record, the oldest record and the newest complete non-seed panel, and pins the given `now`.
 * `line`, `isStale`, `icon` and `color` then read only that `State`, so a `State` has to be taken
 * again before the wording reflects a new time or new records.
 */
#include "qevkit/review/ledger/fleet_lead.h"

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::FindingsFleetLead {

namespace {
// One day. `isStale` compares with a strict greater-than, so exactly 24 hours after the reference
// time is not yet stale.
constexpr std::chrono::seconds kStaleAfter{86'400};
}

State state(const std::vector<QevReview>& reviews, TimePoint now) {
    State out;
    out.now = now;
    for (const auto& review : reviews) {
        const TimePoint at = review.createdAt;
        // With no reviews, all three times stay empty, and `line` then returns none.
        if (!out.newestRecord || at > *out.newestRecord) out.newestRecord = at;
        if (!out.oldestRecord || at < *out.oldestRecord) out.oldestRecord = at;
        // Seed records and unfinished panels never count, so `lastCompletePanel` can be empty
        // while records exist.
        if (review.panelComplete && !review.isSeed() && (!out.lastCompletePanel || at > *out.lastCompletePanel))
            out.lastCompletePanel = at;
    }
    return out;
}

std::optional<std::string> line(const State& s) {
    if (!s.newestRecord) return std::nullopt;
    const L10n& l10n = L10n::shared();
    const std::string newest = Theme::relative(*s.newestRecord, s.now);
    if (!s.lastCompletePanel) return l10n.t("vl.findings.lead.noPanelEver", {{"newest", newest}});
    const std::string complete = Theme::relative(*s.lastCompletePanel, s.now);
    // For example, with the newest record 3 hours old and the last complete panel 2 days old, the
    // sentence names both times.
    if (*s.newestRecord > *s.lastCompletePanel)
        return l10n.t("vl.findings.lead.disagrees", {{"complete", complete}, {"newest", newest}});
    return l10n.t("vl.findings.lead.lastComplete", {{"complete", complete}});
}

bool isStale(const State& s) {
    // Without a complete panel, the oldest record's age decides staleness. With no records at all,
    // `reference` is empty and nothing is stale.
    const auto reference = s.lastCompletePanel ? s.lastCompletePanel : s.oldestRecord;
    return reference && s.now - *reference > kStaleAfter;
}

std::string icon(const State& s) {
    if (isStale(s)) return "exclamationmark.circle";
    if (!s.lastCompletePanel) return "clock";
    if (s.newestRecord && *s.newestRecord > *s.lastCompletePanel) return "clock";
    return "checkmark.circle";
}

ColorToken color(const State& s) { return isStale(s) ? Theme::beacon : Theme::vantorMuted; }

}  // namespace qevkit::FindingsFleetLead
