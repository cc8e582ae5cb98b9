/*
 * Builds the day notes, the jobs notes and the top-level render order. dailyNote gathers, across
 * all projects, whatever falls on the input's day in its time zone: reviews, open high findings,
 * decisions, receipt file changes and commits. It also gathers in-flight or blocked ledger rows
 * and the projects not yet fully reviewed. It sorts the dated lists, writes an index of counts
 * with anchors to each heading, then writes each section, capping the longer ones at their limits.
 * render fixes the note order and keeps today in the day list even when no past day names it.
 */
#include <unicode/utf8.h>

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit::VaultRenderer {

namespace {

// A line keyed for sorting: its time, a tie-break where 0 sorts ahead of 1 (blocked ledger rows
// ahead of in-flight), and the rendered text.
struct VaultDatedLine {
    TimePoint at;
    int blockedFirst = 0;
    std::string text;
};

// The text with its first code point upper-cased (no locale: none of the
// application's languages cases it differently).
std::string vaultFirstUpper(const std::string& text) {
    int32_t end = 0;
    UChar32 first = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), end, static_cast<int32_t>(text.size()), first);
    // An empty string reads its terminating NUL as 0, and an ill-formed first sequence yields a
    // negative value. In both cases the text is returned unchanged.
    if (first <= 0) return text;
    // Only the bytes of the first code point are upper-cased, and the rest from byte `end` is
    // appended unchanged, so "état" becomes "État".
    return UnicodeText::uppercased(std::string_view(text).substr(0, static_cast<std::size_t>(end))) +
           text.substr(static_cast<std::size_t>(end));
}

}  // namespace

VaultNote dailyMasterNote(const std::vector<std::string>& days, std::string_view today, const VaultWords& words) {
    std::vector<std::string> lines = masterOpening(dailyMaster, "qev.vault.daily.title", "qev.vault.daily.lead", words);
    for (const std::string& day : days) {
        std::string line = "- " + VaultText::link(dailyPath(day), day);
        if (day == today) line += " — " + words.t("qev.vault.today");
        lines.push_back(std::move(line));
    }
    return {std::string(dailyMaster), VaultText::joinedNote(lines), true};
}

