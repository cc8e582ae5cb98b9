/*
 * Works out the text of the findings pane before any review exists, and the repo and agent lists
 * shown there. `resolve` picks one of four kinds from the watched-repo count and the harness
 * inventory. `toolList` and `watchAddedNote` build sentences for it. `FindingsRepoRow::discover`
 * merges git roots and watch roots into one sorted list without duplicates, and `shownRepoRows`
 * caps it at twelve. `FindingsInventoryCopy` orders the agent rows and words their age, tooltip
 * and label, all text coming through L10n.
 */
#include "qevkit/review/panes/first_run.h"

#include <algorithm>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit {

namespace {

// Only ASCII letters are lowered, and bytes from 0x80 up pass unchanged, so non-ASCII names
// compare by their raw UTF-8 bytes in the sorts below.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return text;
}

// For example, {"a","b","c","d"} with limit 3 and ", " gives "a, b, c".
std::string joined(const std::vector<std::string>& items, std::size_t limit, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

}  // namespace

// Any watched repo wins over the inventory and yields watchingNoReviews. Otherwise an empty
// harness list means checking, no present harness means noAgentsFound, and any present one means
// noReposWatched. All three non-watching kinds offer choosing a repo.
FindingsFirstRun FindingsFirstRun::resolve(const HarnessInventory& inventory, std::int64_t watchedRepoCount) {
    const L10n& l = L10n::shared();
    FindingsFirstRun state;
    if (watchedRepoCount >= 1) {
        state.kind = Kind::watchingNoReviews;
        state.title = l.t("vl.qev.watchingNoReviewHasRun",
                          {{"watchedRepoCount", L10nFormat::number(watchedRepoCount, L10nFormat::currentLocale())},
                           {"noun", l.plural("vl.qev.firstRun.repoNoun", watchedRepoCount)}});
        state.bodyText = l.plural("vl.qev.firstRun.watchingBody", watchedRepoCount);
        state.primaryTitle = l.t("vl.qev.runReviewNow");
        return state;
    }
    state.primaryTitle = l.t("vl.qev.firstRun.chooseARepo");
    if (inventory.harnesses.empty()) {
        state.kind = Kind::checking;
        state.title = l.t("vl.qev.nothingIsBeingReviewedYet");
        state.bodyText = l.t("vl.qev.firstRun.checkingBody");
        state.secondaryTitle = l.t("vl.qev.whatIsAnIndependentReview");
    } else if (inventory.presentCount() == 0) {
        state.kind = Kind::noAgentsFound;
        state.title = l.t("vl.qev.noCodingAgentsFoundOn");
        state.bodyText = l.t("vl.qev.firstRun.noAgentsBody", {{"tools", toolList(inventory)}});
    } else {
        state.kind = Kind::noReposWatched;
        state.title = l.t("vl.qev.nothingIsBeingReviewedYet");
        state.bodyText = l.plural("vl.qev.firstRun.foundToolsBody", inventory.presentCount());
        state.secondaryTitle = l.t("vl.qev.whatIsAnIndependentReview");
    }
    return state;
}

// Every harness is listed, present or not. With none, the generic word is used; with one, its
// label. Labels A, B and C give head "A<separator>B" and last "C" for the list template.
std::string FindingsFirstRun::toolList(const HarnessInventory& inventory) {
    const L10n& l = L10n::shared();
    std::vector<std::string> labels;
    for (const auto& h : inventory.harnesses) labels.push_back(h.label);
    if (labels.empty()) return l.t("vl.qev.codingAgents");
    if (labels.size() == 1) return labels.front();
    const std::string last = labels.back();
    labels.pop_back();
    return l.t("vl.qev.firstRun.toolList",
               {{"head", joined(labels, labels.size(), l.t("vl.qev.firstRun.listSeparator"))}, {"last", last}});
}

// With extra below one the more text is empty, so the note names only the repo.
std::string FindingsFirstRun::watchAddedNote(const std::string& repoName, std::int64_t extra) {
    const L10n& l = L10n::shared();
    const std::string more = extra >= 1 ? l.t("vl.qev.firstRun.moreRepos",
                                              {{"count", L10nFormat::number(extra, L10nFormat::currentLocale())}})
                                        : std::string();
    return l.t("vl.qev.watchingItStaysReviewNot", {{"repoName", repoName}, {"more", more}});
}

