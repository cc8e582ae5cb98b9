/*
 * Renders the index note, the projects master note and one note per project from a VaultInput,
 * each as a list of lines joined into a VaultNote with its third field set true. Every note opens
 * with front matter and a title, then sections built from the shared helpers: ordered for sort
 * order, standing for state, openHighs for findings, projectLink for links and the bylaw and
 * receipt summaries. Project links come from the Paths map passed in, and the masters, today's
 * note and bylaw notes come from the fixed renderer paths, so the words, day and time zone all
 * come from the input.
 */
#include <algorithm>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit::VaultRenderer {

namespace {

// The words of one review's own honest state.
std::string vaultReviewStateWords(const QevReview& review, const VaultWords& words) {
    const std::string_view key = VaultStanding::key(HonestState::of(review).kind());
    // When VaultStanding has no words for the key, the raw key is shown instead.
    return VaultStanding::words(key, words).value_or(std::string(key));
}

// Unlike vaultLeafWithoutExtension, this strips any extension from the last dot, so "app.v2"
// becomes "app". A leading dot, as in ".hidden", is kept.
std::string vaultNoteTitle(std::string_view path) {
    std::string leaf = LexicalPath::lastComponent(path);
    if (const std::size_t dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) leaf.resize(dot);
    return leaf;
}

}  // namespace

// The sections are projects in ordered() order with standing and any open high count, every bylaw
// scope with its summary, up to indexDailyLimit day links, and the jobs link. The front matter
// records today as its day.
VaultNote index(const VaultInput& input, const Paths& paths, const std::vector<std::string>& days) {
    const VaultWords words = input.words();
    const Names names{words};
    const std::string today = input.day();
    std::vector<std::string> lines =
        VaultText::frontMatter(VaultNoteKind::index, {{"day", today}}, words.t("qev.vault.index.alias"), indexPath);
    lines.push_back("# " + words.t("qev.vault.index.title"));
    lines.emplace_back();
    lines.push_back(words.t("qev.vault.index.lead"));
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.index.projectsHeading",
                                    {{"count", words.count(static_cast<std::int64_t>(input.projects.size()))}}));
    // The empty message comes before the loop, which then adds nothing.
    if (input.projects.empty()) lines.push_back("- " + words.t("qev.vault.noProject"));
    for (const VaultProject* project : ordered(input)) {
        std::string line = "- " + projectLink(*project, paths) + " — " + standing(*project).words(words);
        const auto highs = openHighs(*project);
        // A count is added only when the project has at least one open high.
        if (!highs.empty())
            line += " · " + words.plural("qev.vault.openHighCount", static_cast<std::int64_t>(highs.size()));
        lines.push_back(std::move(line));
    }
    lines.push_back("- " + words.t("qev.vault.allProjectsLine",
                                   {{"link", VaultText::link(projectsMaster, words.t("qev.vault.projects.title"))}}));
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.index.lawHeading", names.ranks()));
    // Every scope is listed, absent ones too; bylawSummary words those as absent.
    for (const VaultBylawScope& scope : input.bylaws.scopes)
        lines.push_back("- " + VaultText::link(bylawPath(scope.rank), names.scope(scope.rank)) + " — " +
                        bylawSummary(scope, input.bylaws.receipts, words));
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.daily.title"));
    // Takes the first indexDailyLimit entries of `days` in the order given and marks the one equal
    // to today.
    for (std::size_t i = 0; i < days.size() && i < indexDailyLimit; ++i) {
        std::string line = "- " + VaultText::link(dailyPath(days[i]), days[i]);
        if (days[i] == today) line += " — " + words.t("qev.vault.today");
        lines.push_back(std::move(line));
    }
    lines.push_back("- " + words.t("qev.vault.everyDayLine",
                                   {{"link", VaultText::link(dailyMaster, words.t("qev.vault.daily.alias"))}}));
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.jobs.title"));
    lines.push_back("- " + VaultText::link(jobsMaster, words.t("qev.vault.jobs.title")) + " — " +
                    words.t("qev.vault.jobs.summary"));
    return {std::string(indexPath), VaultText::joinedNote(lines), true};
}