VaultNote dailyNote(const VaultInput& input, const Paths& paths) {
    const VaultWords words = input.words();
    const std::string& zone = input.timeZone;
    const std::string today = input.day();
    // A time counts as today when its day string in the input's zone equals input.day(). A review
    // made just after local midnight lands on the new day even if it is still the previous day in
    // UTC.
    const auto onToday = [&](TimePoint when) { return VaultText::day(when, zone) == today; };

    std::vector<VaultDatedLine> reviewed;
    std::vector<std::string> newHighs;
    std::vector<std::string> decisions;
    for (const VaultProject& project : input.projects) {
        const std::string link = projectLink(project, paths);
        for (const QevReview* reviewHeld : project.reviews) {
            const QevReview& review = *reviewHeld;
            if (!onToday(review.createdAt)) continue;
            // The standing key comes from the review's honest state, and when VaultStanding::words
            // has no text for the key, the raw key itself is shown.
            const std::string_view key = VaultStanding::key(HonestState::of(review).kind());
            reviewed.push_back({review.createdAt, 0,
                                VaultText::time(review.createdAt, zone) + " · " + link + " · " +
                                    VaultStanding::words(key, words).value_or(std::string(key)) + " · " +
                                    VaultText::inlined(review.displayTitle(), 200)});
        }
        for (const OpenHigh& high : openHighs(project)) {
            // A high finding counts as new when the review that reported it is from today. The
            // line shows its title, its place when known and its seat.
            if (!onToday(high.reviewedAt)) continue;
            std::string line = link + " · **" + VaultText::inlined(high.title, 200) + "**";
            if (high.place) line += " — `" + VaultText::inlined(*high.place, 160) + "`";
            newHighs.push_back(line + " · " + high.seat);
        }
        for (const VaultDecision& decision : project.decisions)
            if (onToday(decision.decidedAt))
                decisions.push_back(link + " · " + VaultText::inlined(decision.title, 200) + " — " +
                                    statusWords(decision.statusWord, words));
    }

    const auto loudness = ordered(input);
    std::vector<const VaultProject*> still;
    for (const VaultProject* project : loudness) {
        // A project is still open when its store listing was unmeasured or it has no reviews. It
        // is also still open when its newest review, which is at the front because reviews are
        // newest first, was never opened or only partly reviewed. This list keeps loudness order
        // as given.
        if (project->listing.unmeasuredReason() || project->reviews.empty()) {
            still.push_back(project);
            continue;
        }
        const auto kind = HonestState::of(*project->reviews.front()).kind();
        if (kind == HonestState::Kind::neverOpened || kind == HonestState::Kind::partiallyReviewed)
            still.push_back(project);
    }

    std::vector<std::string> fileChanges;
    // Receipt file changes are listed only when the receipts were measured and a row's change time
    // falls today.
    if (const auto* measured = input.bylaws.receipts.ifMeasured())
        for (const VaultReceipt& row : measured->rows)
            if (row.changedAt && onToday(*row.changedAt))
                fileChanges.push_back(
                    words.t("qev.vault.daily.fileChangedToday",
                            {{"tool", VaultText::inlined(row.tool, 60)}, {"state", receiptWords(row.state, words)}}));

    std::vector<VaultDatedLine> commits;
    std::vector<VaultDatedLine> work;
    // These flags record whether any project's history or ledgers were read at all. They choose
    // between a "not read" line and a "none today" line, and they stay false when every project's
    // read failed.
    bool historyRead = false;
    bool ledgersRead = false;
    for (const VaultProject* project : loudness) {
        const std::string link = projectLink(*project, paths);
        if (project->shipped.wasRead()) {
            historyRead = true;
            for (const VaultCommit& commit : *project->shipped.value)
                if (onToday(commit.at))
                    commits.push_back({commit.at, 0,
                                       VaultText::time(commit.at, zone) + " · " + link + " · `" +
                                           VaultText::inlined(commit.sha, 12) + "` · " +
                                           VaultText::inlined(commit.subject, 120)});
        }
        if (project->ledgers.wasRead()) {
            ledgersRead = true;
            for (const VaultLedgerRow& row : *project->ledgers.value) {
                // Not-started rows are left out, and ledger rows are not filtered by day. A row
                // with no change time sorts as TimePoint::min(), which puts it last under the
                // newest-first order.
                if (row.state == VaultLedgerRow::State::notStarted) continue;
                const bool blocked = row.state == VaultLedgerRow::State::blocked;
                work.push_back({row.changedAt.value_or(TimePoint::min()), blocked ? 0 : 1,
                                std::string("`[") + (blocked ? "!" : "~") + "]` " + VaultText::inlined(row.text, 120) +
                                    " · " + link + " · `" + VaultText::inlined(row.ledger, 80) + "`"});
            }
        }
    }
    // Reviews go newest first, and the stable sort keeps loudness-then-review order among equal
    // times. Commits and work break time ties by text instead, and work puts blocked ahead of
    // in-flight first, so their order does not depend on project order.
    std::stable_sort(reviewed.begin(), reviewed.end(),
                     [](const VaultDatedLine& a, const VaultDatedLine& b) { return a.at > b.at; });
    std::stable_sort(commits.begin(), commits.end(), [](const VaultDatedLine& a, const VaultDatedLine& b) {
        if (a.at != b.at) return a.at > b.at;
        return a.text < b.text;
    });
    std::stable_sort(work.begin(), work.end(), [](const VaultDatedLine& a, const VaultDatedLine& b) {
        if (a.at != b.at) return a.at > b.at;
        if (a.blockedFirst != b.blockedFirst) return a.blockedFirst < b.blockedFirst;
        return a.text < b.text;
    });

    const std::string committedHeading = words.t("qev.vault.daily.shippedHeading");
    const std::string workHeading = words.t("qev.vault.daily.workHeading");
    const std::string reviewedHeading = words.t("qev.vault.daily.reviewedHeading");
    const std::string highsHeading = words.t("qev.vault.daily.newHighsHeading");
    const std::string stillHeading = words.t("qev.vault.daily.unmeasuredHeading");
    const std::string decisionsHeading = words.t("qev.vault.daily.decisionsHeading");
    const std::string lawHeading = words.t("qev.vault.daily.lawHeading");
    // Each anchor points at a heading in this note, so the index is built from the same heading
    // strings the sections print below.
    const auto anchor = [](const std::string& heading) { return " — [[#" + heading + "]]"; };
    const auto n = [](std::size_t size) { return static_cast<std::int64_t>(size); };

    const std::string path = dailyPath(today);
    std::vector<std::string> lines = VaultText::frontMatter(VaultNoteKind::daily, {{"day", today}}, std::nullopt, path);
    lines.push_back("# " + today);
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.daily.indexHeading"));
    // When any history was read, the commits line gives today's count, even zero; otherwise it
    // says the history was not read.
    lines.push_back("- " +
                    (historyRead ? words.plural("qev.vault.daily.shippedToday", n(commits.size()))
                                 : words.t("qev.vault.daily.shippedNotRead")) +
                    anchor(committedHeading));
    lines.push_back("- " +
                    (ledgersRead ? words.plural("qev.vault.daily.workToday", n(work.size()))
                                 : words.t("qev.vault.daily.workNotRead")) +
                    anchor(workHeading));
    lines.push_back("- " + words.plural("qev.vault.daily.reviewsToday", n(reviewed.size())) + anchor(reviewedHeading));
    lines.push_back("- " + words.plural("qev.vault.daily.highsToday", n(newHighs.size())) + anchor(highsHeading));
    lines.push_back("- " + words.plural("qev.vault.daily.notFullyReviewed", n(still.size())) + anchor(stillHeading));
    lines.push_back("- " + words.plural("qev.vault.daily.decisionsToday", n(decisions.size())) +
                    anchor(decisionsHeading));
    lines.push_back(
        "- " + words.t("qev.vault.daily.lawLine", {{"reach", reachWords(reachKey(input.bylaws.receipts), words)}}) +
        anchor(lawHeading));
    lines.emplace_back();
    lines.push_back("← " + VaultText::link(indexPath, words.t("qev.vault.index.alias")) + " · " +
                    VaultText::link(dailyMaster, words.t("qev.vault.everyDay")));
    lines.emplace_back();

    lines.push_back("## " + committedHeading);
    if (!historyRead)
        lines.push_back("- " + words.t("qev.vault.daily.shippedNotReadLine"));
    else if (commits.empty())
        lines.push_back("- " + words.t("qev.vault.daily.noShipped"));
    // Commits past shippedLimit are not listed; one "more" line counts them. For example, with 3
    // over the limit it reports 3 more.
    for (std::size_t i = 0; i < commits.size() && i < shippedLimit; ++i) lines.push_back("- " + commits[i].text);
    if (commits.size() > shippedLimit)
        lines.push_back("- " + words.plural("qev.vault.daily.moreShipped", n(commits.size() - shippedLimit)));
    lines.emplace_back();

    lines.push_back("## " + workHeading);
    if (!ledgersRead)
        lines.push_back("- " + words.t("qev.vault.daily.workNotReadLine"));
    else if (work.empty())
        lines.push_back("- " + words.t("qev.vault.daily.noWork"));
    // Work rows use the same scheme with workLimit.
    for (std::size_t i = 0; i < work.size() && i < workLimit; ++i) lines.push_back("- " + work[i].text);
    if (work.size() > workLimit)
        lines.push_back("- " + words.plural("qev.vault.daily.moreWork", n(work.size() - workLimit)));
    lines.emplace_back();

    lines.push_back("## " + reviewedHeading);
    if (reviewed.empty()) lines.push_back("- " + words.t("qev.vault.daily.noReview"));
    // Reviews and highs are capped at dayListLimit, and their overflow lines reuse the project
    // note's phrases.
    for (std::size_t i = 0; i < reviewed.size() && i < dayListLimit; ++i) lines.push_back("- " + reviewed[i].text);
    if (reviewed.size() > dayListLimit)
        lines.push_back("- " + words.plural("qev.vault.project.olderReviews", n(reviewed.size() - dayListLimit)));
    lines.emplace_back();

    lines.push_back("## " + highsHeading);
    if (newHighs.empty()) lines.push_back("- " + words.t("qev.vault.daily.noHighs"));
    for (std::size_t i = 0; i < newHighs.size() && i < dayListLimit; ++i) lines.push_back("- " + newHighs[i]);
    if (newHighs.size() > dayListLimit)
        lines.push_back("- " + words.plural("qev.vault.project.moreHighs", n(newHighs.size() - dayListLimit)));
    lines.emplace_back();

    lines.push_back("## " + stillHeading);
    if (still.empty()) lines.push_back("- " + words.t("qev.vault.daily.allFinished"));
    // Projects still open are listed without a cap. Each one gets its standing words and
    // explanation.
    for (const VaultProject* project : still) {
        const VaultStanding where = standing(*project);
        lines.push_back(
            "- " + projectLink(*project, paths) + " — " +
            words.t("qev.vault.daily.stillLine", {{"state", where.words(words)}, {"why", where.explanation(words)}}));
    }
    lines.emplace_back();

    lines.push_back("## " + decisionsHeading);
    if (decisions.empty()) lines.push_back("- " + words.t("qev.vault.daily.noDecisions"));
    // Decisions are neither sorted nor capped, so they come out in project order and then in each
    // project's decision order.
    for (const std::string& line : decisions) lines.push_back("- " + line);
    lines.emplace_back();

    lines.push_back("## " + lawHeading);
    lines.push_back("- " +
                    words.t("qev.vault.daily.lawSummary",
                            {{"summary", vaultFirstUpper(receiptsSummary(input.bylaws.receipts, words))}}) +
                    " " + VaultText::link(bylawsMaster, words.t("qev.vault.theLaw")));
    for (const std::string& line : fileChanges) lines.push_back("- " + line);
    // The daily note returns false in its third field, while the master notes return true.
    return {path, VaultText::joinedNote(lines), false};
}

