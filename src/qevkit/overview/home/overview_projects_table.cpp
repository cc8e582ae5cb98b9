/*
 * Turns the overview rows into the parts of the projects table: the split between set-up and
 * not-set-up projects, the chips, the toggle title, and row actions and labels, all looked up in
 * the shared L10n.
 */
#include "qevkit/overview/home/overview_projects_table.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::OverviewProjectsTable {

// Each row lands in exactly one group, with noReviewSetUp rows going to unset, and input order
// kept in both.
Groups split(const std::vector<OverviewRow>& rows) {
    Groups groups;
    for (const auto& row : rows)
        (row.standing == OverviewStanding::noReviewSetUp() ? groups.unset : groups.table).push_back(row);
    return groups;
}

// Takes the first kChips rows that have a review set up, in input order, and stops as soon as that
// many are held.
std::vector<OverviewRow> chips(const std::vector<OverviewRow>& rows) {
    std::vector<OverviewRow> out;
    for (const auto& row : rows) {
        if (out.size() == kChips) break;
        if (!(row.standing == OverviewStanding::noReviewSetUp())) out.push_back(row);
    }
    return out;
}

std::string toggleTitle(std::size_t rowCount, bool expanded) {
    if (expanded) return L10n::shared().t("vl.overview.home.fewerProjects");
    return L10n::shared().t("vl.overview.home.allProjects", {{"count", std::to_string(rowCount)}});
}

// An unwatched chip expands the table instead of opening a project.
ChipAction chipAction(const OverviewRow& row) { return row.watched ? ChipAction::openProject : ChipAction::expand; }

// Matches the lowercased localised drifted word inside the text, so it holds only while the
// decisions text uses that same word in the current language.
bool decisionsDrifted(const std::string& decisionsText) {
    return decisionsText.find(UnicodeText::lowercased(L10n::shared().t("vl.services.drifted"))) != std::string::npos;
}

bool dashed(const OverviewRow& row) { return row.standing == OverviewStanding::notWatched(); }

std::string rowLabel(const OverviewRow& row) {
    // The standing overline is lowercased so it reads mid-sentence in the label.
    return L10n::shared().t("vl.overview.rowLabel", {{"name", row.name},
                                                     {"standing", UnicodeText::lowercased(row.standing.overline())},
                                                     {"sentence", row.reviewSentence},
                                                     {"decisions", row.decisions},
                                                     {"bylawReach", row.bylawReach},
                                                     {"lastReview", row.lastReview}});
}

}  // namespace qevkit::OverviewProjectsTable
