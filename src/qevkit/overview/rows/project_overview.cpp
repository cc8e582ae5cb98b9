/*
 * Turns discovered projects, review records and decision rows into the overview's ordered rows,
 * then derives the header reading and the single primary action from those rows. rows indexes the
 * newest review per record root once (NewestByRoot) and the decisions per standardised repository
 * root once (decisionsByRoot). It then fills each project's texts from its watched flag, the read
 * flags and its newest review, and orders the rows by ProjectOrdering keys. reading and primary
 * depend on that order, because each takes the first qualifying row as the worst. recordsWaiting
 * lists findings folders of unwatched projects.
 */
#include "qevkit/overview/rows/project_overview.h"

#include <deque>
#include <map>
#include <unordered_map>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/project_ordering.h"
#include "qevkit/review/seats/seat_severity.h"

namespace qevkit::ProjectOverview {

namespace {

using HonestKind = HonestState::Kind;

std::string overviewText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// True when standardising `path` gives it back as it is: absolute, without
// an empty, "." or ".." component, without a trailing slash. Record paths are
// nearly always so, and then their root is a part of the path itself.
bool alreadyStandard(std::string_view path) {
    // Rejects "", "/" and any relative path or trailing slash before walking components.
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        // A doubled slash yields an empty part here. Example: "/a//b" fails, while
        // "/a/b/.qev/findings/r" passes.
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Two levels above a standard record file inside "<root>/.qev/findings/".
std::string_view rootOfStandardFile(std::string_view file) {
    // Example: "/u/p/.qev/findings/r" gives findings "/u/p/.qev/findings" and store "/u/p/.qev",
    // and returns "/u/p". Any other folder names give an empty view.
    const std::string_view findings = LexicalPath::parentFolderView(file);
    const std::string_view store = LexicalPath::parentFolderView(findings);
    if (LexicalPath::lastComponentView(findings) != "findings" || LexicalPath::lastComponentView(store) != ".qev")
        return {};
    return LexicalPath::parentFolderView(store);
}

// The newest record of each record root, the first of equal times winning.
// Keys point into the records' own paths; a path that needs standardising
// keeps its root in `spelled`.
struct NewestByRoot {
    // A deque never moves its stored strings when growing at the end, so the views kept as map
    // keys stay valid.
    std::deque<std::string> spelled;
    // Keys may view directly into the reviews' paths, so the reviews vector must outlive this
    // index.
    std::unordered_map<std::string_view, const QevReview*> newest;

    NewestByRoot(const std::vector<QevReview>& reviews, const std::string& home) {
        for (const QevReview& review : reviews) {
            std::string_view root;
            // A path that is already standard is viewed in place with no allocation; any other
            // path is standardised through recordRoot, and the owned result is kept in `spelled`.
            if (alreadyStandard(review.path)) {
                root = rootOfStandardFile(review.path);
            } else if (std::string owned = recordRoot(review, home); !owned.empty()) {
                root = spelled.emplace_back(std::move(owned));
            }
            // Records outside "<root>/.qev/findings/" are left out of the index.
            if (root.empty()) continue;
            auto [it, inserted] = newest.emplace(root, &review);
            // Only a strictly newer createdAt replaces the entry, so the first record of equal
            // times stays.
            if (!inserted && review.createdAt > it->second->createdAt) it->second = &review;
        }
    }
    const QevReview* find(std::string_view root) const {
        const auto it = newest.find(root);
        return it == newest.end() ? nullptr : it->second;
    }
};

std::map<std::string, std::vector<const DriftRow*>> decisionsByRoot(const std::vector<DriftRow>& decisions,
                                                                    const std::string& home) {
    std::map<std::string, std::vector<const DriftRow*>> byRoot;
    // Each row's repository root is standardised, so spellings like "~/p" and "/h/u/p/" share one
    // key; rows keep input order within a key.
    for (const DriftRow& row : decisions) byRoot[standardized(row.decision.repoRoot, home)].push_back(&row);
    return byRoot;
}

std::string summaryOf(const std::vector<const DriftRow*>& kept) {
    if (kept.empty()) return overviewText("vl.overview.noneRecorded");
    std::string out;
    // Groups appear in kAllDriftGroups order, not row order, and groups with zero rows are
    // skipped. Example: two rows of one group and one row of a later group give "2 <title> · 1
    // <title>", each title lowercased.
    for (const DriftGroup group : kAllDriftGroups) {
        std::size_t n = 0;
        for (const DriftRow* row : kept) n += row->group() == group ? 1 : 0;
        if (n == 0) continue;
        if (!out.empty()) out += " · ";
        out += std::to_string(n) + " " + UnicodeText::lowercased(title(group));
    }
    return out;
}

}  // namespace

std::string standardized(std::string_view path, const std::string& home) {
    return ProjectDiscovery::standard(std::string(path), home);
}

std::string recordRoot(const QevReview& review, const std::string& home) {
    // A record without a path has no root.
    if (review.path.empty()) return {};
    if (alreadyStandard(review.path)) return std::string(rootOfStandardFile(review.path));
    // The path is standardised first, so a file outside the findings layout still yields an empty
    // root.
    return std::string(rootOfStandardFile(standardized(review.path, home)));
}

std::string displayPath(const std::string& path, const std::string& home) {
    // Home is standardised against itself so that both sides of the comparisons below are standard
    // forms.
    const std::string standardHome = standardized(home, home);
    if (standardHome.empty()) return path;
    if (path == standardHome) return "~";
    // The '/' check stops home "/h/u" from shortening "/h/u2"; "/h/u/src" becomes "~/src".
    if (path.size() > standardHome.size() && path.compare(0, standardHome.size(), standardHome) == 0 &&
        path[standardHome.size()] == '/')
        return "~" + path.substr(standardHome.size());
    return path;
}

std::string decisionsSummary(const std::vector<DriftRow>& decisions, const std::string& root, const std::string& home) {
    std::vector<const DriftRow*> kept;
    for (const DriftRow& row : decisions)
        if (standardized(row.decision.repoRoot, home) == root) kept.push_back(&row);
    return summaryOf(kept);
}

std::string discoverySentence() {
    return overviewText("vl.overview.discoverySentence", {{"depth", std::to_string(ProjectDiscovery::maxDepth)}});
}

std::vector<OverviewRow> rows(const Inputs& in) {
    const NewestByRoot newest(in.reviews, in.home);
    const auto decisions = decisionsByRoot(in.decisions, in.home);
    // Roots with no decisions share this empty list, which summaryOf turns into the "none
    // recorded" text.
    static const std::vector<const DriftRow*> kNoDecisions;
    struct Entry {
        OverviewRow row;
        ProjectOrdering::Key key;
    };
    std::vector<Entry> entries;
    entries.reserve(in.discovered.size());
    const std::string locale = L10nFormat::currentLocale();
    for (const DiscoveredProject& project : in.discovered) {
        Entry e;
        OverviewRow& row = e.row;
        row.root = standardized(project.root, in.home);
        row.name = project.name;
        row.displayPath = displayPath(row.root, in.home);
        row.watched = project.watched;
        row.bylawReach = overviewText("qev.honest.notMeasured");
        const QevReview* latest = nullptr;
        // Only watched projects look up a review, so unwatched rows never get a newest id, a
        // severity rank or a newest time.
        if (project.watched) latest = newest.find(row.root);
        if (!project.watched) {
            // An unwatched folder that already has a review store stands as "not watched"; one
            // without a store stands as "no review set up".
            row.standing = project.hasQevStore ? OverviewStanding::notWatched() : OverviewStanding::noReviewSetUp();
            row.reviewSentence = overviewText(project.hasQevStore ? "vl.overview.row.hasStoreNotWatched"
                                                                  : "vl.overview.row.noReviewSetUp");
            row.decisions = overviewText("vl.overview.notRead");
            row.lastReview = overviewText("vl.overview.noReview");
        } else {
            // Before the reviews are read, e.key.kind is not assigned here, and the decisions
            // summary below is still filled.
            if (!in.reviewsRead) {
                row.standing = OverviewStanding::notReadYet();
                row.reviewSentence = overviewText("vl.overview.row.notReadYet");
                row.lastReview = overviewText("vl.overview.notReadYet");
            } else if (!latest) {
                row.standing = OverviewStanding::of(HonestKind::neverOpened);
                row.reviewSentence = overviewText("vl.ledger.neverOpenedSentence");
                row.lastReview = overviewText("vl.overview.noReview");
                e.key.kind = HonestKind::neverOpened;
            } else {
                const HonestKind kind = HonestState::of(*latest).kind();
                row.standing = OverviewStanding::of(kind);
                // Without a `judged` callback, the judged count is 0.
                row.reviewSentence = FindingsLedger::standingSentence(*latest, in.judged ? in.judged(*latest) : 0);
                // With a claim-root cache, a record that names another repository than its own
                // starts its sentence with that claim.
                if (in.claimRoots)
                    if (auto claim = FindingsLedger::claimSentence(*latest, *in.claimRoots))
                        row.reviewSentence = *claim + " " + row.reviewSentence;
                row.lastReview = L10nFormat::weekdayDayMonthTime(latest->createdAt, in.timeZone, locale, " · ");
                e.key.kind = kind;
            }
            if (!in.decisionsRead) {
                row.decisions = overviewText("vl.overview.notReadYet");
            } else {
                const auto it = decisions.find(row.root);
                row.decisions = summaryOf(it == decisions.end() ? kNoDecisions : it->second);
            }
        }
        if (latest) row.newestReviewID = latest->id;
        e.key.watched = project.watched;
        e.key.hasReviewSetUp = project.watched || project.hasQevStore;
        // A row without a review gets severity -1.
        e.key.severity = latest ? SeatSeverity::rank(latest->maxSeverity()) : -1;
        if (latest) e.key.newest = latest->createdAt;
        e.key.name = project.name;
        // An unwatched row counts as having records when recordsWaiting holds its standardised
        // root, the same form recordsWaiting inserts.
        e.key.hasRecords = project.watched ? latest != nullptr : in.recordsWaiting.contains(row.root);
        entries.push_back(std::move(e));
    }
    entries = ProjectOrdering::sorted(std::move(entries), [](const Entry& e) { return e.key; });
    std::vector<OverviewRow> out;
    out.reserve(entries.size());
    for (Entry& e : entries) out.push_back(std::move(e.row));
    return out;
}

OverviewReading reading(const std::vector<OverviewRow>& rows) {
    OverviewReading out;
    out.overline = overviewText("vl.overview.readingOverline");
    // Without any row, the reading stands as never opened.
    if (rows.empty()) {
        out.sentence = overviewText("vl.overview.reading.noProject");
        out.standing = OverviewStanding::of(HonestKind::neverOpened);
        return out;
    }
    // A single unread row makes the whole reading "not read yet", whatever the other rows say.
    for (const auto& row : rows)
        if (row.standing == OverviewStanding::notReadYet()) {
            out.sentence = overviewText("vl.overview.reading.notReadYet");
            out.standing = OverviewStanding::notReadYet();
            return out;
        }
    const OverviewRow* top = nullptr;
    int unwatched = 0, neverOpened = 0;
    for (const auto& row : rows) {
        // Rows without a review set up are skipped, so `top` is the first remaining row, which is
        // the worst in the sorted order.
        if (row.standing == OverviewStanding::noReviewSetUp()) continue;
        if (!top) top = &row;
        unwatched += row.standing == OverviewStanding::notWatched() ? 1 : 0;
        neverOpened += row.standing.is(HonestKind::neverOpened) ? 1 : 0;
    }
    // Every row lacks a review set up.
    if (!top) {
        out.sentence = overviewText("vl.overview.reading.noReviewSetUp");
        out.standing = OverviewStanding::noReviewSetUp();
        return out;
    }
    out.standing = top->standing;
    // Keys are built from the counts. Example: one unwatched and three never opened give
    // "vl.overview.reading.notWatchedNeverOpened.oneSeveral"; `capital` turns the first lowercase
    // ASCII letter into uppercase.
    auto count = [](int n) { return n == 1 ? std::string("one") : std::string("several"); };
    auto capital = [](std::string word) {
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
        return word;
    };
    if (unwatched > 0 && neverOpened > 0)
        out.sentence =
            overviewText("vl.overview.reading.notWatchedNeverOpened." + count(unwatched) + capital(count(neverOpened)));
    else if (unwatched > 0)
        out.sentence = overviewText("vl.overview.reading.notWatched." + count(unwatched));
    else if (neverOpened > 0)
        out.sentence = overviewText("vl.overview.reading.neverOpened." + count(neverOpened));
    else if (top->standing.is(HonestKind::partiallyReviewed))
        out.sentence = overviewText("vl.overview.reading.partial");
    else if (top->standing.is(HonestKind::completeWithFindings))
        out.sentence = overviewText("vl.overview.reading.withFindings");
    else
        out.sentence = overviewText("vl.overview.reading.clean") + " " + overviewText("qev.honest.absenceSaysNothing");
    return out;
}

OverviewPrimary primary(const std::vector<OverviewRow>& rows) {
    // Without projects, the primary action is to add a folder.
    if (rows.empty()) return {OverviewPrimary::Kind::addFolder, {}, {}, overviewText("vl.overview.primary.addFolder")};
    const OverviewRow* row = &rows.front();
    // Picks the first row that has a review set up; if every row lacks one, the front row is used.
    for (const auto& candidate : rows)
        if (!(candidate.standing == OverviewStanding::noReviewSetUp())) {
            row = &candidate;
            break;
        }
    const L10nArgs name = {{"name", row->name}};
    switch (row->standing.kind) {
        case OverviewStanding::Kind::notWatched:
        case OverviewStanding::Kind::noReviewSetUp:
            // Both unwatched kinds offer to watch the row's root.
            return {OverviewPrimary::Kind::watch, {}, row->root, overviewText("vl.overview.primary.watch", name)};
        case OverviewStanding::Kind::notReadYet:
            return {OverviewPrimary::Kind::readRecord, {}, {}, overviewText("vl.overview.primary.readRecord")};
        case OverviewStanding::Kind::review: break;
    }
    switch (row->standing.review) {
        case HonestKind::neverOpened:
            // A never-opened review runs over the last work; a partial one runs over the last
            // commit.
            return {OverviewPrimary::Kind::run, "last-work", row->root,
                    overviewText("vl.overview.primary.runLastWork", name)};
        case HonestKind::partiallyReviewed:
            return {OverviewPrimary::Kind::run, "last-commit", row->root,
                    overviewText("vl.overview.primary.runLastCommit", name)};
        case HonestKind::completeClean:
        case HonestKind::completeWithFindings: break;
    }
    // Both complete states offer to open the project.
    return {OverviewPrimary::Kind::open, {}, row->root, overviewText("vl.overview.primary.open", name)};
}

std::set<std::string> recordsWaiting(const std::vector<DiscoveredProject>& discovered,
                                     const ProjectDiscovery& discovery, const std::string& home) {
    std::set<std::string> waiting;
    for (const DiscoveredProject& project : discovered) {
        // Only unwatched projects with a review store are listed.
        if (project.watched || !project.hasQevStore) continue;
        const auto count = QevFindingsListing::read(project.root, discovery).recordCount();
        // An unknown count, or a count of zero, leaves the root out; the root is stored
        // standardised so rows can look it up.
        if (count && *count > 0) waiting.insert(standardized(project.root, home));
    }
    return waiting;
}

}  // namespace qevkit::ProjectOverview