VaultNote projectsMasterNote(const VaultInput& input, const Paths& paths) {
    const VaultWords words = input.words();
    std::vector<std::string> lines =
        masterOpening(projectsMaster, "qev.vault.projects.title", "qev.vault.projects.lead", words);
    // Unlike the index, this list is not capped and carries no high counts.
    for (const VaultProject* project : ordered(input))
        lines.push_back("- " + projectLink(*project, paths) + " — " + standing(*project).words(words));
    if (input.projects.empty()) lines.push_back("- " + words.t("qev.vault.noProject"));
    return {std::string(projectsMaster), VaultText::joinedNote(lines), true};
}

// The front matter records the project name, cut to 200, its root and the standing key.
VaultNote projectNote(const VaultProject& project, const std::string& path, const VaultInput& input) {
    const VaultWords words = input.words();
    const Names names{words};
    const VaultStanding where = standing(project);
    const auto highs = openHighs(project);
    const std::string today = input.day();
    const std::string& zone = input.timeZone;
    std::vector<std::string> lines = VaultText::frontMatter(VaultNoteKind::project,
                                                            {{"project", VaultText::inlined(project.name, 200)},
                                                             {"root", project.root},
                                                             {"honest_state", std::string(where.key())}},
                                                            std::nullopt, path);
    // The title comes from the note's path, so it shows the qualified name projectPaths chose
    // rather than the bare project name.
    lines.push_back("# " + VaultText::inlined(vaultNoteTitle(path), 200));
    lines.emplace_back();
    lines.push_back("**" + words.t("qev.vault.whereItStands") + "** " + where.words(words));
    lines.emplace_back();
    lines.push_back(where.explanation(words));
    lines.emplace_back();
    lines.push_back("← " + VaultText::link(indexPath, words.t("qev.vault.index.alias")) + " · " +
                    VaultText::link(projectsMaster, words.t("qev.vault.allProjects")) + " · " +
                    VaultText::link(dailyPath(today), words.t("qev.vault.todayAlias")) + " · " +
                    VaultText::link(bylawsMaster, words.t("qev.vault.theLaw")));
    lines.emplace_back();

    lines.push_back("## " + words.t("qev.vault.project.openHighHeading",
                                    {{"count", words.count(static_cast<std::int64_t>(highs.size()))}}));
    // Not measured takes precedence, then no reviews at all, then reviews with nothing open.
    if (where.isNotMeasured())
        lines.push_back("- " + words.t("qev.vault.project.highsNotMeasured"));
    else if (highs.empty() && project.reviews.empty())
        lines.push_back("- " + words.t("qev.vault.project.highsNoneNoReview"));
    else if (highs.empty())
        lines.push_back("- " + words.t("qev.vault.project.highsNoneOpen"));
    // At most openHighLimit findings are listed, and the rest are counted after. With 30 highs, 25
    // lines are shown and then a line for 5 more.
    for (std::size_t i = 0; i < highs.size() && i < openHighLimit; ++i) {
        const OpenHigh& high = highs[i];
        const std::string place = high.place ? " — `" + VaultText::inlined(*high.place, 160) + "`"
                                             : " — " + words.t("qev.vault.project.noFileNamed");
        lines.push_back("- **" + VaultText::inlined(high.title, 200) + "**" + place + " · " +
                        words.t("qev.vault.project.raisedBy", {{"seat", high.seat}}) + " · " +
                        words.t("qev.vault.project.reviewOf", {{"when", VaultText::dayTime(high.reviewedAt, zone)}}));
    }
    if (highs.size() > openHighLimit)
        lines.push_back("- " + words.plural("qev.vault.project.moreHighs",
                                            static_cast<std::int64_t>(highs.size() - openHighLimit)));
    lines.emplace_back();

    lines.push_back("## " +
                    words.plural("qev.vault.project.recentHeading", static_cast<std::int64_t>(project.reviews.size())));
    if (project.reviews.empty()) lines.push_back("- " + words.t("qev.vault.noneRecorded"));
    // At most recentReviewLimit reviews are shown, in the stored order of project.reviews.
    for (std::size_t i = 0; i < project.reviews.size() && i < recentReviewLimit; ++i) {
        const QevReview& review = *project.reviews[i];
        std::string line = "- " + VaultText::dayTime(review.createdAt, zone) + " · " +
                           vaultReviewStateWords(review, words) + " · " +
                           VaultText::inlined(review.displayTitle(), 200);
        // If no member ran, the high count is shown as not measured rather than zero. If members
        // ran and found no highs, nothing is added.
        const bool anyRan = std::any_of(review.members.begin(), review.members.end(),
                                        [](const QevMemberResult& member) { return member.ran; });
        if (anyRan) {
            if (const std::int64_t n = review.highCount(); n >= 1)
                line += " · " + words.plural("qev.vault.highCount", n);
        } else {
            line += " · " + words.t("qev.vault.highCountNotMeasured");
        }
        lines.push_back(std::move(line));
    }
    if (project.reviews.size() > recentReviewLimit)
        lines.push_back("- " + words.plural("qev.vault.project.olderReviews",
                                            static_cast<std::int64_t>(project.reviews.size() - recentReviewLimit)));
    lines.emplace_back();

    lines.push_back("## " + words.t("qev.vault.project.decisionsHeading",
                                    {{"count", words.count(static_cast<std::int64_t>(project.decisions.size()))}}));
    if (project.decisions.empty()) lines.push_back("- " + words.t("qev.vault.project.noDecisions"));
    // Sorting pointers leaves project.decisions untouched. The stable sort puts the newest
    // decision first and keeps input order for equal times.
    std::vector<const VaultDecision*> decisions;
    for (const VaultDecision& decision : project.decisions) decisions.push_back(&decision);
    std::stable_sort(decisions.begin(), decisions.end(),
                     [](const VaultDecision* a, const VaultDecision* b) { return a->decidedAt > b->decidedAt; });
    for (const VaultDecision* decision : decisions) {
        std::string line = "- **" + VaultText::inlined(decision->title, 200) + "** — " +
                           statusWords(decision->statusWord, words) + " · " +
                           words.t("qev.vault.decision.decided", {{"day", VaultText::day(decision->decidedAt, zone)}});
        if (decision->docRef) line += " · " + VaultText::inlined(*decision->docRef, 120);
        // The variation selector asks for the text form of the warning sign.
        if (decision->drifting) line += " · \u26A0\uFE0E " + words.t("qev.vault.decision.drifting");
        lines.push_back(std::move(line));
    }
    lines.emplace_back();

    lines.push_back("## " + words.t("qev.vault.theLaw"));
    // Present scopes are joined with " › " in the order of input.bylaws.scopes. If none is
    // present, a no-law line links to the bylaws master.
    std::string scopes;
    for (const VaultBylawScope& scope : input.bylaws.scopes) {
        if (!scope.present) continue;
        if (!scopes.empty()) scopes += " › ";
        scopes += VaultText::link(bylawPath(scope.rank), names.scope(scope.rank));
    }
    if (!scopes.empty())
        lines.push_back("- " + words.t("qev.vault.project.governedBy",
                                       {{"scopes", scopes}, {"reach", receiptsSummary(input.bylaws.receipts, words)}}));
    else
        lines.push_back("- " + words.t("qev.vault.project.noLaw") + " " +
                        VaultText::link(bylawsMaster, words.t("qev.vault.theLaw")));
    return {path, VaultText::joinedNote(lines), true};
}

}  // namespace qevkit::VaultRenderer
