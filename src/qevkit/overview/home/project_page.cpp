/*
 * Builds the text and filtered lists for one project's page, plus two figures for the overview
 * screen, from values already read. Each page function standardises the project's root and keeps
 * only the reviews, ledger entries or decision rows whose own root, standardised the same way,
 * equals it. reading and ledger settle on a not-watched or not-read-yet answer before looking at
 * any review, so callers pass reviewsRead only once the records are loaded. openProject matches
 * the open path against standardised discovered roots, and liveFigures counts active sessions and
 * their distinct git roots.
 */
#include "qevkit/overview/home/project_page.h"

#include <set>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/overview/rows/project_overview.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

namespace ProjectPage {

std::string subtitle(const DiscoveredProject& project, const std::string& home) {
    // displayPath compares against the standardised home, so the root is standardised first; for
    // example "/h/u/src/p/" under home "/h/u" becomes "~/src/p".
    const std::string path = ProjectOverview::displayPath(ProjectOverview::standardized(project.root, home), home);
    return L10n::shared().t(project.watched ? "vl.project.subtitleWatched" : "vl.project.subtitleNotWatched",
                            {{"path", path}});
}

OverviewReading reading(const DiscoveredProject& project, const std::vector<QevReview>& reviews, bool reviewsRead,
                        const std::string& home) {
    const L10n& l10n = L10n::shared();
    // The watched check comes before the read check, so an unwatched project always reads "not
    // watched", even after the records are loaded.
    if (!project.watched)
        return {l10n.t("vl.project.notWatchedOverline"), l10n.t("vl.project.notWatchedSentence"),
                OverviewStanding::notWatched()};
    if (!reviewsRead)
        return {l10n.t("vl.project.notReadYetOverline"), l10n.t("vl.project.notReadYetSentence"),
                OverviewStanding::notReadYet()};
    const std::string root = ProjectOverview::standardized(project.root, home);
    // Only a strictly later createdAt replaces the current pick, so among reviews with equal times
    // the first in input order is used.
    const QevReview* newest = nullptr;
    for (const QevReview& review : reviews)
        if (ProjectOverview::recordRoot(review, home) == root && (!newest || review.createdAt > newest->createdAt))
            newest = &review;
    using HonestKind = HonestState::Kind;
    // With no review for this root, kind falls back to neverOpened, so the overline and standing
    // say never opened while the sentence uses its own "none" key.
    const HonestKind kind = newest ? HonestState::of(*newest).kind() : HonestKind::neverOpened;
    std::string sentence;
    if (!newest) {
        sentence = l10n.t("vl.project.reading.none");
    } else {
        switch (kind) {
            case HonestKind::neverOpened: sentence = l10n.t("vl.project.reading.neverOpened"); break;
            case HonestKind::partiallyReviewed: sentence = l10n.t("vl.project.reading.partial"); break;
            case HonestKind::completeClean:
                // A clean review's sentence always carries the note that an absence of findings
                // says nothing.
                sentence = l10n.t("vl.project.reading.clean") + " " + l10n.t("qev.honest.absenceSaysNothing");
                break;
            case HonestKind::completeWithFindings: sentence = l10n.t("vl.project.reading.withFindings"); break;
        }
    }
    // The overline always comes from the honest kind, whichever sentence was chosen above.
    return {l10n.t("vl.project.newestEntryOverline", {{"state", FindingsLedger::overline(kind)}}), sentence,
            OverviewStanding::of(kind)};
}

std::vector<LedgerEntry> ledger(const DiscoveredProject& project, const std::vector<QevReview>& reviews,
                                const FindingsLedger::JudgedCount& judged, bool reviewsRead, const std::string& home) {
    // The ledger is empty for an unwatched project, or before the records are read.
    if (!project.watched || !reviewsRead) return {};
    const std::string root = ProjectOverview::standardized(project.root, home);
    std::vector<QevReview> own;
    for (const QevReview& review : reviews)
        if (ProjectOverview::recordRoot(review, home) == root) own.push_back(review);
    // FindingsLedger gets only this project's reviews and this single root.
    auto entries = FindingsLedger::entries(own, {root}, judged, home);
    // An empty root returns the entries as FindingsLedger built them; otherwise only entries whose
    // root equals the project's root are kept, in their order.
    if (root.empty()) return entries;
    std::vector<LedgerEntry> kept;
    for (auto& entry : entries)
        if (entry.root == root) kept.push_back(std::move(entry));
    return kept;
}

std::vector<DriftRow> decisions(const DiscoveredProject& project, const std::vector<DriftRow>& all,
                                const std::string& home) {
    const std::string root = ProjectOverview::standardized(project.root, home);
    std::vector<DriftRow> out;
    // Rows keep their input order; each row's repository root is standardised before comparing.
    for (const DriftRow& row : all)
        if (ProjectOverview::standardized(row.decision.repoRoot, home) == root) out.push_back(row);
    return out;
}

std::string noDecisionLine(const DiscoveredProject& project) {
    // A watched project says it has no decisions, and an unwatched one says its decisions were not
    // read.
    return L10n::shared().t(project.watched ? "vl.project.noDecision" : "vl.project.decisionsNotRead");
}

std::string bylawReachLine() {
    // The reach is always filled with the "not measured" text.
    return L10n::shared().t("vl.project.bylawReachLine", {{"reach", L10n::shared().t("qev.honest.notMeasured")}});
}

}  // namespace ProjectPage

namespace OverviewScreen {

std::optional<DiscoveredProject> openProject(const OverviewSnapshot& snapshot,
                                             const std::optional<std::string>& openRoot, const std::string& home) {
    // The open path is compared as given against each standardised root, and the first match is
    // returned as a copy.
    if (!openRoot) return std::nullopt;
    for (const DiscoveredProject& project : snapshot.discovered)
        if (ProjectOverview::standardized(project.root, home) == *openRoot) return project;
    return std::nullopt;
}

OverviewLiveFigures liveFigures(const std::vector<LiveSession>& sessions, bool read) {
    OverviewLiveFigures figures;
    figures.read = read;
    std::set<std::string> roots;
    for (const LiveSession& session : sessions) {
        // Inactive sessions count toward neither figure.
        if (!session.isActive) continue;
        ++figures.active;
        // A set removes repeated roots, and an active session without a git root adds to `active`
        // only. Example: three active sessions, two in one root and one without a root, give
        // active 3 and projects 1.
        if (session.gitRoot) roots.insert(*session.gitRoot);
    }
    figures.projects = static_cast<int>(roots.size());
    return figures;
}

}  // namespace OverviewScreen

}  // namespace qevkit
