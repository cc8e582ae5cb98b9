/*
 * Turns fact-sheet projects into IvuSaid lines for the router's intents. line() builds catalogue
 * lines from l10n_ and floor_, state() pairs a state word with its English form, and rowLine()
 * summarises one project. ordered() gives the shared project order that most selections walk.
 * lines() dispatches on the intent variant and fills a lead and a body. The other helpers pick the
 * top-finding project, a never-opened headline and a period-free form for embedding.
 */
#include <algorithm>

#include "ivukit/brain/router/ivu_intent_router.h"
#include "ivukit/wording/gates/ivu_grounded_numerals.h"
#include "ivukit/wording/words/ivu_word_tests.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/project_ordering.h"
#include "qevkit/review/seats/seat_severity.h"

namespace ivukit {

namespace {

using RouterProject = IvuFactSheet::Project;
using RouterTime = std::chrono::system_clock::time_point;

// Maps a state word back to its kind by comparing it with each kind's word; an absent or unknown
// word gives nullopt.
std::optional<HonestKind> linesKindOfWord(const std::optional<std::string>& word) {
    if (!word) return std::nullopt;
    for (HonestKind kind : qevkit::kAllHonestStateKinds)
        if (qevkit::word(kind) == *word) return kind;
    return std::nullopt;
}

// Projects without records sort as the oldest possible time.
RouterTime linesNewest(const RouterProject& p) { return p.newest.value_or(RouterTime::min()); }

// Exact name match; with duplicate names only the first in fact-sheet order is found.
const RouterProject* linesFirstNamed(const IvuFactSheet& facts, const std::string& name) {
    for (const RouterProject& p : facts.projects)
        if (p.name == name) return &p;
    return nullptr;
}

// Trims, then drops one trailing ASCII period, so "Done.." becomes "Done." and a final U+3002
// stays. The return value is always true.
bool linesStripPeriod(std::string& text) {
    text = std::string(qevkit::UnicodeText::trimmed(text));
    if (text.ends_with('.')) text.pop_back();
    return true;
}

}  // namespace

IvuSaid IvuIntentRouter::line(std::string_view key, const qevkit::L10nArgs& args,
                              const std::map<std::string, IvuSaid>& slots) const {
    return IvuSaid::catalogue(key, args, slots, l10n_, floor_);
}

// Matches the word against four state kinds. Any other word, including an empty one, gets the
// not-measured explanation with no state argument.
IvuSaid IvuIntentRouter::explanation(std::string_view word) const {
    const std::pair<HonestKind, std::string_view> keys[] = {
        {HonestKind::neverOpened, "qev.ivu.router.explainNeverOpened"},
        {HonestKind::partiallyReviewed, "qev.ivu.router.explainPartial"},
        {HonestKind::completeClean, "qev.ivu.router.explainClean"},
        {HonestKind::completeWithFindings, "qev.ivu.router.explainFindings"},
    };
    for (const auto& [kind, key] : keys)
        if (qevkit::word(kind) == word) return line(key, {{"state", std::string(word)}});
    return line("qev.ivu.router.explainNotMeasured");
}

IvuSaid IvuIntentRouter::state(const RouterProject& project, const std::string& word) const {
    // Uses the English word for a known kind. Without a kind the word is its own English, which
    // gives a single-text IvuSaid.
    const std::string english = project.kind ? englishWord(*project.kind) : word;
    if (english == word) return IvuSaid(word);
    return IvuSaid(word, english, l10n_.activeLocale());
}

IvuSaid IvuIntentRouter::rowLine(const RouterProject& project) const {
    // Unwatched projects and projects without a state word share one line that names only the
    // project.
    if (!project.watched || !project.stateWord) return line("qev.ivu.router.rowUnwatched", {{"name", project.name}});
    const std::map<std::string, IvuSaid> slots{{"state", state(project, *project.stateWord)}};
    const qevkit::L10nArgs named{{"name", project.name}};
    const std::string& word = *project.stateWord;
    // The state word is compared with each canonical word in turn; any word that matches none of
    // them falls through to the clean row.
    if (word == qevkit::word(HonestKind::neverOpened)) return line("qev.ivu.router.rowNeverOpened", named, slots);
    if (word == qevkit::word(HonestKind::partiallyReviewed)) {
        // A partly reviewed project with a known severity uses the "raised" variant that names
        // that severity.
        if (project.maxSeverity)
            return line("qev.ivu.router.rowPartialRaised", {{"name", project.name}, {"severity", *project.maxSeverity}},
                        slots);
        return line("qev.ivu.router.rowPartial", named, slots);
    }
    if (word == qevkit::word(HonestKind::completeWithFindings)) {
        // A missing severity is worded as "UNVERIFIED"; the count argument is added only when the
        // finding count is known.
        qevkit::L10nArgs args{{"name", project.name}, {"severity", project.maxSeverity.value_or("UNVERIFIED")}};
        if (!project.findingCount) return line("qev.ivu.router.rowFindings", args, slots);
        args["count"] = std::to_string(*project.findingCount);
        return line("qev.ivu.router.rowFindingsCounted", args, slots);
    }
    return line("qev.ivu.router.rowClean", named, slots);
}

// Strips trailing periods from every form so the line can sit inside a template slot. A plain form
// that becomes equal to the main texts is dropped.
IvuSaid IvuIntentRouter::bare(const IvuSaid& said) {
    std::string shown = said.shown();
    std::string english = said.english();
    linesStripPeriod(shown);
    linesStripPeriod(english);
    std::optional<IvuSaid::Plain> plain = said.plain();
    if (plain) {
        linesStripPeriod(plain->shown);
        linesStripPeriod(plain->english);
        if (plain->shown == shown && plain->english == english) plain.reset();
    }
    // When shown equals English but a distinct plain form remains, the result is tagged English so
    // the plain form can be carried.
    if (shown == english) {
        IvuSaid out(shown);
        return plain ? IvuSaid(shown, english, AppLocale::en, plain) : out;
    }
    return IvuSaid(shown, english, said.locale(), plain);
}

// Rejects text with any ungrounded numeral, any known model name, or the word "QEV" tested with
// the flag set to true; any one of these makes it unsafe.
bool IvuIntentRouter::plainWordsSafe(std::string_view text, const IvuFactSheet& facts) {
    if (!IvuGroundedNumerals::ungrounded(text, facts).empty()) return false;
    for (std::string_view name : IvuHonestyGate::modelNames())
        if (IvuHonestyGate::containsModelName(text, name, std::nullopt)) return false;
    return !IvuHonestyGate::containsWord(text, "QEV", true);
}

// Sorts by ProjectOrdering's key. A project with no severity ranks -1, and an unrecognised state
// word gives no kind.
std::vector<RouterProject> IvuIntentRouter::ordered(std::vector<RouterProject> projects) {
    return qevkit::ProjectOrdering::sorted(std::move(projects), [](const RouterProject& p) {
        return qevkit::ProjectOrdering::Key{
            .watched = p.watched,
            .hasReviewSetUp = p.hasReviewSetUp,
            .kind = linesKindOfWord(p.stateWord),
            .severity = p.maxSeverity ? qevkit::SeatSeverity::rank(*p.maxSeverity) : -1,
            .newest = p.newest,
            .name = p.name,
            .hasRecords = p.newest.has_value(),
        };
    });
}

// A named project that exists is returned whether or not it is watched or has a finding. An
// unknown or absent name falls back to the watched project whose top finding ranks highest. Strict
// `<` keeps the earlier project in order on ties.
std::optional<RouterProject> IvuIntentRouter::topFindingProject(const std::optional<std::string>& name,
                                                                const IvuFactSheet& facts) {
    if (name)
        if (const RouterProject* p = linesFirstNamed(facts, *name)) return *p;
    std::optional<RouterProject> best;
    for (const RouterProject& p : ordered(facts.projects)) {
        if (!p.watched || !p.topFinding) continue;
        if (!best ||
            qevkit::SeatSeverity::rank(best->topFinding->severity) < qevkit::SeatSeverity::rank(p.topFinding->severity))
            best = p;
    }
    return best;
}

// Counts distinct watched never-opened projects that are not clean. Fewer than two gives no
// headline. The long form adds an offer sentence through sentences().
std::optional<IvuIntentRouter::Headline> IvuIntentRouter::neverOpenedHeadline(const IvuFactSheet& facts,
                                                                              bool isShort) const {
    std::set<std::string> ids;
    int count = 0;
    const std::string clean = qevkit::word(HonestKind::completeClean);
    for (const RouterProject& p : ordered(facts.projects)) {
        // The id set keeps only the first project per id in sorted order, so duplicates are
        // counted once.
        if (!p.watched || !ids.insert(p.id).second) continue;
        if (p.stateWord == clean) continue;
        if (p.kind == HonestKind::neverOpened) ++count;
    }
    if (count < 2) return std::nullopt;
    IvuSaid said = line("qev.ivu.router.neverOpenedCount", {{"count", std::to_string(count)}});
    if (!isShort) said = sentences(said, line("qev.ivu.router.neverOpenedOffer"));
    return Headline{said, count};
}

IvuIntentRouter::Lines IvuIntentRouter::lines(const Intent& intent, const IvuFactSheet& facts, bool isShort) const {
    Lines out;
    // A finding line exists only when the top finding comes from the newest review and has a
    // summary.
    const auto loudest = [&](const RouterProject& p) -> std::optional<IvuSaid> {
        if (p.topFinding && p.topFinding->fromNewestReview && p.topFinding->summary)
            return line("qev.ivu.router.loudestFinding", {{"finding", *p.topFinding->summary}});
        return std::nullopt;
    };
    if (const auto* status = std::get_if<Status>(&intent)) {
        const RouterProject* p = linesFirstNamed(facts, status->project);
        // A status request for an unknown project returns empty Lines.
        if (!p) return out;
        out.body.push_back(rowLine(*p));
        // The loudest finding is added only when the project also reports a maximum severity.
        if (auto finding = loudest(*p); finding && p->maxSeverity) out.body.push_back(*finding);
        return out;
    }
    if (const auto* latest = std::get_if<ReadLatestFinding>(&intent)) {
        std::optional<RouterProject> chosen;
        if (latest->project)
            if (const RouterProject* p = linesFirstNamed(facts, *latest->project)) chosen = *p;
        // Without a usable name, picks the watched project with a severity whose newest record is
        // latest; strict `<` keeps the earlier one in sorted order on ties.
        if (!chosen)
            for (const RouterProject& p : ordered(facts.projects))
                if (p.watched && p.maxSeverity && (!chosen || linesNewest(*chosen) < linesNewest(p))) chosen = p;
        if (!chosen) {
            out.body.push_back(line("qev.ivu.router.noneRaised"));
        } else if (chosen->maxSeverity && chosen->stateWord) {
            out.body.push_back(line("qev.ivu.router.latestLead",
                                    {{"name", chosen->name}, {"severity", *chosen->maxSeverity}},
                                    {{"state", state(*chosen, *chosen->stateWord)}}));
            // Falls back to a generic words-on-findings line when no newest-review summary exists.
            out.body.push_back(loudest(*chosen).value_or(line("qev.ivu.router.wordsOnFindings")));
        } else {
            out.body.push_back(rowLine(*chosen));
        }
        return out;
    }
    // all_of is true for an empty project list, so no unwatched note is added then.
    const bool allWatched = std::ranges::all_of(facts.projects, [](const RouterProject& p) { return p.watched; });
    if (std::holds_alternative<WhatsNew>(intent)) {
        // 86,400 seconds is 24 hours. Projects without records use the minimum time and never
        // count as fresh.
        const RouterTime cutoff = now_() - std::chrono::seconds(86'400);
        std::vector<RouterProject> fresh;
        for (const RouterProject& p : facts.projects)
            if (p.watched && linesNewest(p) >= cutoff) fresh.push_back(p);
        // Newest first; stable_sort keeps fact-sheet order among equal times.
        std::ranges::stable_sort(
            fresh, [](const RouterProject& a, const RouterProject& b) { return linesNewest(a) > linesNewest(b); });
        for (const RouterProject& p : fresh) out.body.push_back(rowLine(p));
        if (fresh.empty()) out.body.push_back(line("qev.ivu.router.nothingNew"));
        if (!allWatched) out.body.push_back(line("qev.ivu.router.unwatchedNotMeasured"));
        if (!fresh.empty()) out.lead = line("qev.ivu.router.newIntro");
        return out;
    }
    // Shared by WhichProjectsNeedMe and by ListNeverOpened when nothing is never-opened.
    const auto needMe = [&]() {
        Lines need;
        std::vector<RouterProject> watched;
        std::set<std::string> ids;
        for (const RouterProject& p : ordered(facts.projects))
            if (p.watched && ids.insert(p.id).second) watched.push_back(p);
        if (watched.empty()) {
            need.body.push_back(line("qev.ivu.router.nothingWatched"));
            return need;
        }
        const std::string clean = qevkit::word(HonestKind::completeClean);
        std::vector<RouterProject> needing;
        for (const RouterProject& p : watched)
            if (p.stateWord != clean) needing.push_back(p);
        if (needing.empty()) {
            need.body.push_back(line("qev.ivu.router.noneWaiting"));
            for (const RouterProject& p : watched) need.body.push_back(rowLine(p));
        } else {
            const std::optional<Headline> headline = neverOpenedHeadline(facts, isShort);
            bool placed = false;
            // With a headline, every never-opened row collapses into the headline at the position
            // of the first. For example, [A never, B partial, C never] gives [headline, B row].
            for (const RouterProject& p : needing) {
                if (headline && p.kind == HonestKind::neverOpened) {
                    if (!placed) need.body.push_back(headline->line);
                    placed = true;
                    continue;
                }
                need.body.push_back(rowLine(p));
            }
            // The intro lead is set only when something needs attention.
            need.lead = line("qev.ivu.router.needsIntro");
        }
        if (!allWatched) need.body.push_back(line("qev.ivu.router.unwatchedNotMeasured"));
        return need;
    };
    if (std::holds_alternative<WhichProjectsNeedMe>(intent)) return needMe();
    if (std::holds_alternative<ListNeverOpened>(intent)) {
        const std::vector<RouterProject> never = ordered(facts.neverOpened());
        if (never.empty()) return needMe();
        std::string names;
        // All names go into one comma-joined "name" argument, e.g. "A, B".
        for (const RouterProject& p : never) names += (names.empty() ? "" : ", ") + p.name;
        out.body.push_back(line("qev.ivu.router.neverOpenedList", {{"name", names}}));
    }
    // Intents not handled above return empty Lines.
    return out;
}

}  // namespace ivukit