VaultNote jobsMasterNote(const VaultWords& words) {
    std::vector<std::string> lines = masterOpening(jobsMaster, "qev.vault.jobs.title", "qev.vault.jobs.lead", words);
    lines.push_back("- " + VaultText::link(triageJob, words.t("qev.vault.triage.title")) + " — " +
                    words.t("qev.vault.triage.summary"));
    return {std::string(jobsMaster), VaultText::joinedNote(lines), true};
}

VaultNote triageJobNote(const VaultWords& words) {
    std::vector<std::string> lines =
        VaultText::frontMatter(VaultNoteKind::job, {}, words.t("qev.vault.triage.title"), triageJob);
    lines.push_back("# " + words.t("qev.vault.triage.title"));
    lines.emplace_back();
    lines.push_back("*" + words.t("qev.vault.triage.say") + "* ← " +
                    VaultText::link(jobsMaster, words.t("qev.vault.jobs.title")));
    lines.emplace_back();
    lines.push_back("1. " + words.t("qev.vault.triage.step1",
                                    {{"index", VaultText::link(indexPath, words.t("qev.vault.index.alias"))}}));
    lines.push_back("2. " + words.t("qev.vault.triage.step2",
                                    {{"daily", VaultText::link(dailyMaster, words.t("qev.vault.daily.alias"))}}));
    lines.push_back("3. " +
                    words.t("qev.vault.triage.step3",
                            {{"still", "**" + words.t("qev.vault.daily.unmeasuredHeading") + "**"},
                             {"projects", VaultText::link(projectsMaster, words.t("qev.vault.projects.title"))}}));
    lines.push_back("4. " + words.t("qev.vault.triage.step4"));
    lines.push_back("5. " + words.t("qev.vault.triage.step5",
                                    {{"law", VaultText::link(bylawsMaster, words.t("qev.vault.theLaw"))}}));
    lines.push_back("6. " + words.t("qev.vault.triage.step6"));
    return {std::string(triageJob), VaultText::joinedNote(lines), false};
}

