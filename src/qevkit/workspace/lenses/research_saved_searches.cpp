/*
 * Keeps the saved searches file: it creates, renames, re-queries and removes searches, records
 * each run's outcome, and builds the status line that says what the last run found. Every change
 * copies the working document, edits the copy and hands it to `commit`, so a failed write leaves
 * the shown list untouched. The running search id lives only in memory; setting it is announced
 * like a file change, but it is never written.
 */
#include "qevkit/workspace/lenses/research_saved_searches.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/workspace/lenses/research_text.h"

namespace qevkit {

std::vector<ResearchSavedSearch> ResearchSavedSearchesController::searches() const {
    return newestFirst(&ResearchSavedSearchesDocument::searches, &ResearchSavedSearch::createdAt);
}

std::optional<ResearchEmptyState> ResearchSavedSearchesController::emptyState() const {
    return emptyOrUnknown(!searches().empty(), "vl.research.yourSavedSearchesCouldNot",
                          "vl.evidence.research.searchesUnknown",
                          {L10n::shared().t("vl.research.noSavedSearchesYet"),
                           L10n::shared().t("vl.research.typeAQuestionInThe2"), false, "bookmark"});
}

void ResearchSavedSearchesController::setRunningSearchID(std::optional<std::string> id) {
    runningSearchID_ = std::move(id);
    announce();
}

std::optional<ResearchSavedSearch> ResearchSavedSearchesController::save(const std::string& name,
                                                                         const std::string& query) {
    if (isUnreadable()) return std::nullopt;
    // The query is normalized first so that an empty name can fall back to the already trimmed and
    // cut query. That text is cut again to the name limit, e.g. a 300-character query gives a
    // 120-character name.
    const std::string kept = ResearchText::normalized(query, ResearchText::kQueryLimit);
    const std::string named = ResearchText::normalized(name.empty() ? kept : name, ResearchText::kNameLimit);
    if (kept.empty() || named.empty()) return std::nullopt;
    const auto id = ResearchText::newIdentifier();
    if (!id) return std::nullopt;
    ResearchSavedSearch search{*id, named, kept, now()};
    auto document = working();
    // Appended at the end; `searches()` sorts by `createdAt` on every read, so the stored order
    // only breaks ties.
    document.searches.push_back(search);
    if (!commit(std::move(document))) return std::nullopt;
    return search;
}

bool ResearchSavedSearchesController::changeText(const std::string& searchID, const std::string& text,
                                                 std::size_t limit, std::string ResearchSavedSearch::*field) {
    if (isUnreadable()) return false;
    const std::string normalized = ResearchText::normalized(text, limit);
    // A blank new text is refused rather than clearing the field.
    if (normalized.empty()) return false;
    auto document = working();
    auto found = std::ranges::find(document.searches, searchID, &ResearchSavedSearch::id);
    if (found == document.searches.end()) return false;
    // A text canonically equal to the stored one counts as done without a write, e.g. the same
    // name in composed and in decomposed form.
    if (ResearchText::same((*found).*field, normalized)) return true;
    (*found).*field = normalized;
    return commit(std::move(document));
}

bool ResearchSavedSearchesController::rename(const std::string& searchID, const std::string& name) {
    return changeText(searchID, name, ResearchText::kNameLimit, &ResearchSavedSearch::name);
}

bool ResearchSavedSearchesController::updateQuery(const std::string& searchID, const std::string& query) {
    return changeText(searchID, query, ResearchText::kQueryLimit, &ResearchSavedSearch::query);
}

bool ResearchSavedSearchesController::remove(const std::string& searchID) {
    if (isUnreadable()) return false;
    auto document = working();
    // `erase_if` returns the number removed; zero means no such id, and nothing is written.
    if (std::erase_if(document.searches, [&](const ResearchSavedSearch& s) { return s.id == searchID; }) == 0)
        return false;
    return commit(std::move(document));
}

bool ResearchSavedSearchesController::recordRun(const std::string& searchID, ResearchSavedSearchOutcome outcome,
                                                std::optional<std::int64_t> matchCount,
                                                std::optional<TimePoint> ranAt) {
    if (isUnreadable()) return false;
    auto document = working();
    auto found = std::ranges::find(document.searches, searchID, &ResearchSavedSearch::id);
    if (found == document.searches.end()) return false;
    found->lastRunAt = ranAt ? *ranAt : now();
    found->lastRunOutcome = outcome;
    // The query is copied as it stands now, so a later `updateQuery` leaves the two different.
    found->lastRunQuery = found->query;
    // E.g. `indexUnavailable` with a count of 12 stores no count, so `line` never shows 12.
    found->lastRunMatchCount = outcome == ResearchSavedSearchOutcome::indexUnavailable ? std::nullopt : matchCount;
    return commit(std::move(document));
}

namespace ResearchSavedSearchStatus {

bool isQualified(const ResearchSavedSearch& search) {
    // True when the status has no current count to stand on: never run, index unavailable, the
    // definition changed since the last run, or no count recorded.
    return !search.lastRunAt || search.lastRunOutcome == ResearchSavedSearchOutcome::indexUnavailable ||
           search.definitionChangedSinceLastRun() || !search.lastRunMatchCount;
}

std::string line(const ResearchSavedSearch& search) {
    const L10n& l10n = L10n::shared();
    // The checks run in order: never run, index unavailable, no count, then a plural count whose
    // wording depends on whether the definition changed since that run.
    if (!search.lastRunAt) return l10n.t("vl.research.notRunYetNoMatch");
    const L10nArgs when{{"when", L10nFormat::date(*search.lastRunAt, L10nFormat::DateStyle::abbreviated,
                                                  L10nFormat::TimeStyle::shortened, L10nFormat::currentLocale())}};
    if (search.lastRunOutcome == ResearchSavedSearchOutcome::indexUnavailable)
        return l10n.t("vl.research.lastAttemptedTheLocalIndex", when);
    if (!search.lastRunMatchCount) return l10n.t("vl.research.lastRunTheRunRecorded", when);
    return l10n.plural(search.definitionChangedSinceLastRun() ? "vl.evidence.research.resultsForPreviousQuery"
                                                              : "vl.evidence.research.resultsWhenLastRun",
                       *search.lastRunMatchCount, when);
}

}  // namespace ResearchSavedSearchStatus

}  // namespace qevkit
