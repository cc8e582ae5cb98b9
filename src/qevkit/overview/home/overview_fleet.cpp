/*
 * Builds the home page's four fleet tiles from the overview rows, the drift board and the live
 * figures, with every text looked up in the shared L10n. Each helper starts its tile with an id
 * and label. When its source was not read, it returns early with a "not read yet" headline, the
 * default tone and measured false. Otherwise it sets tone, headline and line and marks the tile
 * measured. tiles puts them in the fixed order review, decisions, bylaw, live.
 */
#include "qevkit/overview/home/overview_fleet.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::OverviewFleet {

namespace {

using HonestKind = HonestState::Kind;

// Counts only watched rows; unwatched ones never touch any figure.
OverviewHealth reviewTile(const std::vector<OverviewRow>& rows) {
    const L10n& l10n = L10n::shared();
    OverviewHealth tile{"review", l10n.t("vl.overview.column.review")};
    int total = 0, read = 0, partial = 0, never = 0;
    bool unread = false, findings = false;
    for (const auto& row : rows) {
        if (!row.watched) continue;
        ++total;
        // A single watched row still not read marks the whole tile unread, however many others
        // were read.
        unread = unread || row.standing == OverviewStanding::notReadYet();
        findings = findings || row.standing.is(HonestKind::completeWithFindings);
        // read counts both complete standings, so a project with findings counts as read in full
        // as well as setting findings.
        read += row.standing.is(HonestKind::completeClean) || row.standing.is(HonestKind::completeWithFindings) ? 1 : 0;
        partial += row.standing.is(HonestKind::partiallyReviewed) ? 1 : 0;
        never += row.standing.is(HonestKind::neverOpened) ? 1 : 0;
    }
    // No watched project is a known state, not a missing read, so the tile is blocked yet
    // measured.
    if (total == 0) {
        tile.tone = OverviewTone::blocked;
        tile.headline = l10n.t("vl.overview.home.noProjectWatched");
        tile.line = l10n.t("vl.overview.home.watchOneToStart");
        tile.measured = true;
        return tile;
    }
    // Returns with the default tone, measured false and no counts, so unread figures are never
    // shown as zeros.
    if (unread) {
        tile.headline = l10n.t("vl.overview.notReadYet");
        tile.line = l10n.t("vl.overview.home.recordNotReadYet");
        return tile;
    }
    // Findings outweigh gaps. For example, 3 watched with 1 with findings and 1 partial gives
    // blocked; no findings but 1 never opened gives attention; all clean gives observed, with a
    // headline such as 3 of 3.
    tile.tone = findings              ? OverviewTone::blocked
                : partial + never > 0 ? OverviewTone::attention
                                      : OverviewTone::observed;
    tile.headline =
        l10n.t("vl.overview.home.readInFull", {{"read", std::to_string(read)}, {"total", std::to_string(total)}});
    tile.line =
        l10n.t("vl.overview.home.reviewLine", {{"partial", std::to_string(partial)}, {"never", std::to_string(never)}});
    tile.measured = true;
    return tile;
}

OverviewHealth decisionsTile(const std::vector<DriftRow>& decisions, bool decisionsRead) {
    const L10n& l10n = L10n::shared();
    OverviewHealth tile{"decisions", l10n.t("vl.overview.column.decisions")};
    // Returns before counting, so an unread registry never shows zero drift.
    if (!decisionsRead) {
        tile.headline = l10n.t("vl.overview.notReadYet");
        tile.line = l10n.t("vl.overview.home.recordNotReadYet");
        return tile;
    }
    int drifted = 0, unverified = 0, holding = 0;
    for (const DriftRow& row : decisions) {
        if (!row.decision.status.isActive()) continue;
        switch (row.evaluation.verdict) {
            case DriftVerdict::drifted: ++drifted; break;
            case DriftVerdict::holding: ++holding; break;
            // These four verdicts all mean the check gave no answer, so they count together as
            // unverified.
            case DriftVerdict::unverifiable:
            case DriftVerdict::checkFailed:
            case DriftVerdict::repoMissing:
            case DriftVerdict::timedOut: ++unverified; break;
        }
    }
    // Example: 2 drifted, 1 timed out and 3 holding give blocked, a headline with 2, and a line
    // with unverified 1 and holding 3. With no active decisions, the tile is observed and
    // measured.
    if (drifted > 0) {
        tile.tone = OverviewTone::blocked;
        tile.headline = l10n.t("vl.overview.home.drifted", {{"count", std::to_string(drifted)}});
    } else {
        tile.tone = unverified > 0 ? OverviewTone::unverified : OverviewTone::observed;
        tile.headline = l10n.t("vl.overview.home.noneDrifted");
    }
    tile.line = l10n.t("vl.overview.home.decisionsLine",
                       {{"unverified", std::to_string(unverified)}, {"holding", std::to_string(holding)}});
    tile.measured = true;
    return tile;
}

OverviewHealth liveTile(const OverviewLiveFigures& live) {
    const L10n& l10n = L10n::shared();
    OverviewHealth tile{"live", l10n.t("vl.overview.home.liveNow")};
    if (!live.read) {
        tile.headline = l10n.t("vl.overview.notReadYet");
        tile.line = l10n.t("vl.overview.home.liveNotReadYet");
        return tile;
    }
    // Zero active sessions is unverified rather than observed, while the line carries the count of
    // distinct projects.
    tile.tone = live.active > 0 ? OverviewTone::observed : OverviewTone::unverified;
    tile.headline = l10n.t("vl.overview.home.liveCount", {{"count", std::to_string(live.active)}});
    tile.line = l10n.t("vl.overview.home.liveLine", {{"count", std::to_string(live.projects)}});
    tile.measured = true;
    return tile;
}

}  // namespace

std::vector<OverviewHealth> tiles(const std::vector<OverviewRow>& rows, const std::vector<DriftRow>& decisions,
                                  bool decisionsRead, const OverviewLiveFigures& live) {
    const L10n& l10n = L10n::shared();
    // Bylaw takes no input and is always unavailable and unmeasured, its headline saying it is not
    // measured.
    OverviewHealth bylaw{"bylaw",
                         l10n.t("vl.overview.column.bylawReach"),
                         OverviewTone::unavailable,
                         l10n.t("qev.honest.notMeasured"),
                         l10n.t("vl.overview.home.bylawLine"),
                         false};
    // Callers rely on this position order.
    return {reviewTile(rows), decisionsTile(decisions, decisionsRead), std::move(bylaw), liveTile(live)};
}

}  // namespace qevkit::OverviewFleet
