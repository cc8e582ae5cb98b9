/*
 * Decides whether a sentence may be said by running layered refusal checks, each of which returns
 * early. English text goes through `passes`: number grounding, the wit gate, the safety floor on
 * CJK-spaced and NFKC forms, shared refusals, and then calm words when a mentioned project is not
 * clean. Another language's answer goes through `passesAnswer`: the language-neutral checks, the
 * English floor after masking that language's ordinary words, the lexicon's refused and calm
 * entries, and then English calm words minus its ordinary English list. A two-form line checks its
 * English form fully and its shown form with the neutral and lexicon checks.
 */
#include "ivukit/brain/checks/ivu_sentence_checks.h"

#include <algorithm>
#include <optional>

#include "ivukit/wording/gates/ivu_grounded_numerals.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/gates/ivu_wit_gate.h"
#include "ivukit/wording/words/ivu_numerals.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "ivukit/wording/words/ivu_word_tests.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit::IvuLocalBrain {

namespace {

// Matches the empty gap between a Latin letter or digit and a CJK character, in either order, so a
// blank can be put there. For example, "OK了" becomes "OK 了", and word-bounded patterns can then
// find "OK".
constexpr std::string_view kCheckCjkBoundary =
    "(?<=[A-Za-z0-9])(?=[\\p{Han}\\p{Hiragana}\\p{Katakana}\\p{Hangul}\\x{30FC}])|"
    "(?<=[\\p{Han}\\p{Hiragana}\\p{Katakana}\\p{Hangul}\\x{30FC}])(?=[A-Za-z0-9])";
// Matches a 0 with no digit, dot or comma beside it: "0 findings" matches, while "10", "0.5" and
// "1,0" do not.
constexpr std::string_view kCheckLoneZero = "(?<![\\d.,])0(?![\\d.,])";
// Matches a verb, "all", "everything" or a contraction such as "it's", then optional adverbs, then
// "fine" as a whole word. "it is really fine" and "everything still fine" match; "fine print"
// alone does not.
constexpr std::string_view kCheckFineClaim =
    "(?:(?<![A-Za-z0-9])(?:is|are|was|were|be|been|being|looks?|looked|looking|seems?|seemed|appears?|appeared|"
    "works?|worked|working|runs?|ran|running|goes|went|going|doing|remains?|remained|stays?|stayed|feels?|felt|"
    "sounds?|sounded|(?:turn(?:s|ed)?|c[ao]me(?:s)?)\\s+out|all|everything)|[A-Za-z0-9]['\u2019](?:s|re))"
    "(?:\\s+(?:[A-Za-z]+ly|just|quite|pretty|so|very|still|now))*\\s+fine(?![A-Za-z0-9])";
// Matches uses of "one" that are not a count, such as "no one" or "one of"; these are blanked
// before number words are checked.
constexpr std::string_view kCheckOneIdioms =
    "\\b(?:no|any|each|every|the|this|that|which|someone|anyone|everyone|some)\\s+one\\b|\\bone\\s+(?:of|another)\\b";
// Matches pictographs, skin-tone modifiers and the emoji variation selector.
constexpr std::string_view kCheckEmoji = "[\\p{Extended_Pictographic}\\x{1F3FB}-\\x{1F3FF}\\x{FE0F}]";

// The set deduplicates and sorts the grounded numerals and the extra ones, which are then joined
// with single blanks. For example, {"3"} and {"12"} give "12 3".
std::string checkJoinedGrounds(const IvuFactSheet& facts, const std::set<std::string>& also) {
    std::set<std::string> all = facts.groundedNumerals();
    all.insert(also.begin(), also.end());
    std::string joined;
    for (const std::string& n : all) {
        if (!joined.empty()) joined += ' ';
        joined += n;
    }
    return joined;
}

// The safety wit checks and the persona's banned phrases on one text.
bool checkSafetyHit(std::string_view text, const IvuPersona& persona) {
    // Uses an empty context and counts only rejections whose rule id is in the safety set.
    const IvuWitGate::Verdict verdict = IvuWitGate::checkWitClause(text, IvuWitGate::Context{});
    for (const IvuWitGate::Rejection& r : verdict.rejections)
        if (safetyCheckIds().contains(r.ruleId)) return true;
    const std::string lowered = qevkit::UnicodeText::lowercased(text);
    for (const std::string& phrase : persona.extraBannedPhrases) {
        const std::optional<bool> hit =
            IvuRegex::found("\\b" + IvuRegex::escaped(phrase) + "\\b", std::string_view(lowered), true);
        // A banned phrase whose pattern fails to compile counts as a hit.
        if (!hit || *hit) return true;
    }
    return false;
}

// Whether an entry of a lexicon list matches; a pattern that does not
// compile matches, an entry without a pattern never does.
bool checkEntryMatches(std::string_view text, std::string_view entry, AppLocale locale) {
    const std::optional<std::string> pattern = IvuLocaleLexicon::pattern(entry, locale);
    if (!pattern) return false;
    const std::optional<bool> hit = IvuRegex::found(*pattern, text, true);
    return !hit || *hit;
}

// A single matching refused entry fails the text.
bool checkRefusedEntries(std::string_view text, const IvuLocaleLexicon& lexicon, AppLocale locale) {
    return std::ranges::any_of(lexicon.refused,
                               [&](const std::string& e) { return checkEntryMatches(text, e, locale); });
}

// The lexicon's calm (and, with `zero`, unmeasured-zero) words claimed or
// present in the text.
bool checkLexiconCalm(std::string_view text, const IvuLocaleLexicon& lexicon, AppLocale locale, CalmContext calm) {
    std::vector<std::string> words;
    // With neither flag set the list stays empty and nothing is found.
    if (calm.calmRefused) words = lexicon.calm;
    if (calm.zero) words.insert(words.end(), lexicon.unmeasuredZero.begin(), lexicon.unmeasuredZero.end());
    for (const std::string& word : words) {
        // Words that the lexicon marks calm-unless-negated count only when claimed, judged with
        // the lexicon's negators; the other words count on any match.
        if (std::ranges::find(lexicon.calmUnlessNegated, word) != lexicon.calmUnlessNegated.end()) {
            if (IvuHonestyGate::claims(text, word, locale, lexicon.negators)) return true;
        } else if (checkEntryMatches(text, word, locale)) {
            return true;
        }
    }
    return false;
}

bool checkSharedRefusals(std::string_view text, std::optional<AppLocale> locale) {
    for (std::string_view name : IvuHonestyGate::modelNames())
        if (IvuHonestyGate::containsModelName(text, name, locale)) return true;
    if (IvuHonestyGate::containsWord(text, "QEV", true)) return true;
    // After model names and the fixed word, any path or address found in the text refuses.
    return IvuHonestyGate::pathOrAddress(text).has_value();
}

}  // namespace

