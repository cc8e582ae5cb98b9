/*
 * Filters a model's streamed text sentence by sentence and settles what reaches the user.
 * nextSentence cuts complete sentences off a growing buffer, and IvuAnswerGate::feed hands each
 * one to consider, which applies passesAnswer, keeps sentences up to the length's cap and after
 * that only those carrying an honesty mark not yet seen. finish judges the leftover text as a last
 * sentence and passes the survivors to settle, which labels ungrounded answers, runs the honesty
 * check and falls back to the router's honest rows or the guessing line.
 */
#include "ivukit/brain/local/ivu_answer_gates.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "ivukit/brain/router/ivu_intent_router.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/words/ivu_numerals.h"
#include "ivukit/wording/words/ivu_word_tests.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit::IvuLocalBrain {

namespace {

constexpr std::string_view kGateSeverityMarks[] = {"CRITICAL", "HIGH", "MEDIUM", "MED", "LOW", "UNVERIFIED", "UNKNOWN"};

// A sentence is grounded when it names something from the fact sheet: a project name or state
// word, a crew seat's display name, the company name, or a numeral token that is also in the
// sheet's grounded set.
bool gateGrounded(const std::string& sentence, const IvuFactSheet& facts, const std::set<std::string>& grounded) {
    for (const IvuFactSheet::Project& p : facts.projects) {
        if (!p.name.empty() && IvuHonestyGate::containsWord(sentence, p.name)) return true;
        if (p.stateWord && IvuHonestyGate::containsWord(sentence, *p.stateWord)) return true;
    }
    if (facts.crew) {
        if (const auto* crew = facts.crew->crew())
            for (const auto& seat : crew->seats)
                if (!seat.displayName.empty() && IvuHonestyGate::containsWord(sentence, seat.displayName)) return true;
        if (facts.crew->company && !facts.crew->company->name.empty() &&
            IvuHonestyGate::containsWord(sentence, facts.crew->company->name))
            return true;
    }
    for (const std::string& token : IvuNumerals::tokens(sentence, false))
        if (grounded.contains(token)) return true;
    return false;
}

}  // namespace

// Walks the buffer one UTF-8 code point at a time. An ideographic full stop or a full-width ! or ?
// ends a sentence at once. An ASCII . ! ? ends one only when the next code point is whitespace, so
// "3.5 pts" stays whole and "Done. Next" splits after "Done.".
std::optional<std::string> nextSentence(std::string& buffer) {
    int32_t at = 0;
    const int32_t size = static_cast<int32_t>(buffer.size());
    while (at < size) {
        UChar32 c = 0;
        U8_NEXT(buffer.data(), at, size, c);
        bool ends = c == 0x3002 || c == 0xFF01 || c == 0xFF1F;
        // An ASCII mark that is the last byte so far does not end the sentence yet, because the
        // next chunk might continue it, as in a decimal number; it waits for more text or for
        // finish.
        if (!ends && (c == '.' || c == '!' || c == '?') && at < size) {
            int32_t peek = at;
            UChar32 next = 0;
            U8_NEXT(buffer.data(), peek, size, next);
            ends = u_isUWhiteSpace(next);
        }
        if (!ends) continue;
        std::string sentence(qevkit::UnicodeText::trimmed(std::string_view(buffer).substr(0, at)));
        buffer.erase(0, static_cast<std::size_t>(at));
        if (!sentence.empty()) return sentence;
        // Only whitespace before the mark, as in " .", gives an empty sentence, which is skipped
        // before looking again in what remains.
        return nextSentence(buffer);
    }
    return std::nullopt;
}

std::set<std::string> honestyMarks(std::string_view sentence, const std::vector<std::string>& honestWords) {
    std::set<std::string> marks;
    for (std::string_view word : kGateSeverityMarks)
        if (IvuHonestyGate::containsWord(sentence, word, true)) marks.emplace(word);
    for (const std::string& word : {std::string("not measured"), qevkit::word(HonestKind::neverOpened),
                                    qevkit::word(HonestKind::partiallyReviewed)})
        if (IvuHonestyGate::containsWord(sentence, word)) marks.insert(qevkit::UnicodeText::lowercased(word));
    // Any of the language's own not-measured words maps to the single English mark, so a
    // translated statement and "not measured" count as the same mark in consider.
    for (const std::string& word : honestWords)
        if (IvuHonestyGate::containsWord(sentence, word)) {
            marks.insert("not measured");
            break;
        }
    return marks;
}