std::vector<VaultNote> render(const VaultInput& input, const std::vector<std::string>& pastDays,
                              const std::optional<Paths>& givenPaths) {
    const VaultWords words = input.words();
    // When no paths are given, project paths are worked out here from the projects themselves.
    const Paths paths = givenPaths ? *givenPaths : projectPaths(input.projects, {}, words);
    const std::string today = input.day();
    // std::greater sorts the day strings in descending order and the set drops duplicates. For
    // example, past days {"b", "a", "b"} plus today "c" give "c", "b", "a".
    std::set<std::string, std::greater<>> unique(pastDays.begin(), pastDays.end());
    unique.insert(today);
    const std::vector<std::string> days(unique.begin(), unique.end());

    std::vector<VaultNote> notes;
    // The reserve is only a capacity hint. Besides one note per project, seven fixed notes and one
    // note per bylaw scope follow.
    notes.reserve(input.projects.size() + 12);
    notes.push_back(index(input, paths, days));
    notes.push_back(projectsMasterNote(input, paths));
    for (const VaultProject& project : input.projects) {
        const auto found = paths.find(project.root);
        // A project whose root has no entry in the paths gets a path built from its name under
        // "projects/".
        const std::string path =
            found != paths.end() ? found->second : "projects/" + VaultText::fileName(project.name, words) + ".md";
        notes.push_back(projectNote(project, path, input));
    }
    notes.push_back(bylawsMasterNote(input));
    for (const VaultBylawScope& scope : input.bylaws.scopes) notes.push_back(bylawNote(scope, input));
    notes.push_back(dailyMasterNote(days, today, words));
    notes.push_back(dailyNote(input, paths));
    notes.push_back(jobsMasterNote(words));
    notes.push_back(triageJobNote(words));
    return notes;
}

}  // namespace qevkit::VaultRenderer