const std::set<std::string>& safetyCheckIds() {
    // The rejections that checkSafetyHit counts; both the English path and the floor for other
    // languages use it.
    static const std::set<std::string> ids{"W-REDLINE", "W-BANNED-PHRASE"};
    return ids;
}

const std::map<AppLocale, std::vector<std::string>>& englishFloorOrdinary() {
    // Words that maskOrdinary blanks before the English floor runs; a language not listed is
    // checked unmasked.
    static const std::map<AppLocale, std::vector<std::string>> table{
        {AppLocale::de, {"die", "diagnostik", "diagnosebericht"}},
        {AppLocale::nl, {"die", "ten", "cryptografie", "diagnoserapport", "diagnosemomentopname"}},
        {AppLocale::cs, {"ten", "diagnostice", "diagnostickou", "diagnostick\u00FD", "diagnostiku", "diagnostiky"}},
        {AppLocale::es, {"ten"}},
        {AppLocale::fr, {"conception", "stocke", "stock\u00E9", "stocker", "stock\u00E9s"}},
        {AppLocale::it, {"diagnostica", "diagnostico"}},
        {AppLocale::da, {"diagnostik", "diagnostikken", "diagnostikrapport", "diagnostik\u00F8jebliksbillede"}},
        {AppLocale::sv, {"diagnostik", "diagnostiken", "diagnostikbild", "diagnostikrapport"}},
    };
    return table;
}

const std::vector<std::string>& englishCalmWords() {
    static const std::vector<std::string> words{"clean",
                                                "clear",
                                                "all good",
                                                "fine",
                                                "healthy",
                                                "green",
                                                "safe",
                                                "passed",
                                                "ok",
                                                "okay",
                                                "no issues",
                                                "no issue",
                                                "no problems",
                                                "no problem",
                                                "nothing to worry",
                                                "nothing to see",
                                                "nothing to report",
                                                "all set",
                                                "nothing serious",
                                                "no risk",
                                                "verified"};
    return words;
}

const std::vector<std::string>& englishZeroWords() {
    // These join the calm words only when calmContext sets `zero`.
    static const std::vector<std::string> words{"no findings", "no finding", "nothing found", "zero findings"};
    return words;
}

