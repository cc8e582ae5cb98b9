/*
 * Builds the Markdown briefs from the tool's journey records. `markdown` lays out one project's
 * resume in this order: a header, an optional note, open threads, facts, the days newest first, up
 * to fifteen commits, up to ten recent inputs and the hand-authored next prompt.
 * `crossProjectMarkdown` lays out every journey entry it is given, newest first. Both fill a
 * vector of lines through the shared helpers and join it with line feeds, so each empty string
 * pushed becomes a blank line. Both end with a rule and the same footer.
 */
#include "qevkit/history/brief/kestrune_journey_brief.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history::KestruneJourneyBrief {

namespace {

using Lines = std::vector<std::string>;

// The final return is reached only by a value outside the four named cases.
std::string briefLabel(JourneyProvenance p) {
    switch (p) {
        case JourneyProvenance::aiDistilled: return "provenance: AI-distilled";
        case JourneyProvenance::fallbackIndex:
            return "provenance: MECHANICAL INDEX (model unavailable — not a distillation)";
        case JourneyProvenance::mechanicalIndex: return "provenance: mechanical index (no model wrote this)";
        case JourneyProvenance::unknown: return "provenance: unrecorded (unverified)";
    }
    return {};
}

// An empty project stands for all projects and shows the localized name.
std::string projectOrAll(const std::string& project) {
    return project.empty() ? L10n::shared().t("vl.services.allProjects") : project;
}

// The day's heading, its provenance and counts line, and the provenance's
// detail unless a model wrote it.
void dayHead(Lines& L, const std::string& hashes, const KestruneJourneyEntry& e) {
    // `hashes` is the heading level: "###" under a resume's "Day by day" and "##" in the
    // cross-project brief.
    const JourneyProvenance p = Provenance::ofModel(e.model);
    L.push_back(hashes + " " + e.day + " — " + projectOrAll(e.project));
    L.push_back("_" + briefLabel(p) + " · " + e.countsLine() + "_");
    if (p != JourneyProvenance::aiDistilled) {
        L.push_back("");
        L.push_back("> " + Provenance::detail(p));
    }
}

// Empty text adds nothing, not even the blank line; an empty heading leaves just the blank line
// and the text.
void section(Lines& L, const std::string& heading, const std::string& text) {
    if (text.empty()) return;
    L.push_back("");
    if (!heading.empty()) L.push_back(heading);
    L.push_back(text);
}

// The text before its first line feed, horizontal blanks trimmed.
std::string firstLine(const std::string& text) {
    // With no line feed, find gives npos and substr keeps the whole text.
    return std::string(UnicodeText::trimmedBlanks(std::string_view(text).substr(0, text.find('\n'))));
}

// Counts and cuts by user characters, not bytes, so no character is split. For example, 300
// characters with limit 240 give the first 240 plus the ellipsis.
std::string cut(const std::string& text, std::size_t limit) {
    if (UserCharacters::count(text) <= limit) return text;
    return UserCharacters::prefix(text, limit) + "…";
}

std::string footer(const std::string& version) {
    return "Vantorel " + version + " · read-only over the kestrune CLI · nothing here was written by Vantorel.";
}

// No trailing line feed: the lines "a", "" and "b" give "a\n\nb".
std::string joined(const Lines& L) {
    std::string out;
    for (std::size_t i = 0; i < L.size(); ++i) {
        if (i) out += '\n';
        out += L[i];
    }
    return out;
}

// An empty list leaves no heading. Otherwise each item reads "- [day] line", and a blank line
// closes the list.
void dayLines(Lines& L, const std::string& heading, const std::vector<KestruneDayLine>& items) {
    if (items.empty()) return;
    L.push_back(heading);
    for (const auto& item : items) L.push_back("- [" + item.day + "] " + item.line);
    L.push_back("");
}

}  // namespace

std::string markdown(const KestruneResume& r, const std::string& version) {
    Lines L;
    L.push_back("# Resume — " + r.project);
    L.push_back("");
    L.push_back("_Window: last " + std::to_string(r.days) + " day(s) · generated " + r.generatedAt +
                " · read-only from the local encrypted archive._");
    // Names appear only when more than one was resolved, joined as "a, b".
    if (r.resolved.size() > 1) {
        std::string names;
        for (std::size_t i = 0; i < r.resolved.size(); ++i) names += (i ? ", " : "") + r.resolved[i];
        L.push_back("_Resolved project names: " + names + "._");
    }
    L.push_back("");
    // A note that is present but empty adds nothing.
    if (r.note && !r.note->empty()) {
        L.push_back("> " + *r.note);
        L.push_back("");
    }
    dayLines(L, "## Open threads", r.openThreads);
    dayLines(L, "## Hard-won facts", r.facts);
    if (!r.journeyDays.empty()) {
        L.push_back("## Day by day");
        for (const auto& e : KestruneJourneyEntry::sortedNewestFirst(r.journeyDays)) {
            dayHead(L, "###", e);
            section(L, "", e.narrative);
            section(L, "**Decisions**", e.decisions);
            L.push_back("");
        }
    }
    if (!r.recentCommits.empty()) {
        L.push_back("## Recent commits");
        // At most fifteen commits, each shown with the first ten characters of its time stamp and
        // the first line of its body.
        for (std::size_t i = 0; i < r.recentCommits.size() && i < 15; ++i)
            L.push_back("- [" + UserCharacters::prefix(r.recentCommits[i].ts, 10) + "] " +
                        firstLine(r.recentCommits[i].body));
        L.push_back("");
    }
    if (!r.recentInputs.empty()) {
        L.push_back("## What the operator asked for most recently");
        // At most ten inputs, each with its stamp cut to sixteen characters and its first body
        // line cut to 240.
        for (std::size_t i = 0; i < r.recentInputs.size() && i < 10; ++i) {
            const auto& in = r.recentInputs[i];
            L.push_back("- [" + UserCharacters::prefix(in.ts, 16) + "] (" + in.harness + ") " +
                        cut(firstLine(in.body), 240));
        }
        L.push_back("");
    }
    if (r.nextPrompt) {
        L.push_back("## Hand-authored next prompt");
        std::string line = "- `" + r.nextPrompt->path + "`";
        if (r.nextPrompt->mtime) line += " · updated " + UserCharacters::prefix(*r.nextPrompt->mtime, 10);
        L.push_back(line);
        if (r.nextPrompt->excerpt && !r.nextPrompt->excerpt->empty()) {
            L.push_back("```");
            L.push_back(cut(*r.nextPrompt->excerpt, 1200));
            L.push_back("```");
        }
        L.push_back("");
    }
    L.push_back("---");
    L.push_back(footer(version));
    return joined(L);
}

std::string crossProjectMarkdown(const std::vector<KestruneJourneyEntry>& entries, const std::string& version) {
    Lines L;
    L.push_back("# Journey — all projects on this computer");
    L.push_back("");
    // The count is of all entries passed in.
    L.push_back("_" + std::to_string(entries.size()) +
                " distilled day(s), newest first · read-only from the local encrypted archive._");
    L.push_back("");
    for (const auto& e : KestruneJourneyEntry::sortedNewestFirst(entries)) {
        dayHead(L, "##", e);
        section(L, "", e.narrative);
        section(L, "**Open threads**", e.openThreads);
        section(L, "**Hard-won facts**", e.facts);
        L.push_back("");
    }
    L.push_back("---");
    L.push_back(footer(version));
    return joined(L);
}

}  // namespace qevkit::history::KestruneJourneyBrief
