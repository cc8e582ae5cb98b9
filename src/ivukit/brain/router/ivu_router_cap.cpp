/*
 * Trims a list of answer sentences to the sentence cap for a response length. When the cut
 * sentences held something the kept ones do not, it wraps the last kept sentence in a catalogue
 * line that mentions it. That something is a "not measured" note, or a severity ranked above every
 * kept one. It also joins two sentences into one, keeping the shown, English and plain forms of
 * the result in step.
 */
#include <algorithm>

#include "ivukit/brain/router/ivu_intent_router.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/seat_severity.h"

namespace ivukit {

namespace {

// The severity words that count in a line, highest first.
constexpr std::string_view kCapSeverityWords[] = {"CRITICAL", "HIGH", "MEDIUM", "MED", "LOW"};

// Scans the words in array order on the English form and returns the first one contained, so the
// result does not depend on the display language.
std::optional<std::string_view> capSeverityOf(const IvuSaid& said) {
    for (std::string_view word : kCapSeverityWords)
        if (IvuIntentRouter::containsWord(said.english(), word)) return word;
    return std::nullopt;
}

// Lowercases the English form first, so "Not Measured" and "NOT MEASURED" both count.
bool capSaysNotMeasured(const IvuSaid& said) {
    return qevkit::UnicodeText::lowercased(said.english()).find("not measured") != std::string::npos;
}

std::string capJoin(const std::string& first, const std::string& second) {
    // Joins with no space after an ideographic full stop (U+3002) and with one space otherwise,
    // e.g. "Done." and "Next" give "Done. Next".
    return first.ends_with("\u3002") ? first + second : first + " " + second;
}

}  // namespace

std::vector<IvuSaid> IvuIntentRouter::cap(std::vector<IvuSaid> lines, IvuResponseLength length) const {
    const std::size_t limit = static_cast<std::size_t>(IvuResponseLengths::sentenceCap(length));
    // At or under the cap the lines come back untouched, so no wrapping line is ever added.
    if (lines.size() <= limit) return lines;
    std::vector<IvuSaid> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(limit));
    const std::vector<IvuSaid> cut(lines.begin() + static_cast<std::ptrdiff_t>(limit), lines.end());
    // True only when the note appears among the cut lines and in none of the kept ones; a note
    // that survives the cut needs no mention.
    const bool hidesUnmeasured =
        std::ranges::any_of(cut, capSaysNotMeasured) && std::ranges::none_of(kept, capSaysNotMeasured);
    // A rank of -1 stands for no severity word in the kept lines, so any cut severity ranks above
    // it.
    int keptRank = -1;
    for (const IvuSaid& said : kept)
        if (auto word = capSeverityOf(said)) keptRank = std::max(keptRank, qevkit::SeatSeverity::rank(*word));
    std::optional<std::string_view> cutWord;
    for (const IvuSaid& said : cut) {
        const auto word = capSeverityOf(said);
        // Keeps the highest-ranked severity among the cut lines; a strict comparison keeps the
        // first of equal ranks.
        if (word && (!cutWord || qevkit::SeatSeverity::rank(*word) > qevkit::SeatSeverity::rank(*cutWord)))
            cutWord = word;
    }
    // A cut severity at or below the best kept one adds nothing. For example, kept HIGH with cut
    // MEDIUM clears it, while cut CRITICAL stays.
    if (cutWord && qevkit::SeatSeverity::rank(*cutWord) <= keptRank) cutWord.reset();
    if (!hidesUnmeasured && !cutWord) return kept;
    // The last kept line loses its trailing period and becomes the "line" slot of the wrapping
    // template, so the result still has exactly `limit` lines.
    const IvuSaid last = bare(kept.back());
    kept.pop_back();
    const std::map<std::string, IvuSaid> slot{{"line", last}};
    // Picks one of three keys by which hidden facts are present; the severity argument is passed
    // only when a cut word survived.
    if (hidesUnmeasured && cutWord)
        kept.push_back(
            line("qev.ivu.router.othersNotMeasuredAndSeverity", {{"severity", std::string(*cutWord)}}, slot));
    else if (hidesUnmeasured)
        kept.push_back(line("qev.ivu.router.othersNotMeasured", {}, slot));
    else
        kept.push_back(line("qev.ivu.router.othersSeverity", {{"severity", std::string(*cutWord)}}, slot));
    return kept;
}

// Builds each of the joined shown and English texts with capJoin. A plain form is carried only
// when one part has its own plain form and the join of plain forms differs from the main texts.
IvuSaid IvuIntentRouter::sentences(const IvuSaid& first, const IvuSaid& second) {
    const std::string shown = capJoin(first.shown(), second.shown());
    const std::string english = capJoin(first.english(), second.english());
    AppLocale locale = AppLocale::en;
    // The locale stays English when the joined texts match. Otherwise it is taken from the first
    // part if that part is translated, else from the second part.
    if (shown != english) locale = first.shown() != first.english() ? first.locale() : second.locale();
    std::optional<IvuSaid::Plain> plain;
    if (first.plain() || second.plain()) {
        // A part without a plain form contributes its own shown and English texts, so both sides
        // of the plain join line up.
        const IvuSaid::Plain a = first.plain().value_or(IvuSaid::Plain{first.shown(), first.english()});
        const IvuSaid::Plain b = second.plain().value_or(IvuSaid::Plain{second.shown(), second.english()});
        IvuSaid::Plain joined{capJoin(a.shown, b.shown), capJoin(a.english, b.english)};
        if (joined.shown != shown || joined.english != english) plain = std::move(joined);
    }
    // With no translation and no distinct plain form the result is a single-text IvuSaid.
    if (shown == english && !plain) return IvuSaid(shown);
    return IvuSaid(shown, english, locale, plain);
}

}  // namespace ivukit