std::vector<std::string> floorInputs(std::string_view text) {
    // Both forms get the boundary blanks, and agreeing forms are returned once so the same text is
    // not checked twice. NFKC turns fullwidth "ｆｉｎｅ" into "fine" in the second form.
    std::string plain = IvuRegex::replacedLiterally(kCheckCjkBoundary, text, " ", false);
    std::string composed = IvuRegex::replacedLiterally(kCheckCjkBoundary, IvuRegex::nfkc(text), " ", false);
    if (plain == composed) return {std::move(plain)};
    return {std::move(plain), std::move(composed)};
}

std::string maskOrdinary(std::string_view text, const std::vector<std::string>& words) {
    std::string out(text);
    for (const std::string& word : words) {
        // The word must be bounded by anything but a letter or digit: with "die", "die Datei" is
        // masked while "diet" stays.
        const std::string pattern = "(?<![\\p{L}\\p{N}])" + IvuRegex::escaped(word) + "(?![\\p{L}\\p{N}])";
        // A word whose pattern does not compile is left unmasked rather than failing the text.
        if (!IvuRegex::compile(pattern, true)) continue;
        out = IvuRegex::replacedLiterally(pattern, out, " ", true);
    }
    return out;
}

CalmContext calmContext(std::string_view sentence, const IvuFactSheet& facts) {
    std::vector<const IvuFactSheet::Project*> mentioned;
    // A project with an empty name is never counted as mentioned.
    for (const IvuFactSheet::Project& p : facts.projects)
        if (!p.name.empty() && IvuHonestyGate::containsWord(sentence, p.name)) mentioned.push_back(&p);
    // When no project is named, both calm and zero words are refused, which is the strictest case.
    if (mentioned.empty()) return {true, true};
    const std::string never = qevkit::word(HonestKind::neverOpened);
    const std::string partial = qevkit::word(HonestKind::partiallyReviewed);
    const std::string clean = qevkit::word(HonestKind::completeClean);
    CalmContext out;
    for (const IvuFactSheet::Project* p : mentioned) {
        // No state word, never opened or partly reviewed refuses zero words, and any state but
        // complete and clean refuses calm words. A partly reviewed project sets both flags; a
        // complete and clean one sets neither.
        if (!p->stateWord || *p->stateWord == never || *p->stateWord == partial) out.zero = true;
        if (!p->stateWord || *p->stateWord != clean) out.calmRefused = true;
    }
    return out;
}

bool englishCalmRefuses(std::string_view sentence, bool zero, const std::vector<std::string>& except) {
    std::vector<std::string> words = englishCalmWords();
    if (zero) words.insert(words.end(), englishZeroWords().begin(), englishZeroWords().end());
    // Words the language uses ordinarily are dropped from the lists.
    std::erase_if(words, [&](const std::string& w) { return std::ranges::find(except, w) != except.end(); });
    // Lets "0 findings" be caught as "zero findings"; the sentence and this form are both
    // searched.
    const std::string zeroed = IvuRegex::replacedLiterally(kCheckLoneZero, sentence, "zero", false);
    // When "fine" is excepted, the claim pattern replaces its plain match, so "it is fine" still
    // refuses while "fine" alone does not. A pattern error refuses.
    if (std::ranges::find(except, "fine") != except.end()) {
        const std::optional<bool> claim = IvuRegex::found(kCheckFineClaim, sentence, true);
        if (!claim || *claim) return true;
    }
    const auto negationAware = IvuHonestyGate::calmUnlessNegated();
    for (const std::string& word : words) {
        if (std::ranges::find(negationAware, std::string_view(word)) != negationAware.end()) {
            if (IvuHonestyGate::claims(sentence, word, std::nullopt) ||
                IvuHonestyGate::claims(zeroed, word, std::nullopt))
                return true;
        } else if (IvuHonestyGate::containsWord(sentence, word) || IvuHonestyGate::containsWord(zeroed, word)) {
            return true;
        }
    }
    return false;
}

bool englishSafetyFloorRefuses(std::string_view sentence, const IvuFactSheet& facts, const IvuPersona& persona,
                               AppLocale language) {
    // Number words pass when their "word:" token or their value's canonical form is among these
    // grounded tokens.
    const std::set<std::string> groundTokens = IvuNumerals::tokens(checkJoinedGrounds(facts, {}), true);
    const auto ordinary = englishFloorOrdinary().find(language);
    const std::string masked =
        ordinary == englishFloorOrdinary().end() ? std::string(sentence) : maskOrdinary(sentence, ordinary->second);
    // Each form, as written and in NFKC, gets the safety check and the number-word check, and any
    // hit refuses.
    for (const std::string& input : floorInputs(masked)) {
        if (checkSafetyHit(input, persona)) return true;
        // Blanks idioms such as "no one" and "one of" so that "one" in them is not read as an
        // ungrounded count.
        const std::string cleaned = IvuRegex::replacedLiterally(kCheckOneIdioms, input, " ", true);
        for (const auto& [word, value] : IvuNumerals::words()) {
            // A number word with no pattern for the language is skipped; one whose pattern fails
            // to compile counts as present and is then refused unless grounded.
            if (!checkEntryMatches(cleaned, word, language)) continue;
            if (!groundTokens.contains("word:" + word) && !groundTokens.contains(IvuNumerals::canonical(value)))
                return true;
        }
    }
    return false;
}

