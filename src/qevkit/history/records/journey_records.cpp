/*
 * Classifies how each distilled journey day was produced, and supplies the rank, words and warning
 * shown for that provenance. It also holds helpers on the session-history records: a counts line,
 * newest-first ordering, ids derived from content for lines that arrive without one, and emptiness
 * and weakest-provenance checks on a project's resume brief. Provenance is not stored on an entry;
 * it is recomputed from the entry's model text through ofModel, and rank orders the results so
 * weakestProvenance can pick the least ranked day. rawValue and fromRawValue convert both ways
 * between the four cases and a fixed text form.
 */
#include "qevkit/history/records/journey_records.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/history/records/stable_id.h"

namespace qevkit::history {

JourneyProvenance Provenance::ofModel(std::string_view model) {
    const std::string m = UnicodeText::lowercased(UnicodeText::trimmed(model));
    if (m.empty()) return JourneyProvenance::unknown;
    // The fallback test runs first, so a model text holding both words, such as "fallback-index",
    // is fallbackIndex, not mechanicalIndex.
    if (m.find("fallback") != std::string::npos) return JourneyProvenance::fallbackIndex;
    // Example: " Deterministic-v2 " trims and lower-cases to "deterministic-v2" and lands here, as
    // does any text with "index" anywhere in it, even mid-word.
    if (m.starts_with("deterministic") || m.find("index") != std::string::npos)
        return JourneyProvenance::mechanicalIndex;
    return JourneyProvenance::aiDistilled;
}

std::string_view Provenance::rawValue(JourneyProvenance p) {
    switch (p) {
        case JourneyProvenance::aiDistilled: return "aiDistilled";
        case JourneyProvenance::fallbackIndex: return "fallbackIndex";
        case JourneyProvenance::mechanicalIndex: return "mechanicalIndex";
        case JourneyProvenance::unknown: return "unknown";
    }
    // Reached only for a value outside the four enumerators, which an enum class can hold; it maps
    // to the same text as unknown.
    return "unknown";
}

std::optional<JourneyProvenance> Provenance::fromRawValue(std::string_view raw) {
    // Searches the four cases through rawValue, so the two directions stay in step; the match is
    // exact and case-sensitive, so "Unknown" gives nullopt.
    for (auto p : {JourneyProvenance::aiDistilled, JourneyProvenance::fallbackIndex, JourneyProvenance::mechanicalIndex,
                   JourneyProvenance::unknown})
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

// weakestProvenance compares these numbers; a lower number is the weaker provenance.
int Provenance::rank(JourneyProvenance p) {
    switch (p) {
        case JourneyProvenance::unknown: return 0;
        case JourneyProvenance::fallbackIndex: return 1;
        case JourneyProvenance::mechanicalIndex: return 2;
        case JourneyProvenance::aiDistilled: return 3;
    }
    return 0;
}

std::string Provenance::label(JourneyProvenance p) {
    const L10n& l10n = L10n::shared();
    switch (p) {
        case JourneyProvenance::aiDistilled: return "AI-distilled";
        case JourneyProvenance::fallbackIndex: return l10n.t("vl.services.mechanicalIndexModelUnavailable");
        case JourneyProvenance::mechanicalIndex: return l10n.t("vl.services.mechanicalIndex");
        case JourneyProvenance::unknown: return l10n.t("vl.services.provenanceUnrecorded");
    }
    return {};
}

std::string Provenance::detail(JourneyProvenance p) {
    const L10n& l10n = L10n::shared();
    switch (p) {
        case JourneyProvenance::aiDistilled: return l10n.t("vl.services.aModelReadThisDay");
        case JourneyProvenance::fallbackIndex: return l10n.t("vl.services.theDistillerCouldNotReach");
        case JourneyProvenance::mechanicalIndex: return l10n.t("vl.services.assembledDeterministicallyFromTheDay");
        case JourneyProvenance::unknown: return l10n.t("vl.services.thisEntryDoesNotRecord");
    }
    return {};
}

bool Provenance::needsWarning(JourneyProvenance p) {
    // Exactly the two lowest ranks, 0 and 1.
    return p == JourneyProvenance::fallbackIndex || p == JourneyProvenance::unknown;
}

bool KestruneJourneyEntry::hasBody() const {
    // Counts and model text are not body, so an entry holding only counts has no body.
    return !narrative.empty() || !decisions.empty() || !openThreads.empty() || !facts.empty();
}

std::string KestruneJourneyEntry::countsLine() const {
    std::string line;
    // Skips zero and negative counts and adds "s" for any count other than one; inputs 2,
    // exchanges 0, commits 1 give "2 inputs · 1 commit". The nouns are English literals; only the
    // empty result is localised.
    auto part = [&](std::int64_t count, const char* word) {
        if (count <= 0) return;
        if (!line.empty()) line += " · ";
        line += std::to_string(count) + " " + word + (count == 1 ? "" : "s");
    };
    part(inputCount, "input");
    part(exchangeCount, "exchange");
    part(commitCount, "commit");
    return line.empty() ? L10n::shared().t("vl.services.noRowsCounted") : line;
}

// Takes the vector by value and returns it sorted, so a caller passing an lvalue keeps its own
// order.
std::vector<KestruneJourneyEntry> KestruneJourneyEntry::sortedNewestFirst(std::vector<KestruneJourneyEntry> entries) {
    // UTF-8 byte order is code point order.
    std::stable_sort(entries.begin(), entries.end(), [](const KestruneJourneyEntry& a, const KestruneJourneyEntry& b) {
        // day and createdAt compare as raw strings, so newest-first holds only where they are
        // written in a form that sorts as text, such as zero-padded year-month-day.
        if (a.day != b.day) return a.day > b.day;
        if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
        // Equal day and time fall back to the larger id first; only entries equal on all three
        // keys keep their input order.
        return a.id > b.id;
    });
    return entries;
}

// Recomputed from the fields on each call, so lines with equal fields share an id and editing any
// field changes it.
std::string KestruneDayLine::id() const { return KestruneStableID::make({day, line}); }
std::string KestruneTimedLine::id() const { return KestruneStableID::make({ts, body}); }
std::string KestruneResumeInput::id() const { return KestruneStableID::make({ts, harness, body}); }

bool KestruneResume::isEmpty() const {
    return journeyDays.empty() && facts.empty() && openThreads.empty() && recentCommits.empty() &&
           recentInputs.empty() && !nextPrompt;
}

JourneyProvenance KestruneResume::weakestProvenance() const {
    if (journeyDays.empty()) return JourneyProvenance::unknown;
    JourneyProvenance weakest = Provenance::ofModel(journeyDays.front().model);
    for (const auto& day : journeyDays) {
        const JourneyProvenance p = Provenance::ofModel(day.model);
        // Strict less-than keeps the earlier day on a tie. Example: models "x", "" and
        // "deterministic" rank 3, 0 and 2, giving unknown.
        if (Provenance::rank(p) < Provenance::rank(weakest)) weakest = p;
    }
    return weakest;
}

}  // namespace qevkit::history