// Both lists are standardized against home before comparing. Git roots are taken first, then watch
// roots, so a watched root that is not a git root still gets a row. A path that standardizes to
// empty is dropped, and a repeated path keeps its first row. When the last component is empty the
// whole path serves as the name.
std::vector<FindingsRepoRow> FindingsRepoRow::discover(const std::vector<std::string>& gitRoots,
                                                       const std::vector<std::string>& watchRoots,
                                                       const std::string& home) {
    std::vector<std::string> watched;
    for (const auto& root : watchRoots) watched.push_back(QevService::standardizedRoot(root, home));
    std::vector<FindingsRepoRow> rows;
    auto take = [&](const std::string& candidate) {
        const std::string path = QevService::standardizedRoot(candidate, home);
        if (path.empty()) return;
        if (std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.path == path; })) return;
        std::string name = LexicalPath::lastComponent(path);
        if (name.empty()) name = path;
        const bool isWatched = std::find(watched.begin(), watched.end(), path) != watched.end();
        rows.push_back({path, std::move(name), path, isWatched});
    };
    for (const auto& root : gitRoots) take(root);
    for (const auto& root : watchRoots) take(root);
    // Unwatched rows sort before watched ones, then by lowered name, then by path. Two repos of
    // one name in different folders thus keep a fixed order.
    std::stable_sort(rows.begin(), rows.end(), [](const FindingsRepoRow& a, const FindingsRepoRow& b) {
        if (a.isWatched != b.isWatched) return !a.isWatched;
        const auto an = lower(a.name), bn = lower(b.name);
        if (an != bn) return an < bn;
        return a.path < b.path;
    });
    return rows;
}

// For example, 15 rows collapsed give the first 12 and the total 15. At twelve or fewer, or with
// showAll, all rows come back and no total is given.
RepoRowsShown shownRepoRows(const std::vector<FindingsRepoRow>& rows, bool showAll) {
    constexpr std::size_t kShown = 12;
    if (showAll || rows.size() <= kShown) return {rows, std::nullopt};
    return {std::vector<FindingsRepoRow>(rows.begin(), rows.begin() + kShown), rows.size()};
}

namespace FindingsInventoryCopy {

// Present harnesses first, then by lowered label, then by id.
std::vector<HarnessPresence> orderedRows(const HarnessInventory& inventory) {
    auto rows = inventory.harnesses;
    std::stable_sort(rows.begin(), rows.end(), [](const HarnessPresence& a, const HarnessPresence& b) {
        if (a.isPresent() != b.isPresent()) return a.isPresent();
        const auto al = lower(a.label), bl = lower(b.label);
        if (al != bl) return al < bl;
        return a.id < b.id;
    });
    return rows;
}

std::string ageText(const HarnessInventory& inventory, TimePoint now) {
    const L10n& l = L10n::shared();
    // The relative text is compared with "now" to choose the just-now wording; any other text is
    // placed into the ago template.
    if (!inventory.wasCaptured()) return l.t("vl.qev.notCheckedYet");
    const std::string age = Theme::relative(inventory.capturedAt, now);
    if (age == "now") return l.t("vl.qev.checkedJustNow");
    return l.t("vl.qev.checkedAgo", {{"rel", age}});
}

std::string rootTooltip(const HarnessPresence& presence) {
    // A present harness lists the folders where it was found, an absent one the folders looked in;
    // at most three are joined.
    const auto& folders = presence.isPresent() ? presence.presentRoots : presence.roots;
    return L10n::shared().t("vl.qev.vantorelLooksFor", {{"paths", joined(folders, 3, ", ")}});
}

std::string rowAccessibilityLabel(const HarnessPresence& presence) {
    const L10n& l = L10n::shared();
    return presence.label + ", " + l.t(presence.isPresent() ? "vl.qev.harnessInstalled" : "vl.qev.notInstalled") +
           ", " + presence.displayRoot();
}

}  // namespace FindingsInventoryCopy

}  // namespace qevkit