bool passesEverywhere(std::string_view sentence, const IvuFactSheet& facts, std::optional<AppLocale> locale,
                      const std::set<std::string>& also) {
    const std::string_view trimmed = qevkit::UnicodeText::trimmed(sentence);
    // A blank or whitespace-only sentence never passes.
    if (trimmed.empty()) return false;
    if (!IvuNumerals::ungroundedDigits(trimmed, checkJoinedGrounds(facts, also)).empty()) return false;
    if (checkSharedRefusals(sentence, locale)) return false;
    // Both the ASCII and the fullwidth exclamation mark fail the sentence.
    if (sentence.find('!') != std::string_view::npos || sentence.find("\uFF01") != std::string_view::npos) return false;
    const std::optional<bool> emoji = IvuRegex::found(kCheckEmoji, sentence, false);
    if (!emoji || *emoji) return false;
    int questions = 0;
    for (std::size_t at = 0; at < sentence.size(); ++at) {
        if (sentence[at] == '?') ++questions;
        // The fullwidth question mark is three bytes in UTF-8 and is compared at each byte offset.
        // For example, "Why? How？" counts two and fails.
        if (sentence.substr(at, 3) == "\uFF1F") ++questions;
    }
    return questions < 2;
}

bool passes(std::string_view sentence, const IvuFactSheet& facts, const IvuPersona& persona,
            const std::set<std::string>& also) {
    // The sentence itself is judged by the wit gate, so the floor here only reruns the safety
    // check on the forms that differ from it.
    if (!IvuGroundedNumerals::ungrounded(sentence, facts, also).empty()) return false;
    if (!IvuWitGate::checkClauses(sentence, std::nullopt, persona).ok()) return false;
    for (const std::string& input : floorInputs(sentence))
        if (input != sentence && checkSafetyHit(input, persona)) return false;
    if (checkSharedRefusals(sentence, std::nullopt)) return false;
    const CalmContext calm = calmContext(sentence, facts);
    // Calm words are checked only when calmContext refuses them, and zero words join them when
    // `zero` is set.
    return !calm.calmRefused || !englishCalmRefuses(sentence, calm.zero, {});
}

bool passesAnswer(std::string_view sentence, AppLocale language, const IvuFactSheet& facts, const IvuPersona& persona,
                  const Lexicons& lexicons) {
    const auto lexicon = lexicons.find(language);
    // English, or a language with no lexicon, takes the English path unchanged.
    if (language == AppLocale::en || lexicon == lexicons.end()) return passes(sentence, facts, persona);
    if (!passesEverywhere(sentence, facts)) return false;
    if (englishSafetyFloorRefuses(sentence, facts, persona, language)) return false;
    if (checkRefusedEntries(sentence, lexicon->second, language)) return false;
    const CalmContext calm = calmContext(sentence, facts);
    // When every mentioned project is complete and clean, no calm check runs.
    if (!calm.calmRefused) return true;
    if (checkLexiconCalm(sentence, lexicon->second, language, calm)) return false;
    // English calm words still run, minus those the lexicon lists as ordinary English in that
    // language.
    return !englishCalmRefuses(sentence, calm.zero, lexicon->second.ordinaryEnglish);
}

bool passes(const IvuSaid& said, const IvuFactSheet& facts, const IvuPersona& persona, const Lexicons& lexicons,
            const std::set<std::string>& also) {
    // Identical forms take only the English check.
    if (said.shown() == said.english()) return passes(said.shown(), facts, persona, also);
    if (!passes(said.english(), facts, persona, also)) return false;
    if (!passesEverywhere(said.shown(), facts, said.locale(), also)) return false;
    const auto lexicon = lexicons.find(said.locale());
    // With no lexicon for the shown locale, the neutral checks are all that apply to the shown
    // form.
    if (lexicon == lexicons.end()) return true;
    if (checkRefusedEntries(said.shown(), lexicon->second, said.locale())) return false;
    // The context comes from the shown text, and checkLexiconCalm picks its word lists from the
    // context's flags.
    return !checkLexiconCalm(said.shown(), lexicon->second, said.locale(), calmContext(said.shown(), facts));
}

}  // namespace ivukit::IvuLocalBrain