std::vector<std::string> honestWords(AppLocale language, const Lexicons& lexicons) {
    if (language == AppLocale::en) return {};
    const auto found = lexicons.find(language);
    return found == lexicons.end() ? std::vector<std::string>{} : found->second.notMeasured;
}

std::vector<std::string> settle(const std::vector<std::string>& survivors, int passed, std::string_view question,
                                const IvuFactSheet& facts, IvuResponseLength length,
                                const std::vector<std::string>& honestWords) {
    // No sentence passed the checks, or none survived, so the answer becomes the guessing line
    // alone.
    if (passed <= 0 || survivors.empty()) return {std::string(guessingLine)};
    const std::set<std::string> grounded = facts.groundedNumerals();
    const bool isGrounded =
        std::ranges::any_of(survivors, [&](const std::string& s) { return gateGrounded(s, facts, grounded); });
    std::vector<std::string> lines;
    if (!isGrounded) lines.emplace_back(generalKnowledgeLabel);
    lines.insert(lines.end(), survivors.begin(), survivors.end());
    const IvuHonestyGate::AnswerVerdict verdict = IvuHonestyGate::checkAnswer(lines, question, facts, honestWords);
    if (verdict.ok()) return lines;
    // A failed verdict replaces the whole answer with the router's honest rows for the concerned
    // items, or with the guessing line when there are none.
    const IvuIntentRouter router(IvuIntentRouter::standardDestinations(qevkit::L10n::shared()), nullptr,
                                 qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    std::vector<std::string> rows = router.honestRows(verdict.concerned, facts, length);
    if (rows.empty()) return {std::string(guessingLine)};
    return rows;
}

IvuAnswerGate::IvuAnswerGate(std::string question, IvuFactSheet facts, IvuPersona persona, IvuResponseLength length,
                             AppLocale language, const Lexicons& lexicons)
    : question_(std::move(question)),
      facts_(std::move(facts)),
      persona_(std::move(persona)),
      length_(length),
      language_(language),
      lexicons_(lexicons),
      honest_(honestWords(language, lexicons)) {}

void IvuAnswerGate::feed(std::string_view chunk) {
    buffer_.append(chunk);
    while (std::optional<std::string> sentence = nextSentence(buffer_)) consider(*sentence);
}

void IvuAnswerGate::consider(const std::string& sentence) {
    if (!passesAnswer(sentence, language_, facts_, persona_, lexicons_)) return;
    ++passed_;
    const std::set<std::string> marks = honestyMarks(sentence, honest_);
    // Below the cap every passing sentence is kept and its marks recorded. Example with a cap of
    // 2: A and B are kept; C, with no mark, is dropped; D, carrying LOW when no earlier sentence
    // did, is kept.
    if (capped_ < IvuResponseLengths::sentenceCap(length_)) {
        seen_.insert(marks.begin(), marks.end());
        ++capped_;
        survivors_.push_back(sentence);
        return;
    }
    bool fresh = false;
    // insert runs before the || so every mark of the sentence is recorded, even after an earlier
    // one has already proved fresh.
    for (const std::string& mark : marks) fresh = seen_.insert(mark).second || fresh;
    if (fresh) survivors_.push_back(sentence);
}

std::vector<std::string> IvuAnswerGate::finish() {
    const std::string rest(qevkit::UnicodeText::trimmed(buffer_));
    buffer_.clear();
    if (!rest.empty()) consider(rest);
    // passed_ also counts sentences the cap dropped, so settle tells a capped answer apart from
    // one where nothing passed.
    return settle(survivors_, passed_, question_, facts_, length_, honest_);
}

// Same split and same passesAnswer check as the gate, with no cap and no settling; the trailing
// text is counted too.
int droppedSentences(std::string_view raw, AppLocale language, const IvuFactSheet& facts, const IvuPersona& persona,
                     const Lexicons& lexicons) {
    std::string buffer(raw);
    int dropped = 0;
    while (std::optional<std::string> sentence = nextSentence(buffer))
        if (!passesAnswer(*sentence, language, facts, persona, lexicons)) ++dropped;
    const std::string rest(qevkit::UnicodeText::trimmed(buffer));
    if (!rest.empty() && !passesAnswer(rest, language, facts, persona, lexicons)) ++dropped;
    return dropped;
}

}  // namespace ivukit::IvuLocalBrain
