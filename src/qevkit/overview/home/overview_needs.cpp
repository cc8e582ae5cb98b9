/*
 * Builds the needs card of the home page, gives a calm line when nothing is left, and trims the
 * list for display. build appends needs in fixed passes, from worst to mildest, and keeps input
 * order within each pass. shown returns the hidden count that moreLine, hasFooter and hasToggle
 * then take. neverOpened supplies the other footer count from the rows.
 */
#include "qevkit/overview/home/overview_needs.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::OverviewNeeds {

namespace {

using HonestKind = HonestState::Kind;

// Every project need has the id "project:<root>", takes its overline and tone from the row's
// standing, and carries the root in its action; the caller picks the action and title key.
OverviewNeed projectNeed(const OverviewRow& row, OverviewNeed::Action::Kind action, std::string_view titleKey) {
    const L10n& l10n = L10n::shared();
    return {"project:" + row.root,
            row.standing.overline(),
            toneOf(row.standing),
            l10n.t("vl.overview.home.projectSentence", {{"name", row.name}, {"sentence", row.reviewSentence}}),
            row.displayPath,
            l10n.t(titleKey),
            {action, row.root}};
}

// The same four verdicts the decisions tile groups as unverified.
bool neverChecked(DriftVerdict verdict) {
    return verdict == DriftVerdict::unverifiable || verdict == DriftVerdict::checkFailed ||
           verdict == DriftVerdict::repoMissing || verdict == DriftVerdict::timedOut;
}

}  // namespace

std::vector<OverviewNeed> build(const std::vector<OverviewRow>& rows, const std::vector<DriftRow>& decisions,
                                bool decisionsRead) {
    const L10n& l10n = L10n::shared();
    std::vector<OverviewNeed> needs;
    // Pass order sets priority: rows with findings, drifted decisions, unwatched rows, partially
    // reviewed rows, then unchecked decisions.
    for (const auto& row : rows)
        if (row.standing.is(HonestKind::completeWithFindings))
            needs.push_back(projectNeed(row, OverviewNeed::Action::Kind::openProject, "vl.overview.openRow"));
    // Counted even when the registry is unread, but both counts are used only behind
    // decisionsRead, so an unread registry adds no decision need.
    int drifted = 0, unchecked = 0;
    for (const DriftRow& row : decisions) {
        if (!row.decision.status.isActive()) continue;
        drifted += row.evaluation.verdict == DriftVerdict::drifted ? 1 : 0;
        unchecked += neverChecked(row.evaluation.verdict) ? 1 : 0;
    }
    // A single need stands for all drifted decisions, with their count in the sentence.
    if (decisionsRead && drifted > 0)
        needs.push_back({"decisions:drifted",
                         UnicodeText::uppercased(l10n.t("vl.services.drifted")),
                         OverviewTone::blocked,
                         l10n.t("vl.overview.home.driftedSentence", {{"count", std::to_string(drifted)}}),
                         l10n.t("vl.route.decisions"),
                         l10n.t("vl.overview.home.openDecisions"),
                         {OverviewNeed::Action::Kind::openDecisions, {}}});
    for (const auto& row : rows)
        if (row.standing == OverviewStanding::notWatched())
            needs.push_back(projectNeed(row, OverviewNeed::Action::Kind::watch, "vl.overview.watch"));
    for (const auto& row : rows)
        if (row.standing.is(HonestKind::partiallyReviewed))
            needs.push_back(projectNeed(row, OverviewNeed::Action::Kind::openProject, "vl.overview.openRow"));
    if (decisionsRead && unchecked > 0)
        needs.push_back({"decisions:unverified",
                         l10n.t("vl.overview.home.neverChecked"),
                         OverviewTone::unverified,
                         l10n.t("vl.overview.home.unverifiedSentence", {{"count", std::to_string(unchecked)}}),
                         l10n.t("vl.route.decisions"),
                         l10n.t("vl.overview.home.openDecisions"),
                         {OverviewNeed::Action::Kind::openDecisions, {}}});
    return needs;
}

// Never-opened rows make no need in build; they appear only as this count in the footer line.
int neverOpened(const std::vector<OverviewRow>& rows) {
    int n = 0;
    for (const auto& row : rows) n += row.standing.is(HonestKind::neverOpened) ? 1 : 0;
    return n;
}

// Any remaining need gives nullopt. Otherwise both reads give observed "nothing needs you", and
// either one unread gives unverified "not read yet".
std::optional<OverviewCalmLine> calm(std::size_t needCount, bool reviewsRead, bool decisionsRead) {
    if (needCount > 0) return std::nullopt;
    const L10n& l10n = L10n::shared();
    if (reviewsRead && decisionsRead)
        return OverviewCalmLine{l10n.t("vl.overview.home.nothingNeedsYou"),
                                l10n.t("vl.overview.home.nothingNeedsYouSentence"), OverviewTone::observed};
    return OverviewCalmLine{l10n.t("vl.overview.standing.notReadYet"), l10n.t("vl.overview.home.recordNotReadYet"),
                            OverviewTone::unverified};
}

Shown shown(const std::vector<OverviewNeed>& all, bool expanded) {
    if (expanded || all.size() < 4) return {all, 0};
    // Examples: 5 needs collapsed show the first 3 with 2 hidden; 4 show 3 with 1 hidden; 3 show
    // all with 0 hidden; expanded always hides 0.
    return {{all.begin(), all.begin() + 3}, static_cast<int>(all.size()) - 3};
}

std::string moreLine(int hiddenCount, int neverOpened, bool expanded) {
    const L10n& l10n = L10n::shared();
    std::string out;
    // The hidden count appears only while collapsed. Both parts are joined with " · ", so 2 hidden
    // and 3 never opened give both, while expanded with none never opened gives an empty string.
    if (hiddenCount > 0 && !expanded)
        out = l10n.t("vl.overview.home.alsoWaiting", {{"count", std::to_string(hiddenCount)}});
    if (neverOpened > 0) {
        if (!out.empty()) out += " · ";
        out += l10n.t("vl.overview.home.neverOpenedCount", {{"count", std::to_string(neverOpened)}});
    }
    return out;
}

// The footer stays while expanded even with nothing hidden, so the toggle can collapse the list
// again; hasToggle is the same rule without the never-opened count.
bool hasFooter(int hiddenCount, int neverOpened, bool expanded) {
    return hiddenCount > 0 || neverOpened > 0 || expanded;
}
bool hasToggle(int hiddenCount, bool expanded) { return hiddenCount > 0 || expanded; }

}  // namespace qevkit::OverviewNeeds
