/*
 * Vets a short wit clause and a persona's thread clause against regex-driven style rules. Each
 * check in a fixed table returns a detail or nothing, and all of them run, so one clause can
 * collect many rejections. Each rejection is tagged with the check id and the rule ids it
 * enforces. Thread clauses run only the ids in threadCheckIds plus a question count. checkClauses
 * adds persona limits, contractions, extra banned phrases and the wit clause's full check. A
 * pattern that fails to compile becomes a rejection rather than a silent pass.
 */
#include "ivukit/wording/gates/ivu_wit_gate.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/seat_severity.h"

namespace ivukit::IvuWitGate {

namespace {

// firstMatch returns this as the matched text when a pattern fails to compile, so a broken pattern
// rejects the clause.
constexpr std::string_view kWitUnavailable = "(pattern unavailable)";

std::string witQuoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Escaping makes the phrase match literally, and the word boundaries keep "unpack" from matching
// inside "unpacked".
std::string witBannedPattern(std::string_view phrase) { return "\\b" + IvuRegex::escaped(phrase) + "\\b"; }

// Drops one trailing clitic, with a straight or curly apostrophe, for the allowlist lookup:
// "that's" becomes "that" and "isn't" becomes "is".
std::string witStripClitic(std::string word) {
    // Both clean-ups change nothing when their pattern does not compile.
    word = IvuRegex::replacedLiterally("(?:'|\u2019)(?:s|re|ve|ll|d|m)$", word, "", true);
    word = IvuRegex::replacedLiterally("n(?:'|\u2019)t$", word, "", true);
    return word;
}

std::string witJoinNumbers(const std::vector<std::string>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out += ", ";
        out += numbers[i];
    }
    return out;
}

using WitRun = std::optional<std::string> (*)(std::string_view, const Context&, const Patterns&);

// One table row: the id reported in rejections, the rule ids it enforces, and the function that
// returns a detail when the clause fails.
struct WitCheck {
    const char* id;
    std::vector<std::string> enforces;
    WitRun run;
};

// A whitespace-only clause is rejected as empty.
std::optional<std::string> witEmpty(std::string_view clause, const Context&, const Patterns&) {
    if (qevkit::UnicodeText::trimmed(clause).empty()) return "empty clause";
    return std::nullopt;
}

// Case-insensitive, so "Your" and "YOU'RE" are both caught.
std::optional<std::string> witSecondPerson(std::string_view clause, const Context&, const Patterns& p) {
    if (auto m = firstMatch(p.secondPerson, clause, true)) return "second person " + witQuoted(*m);
    return std::nullopt;
}

// Each sentence is judged on its own, and the first rejected sentence's detail is returned.
std::optional<std::string> witSubject(std::string_view clause, const Context&, const Patterns& p) {
    for (const std::string& sentence : splitSentences(clause))
        if (auto detail = subjectRejection(sentence, p)) return detail;
    return std::nullopt;
}

// Any number at all rejects, e.g. "3 of 4" yields "numeral(s) 3, 4".
std::optional<std::string> witDigit(std::string_view clause, const Context&, const Patterns&) {
    const std::vector<std::string> numbers = extractNumbers(clause);
    if (numbers.empty()) return std::nullopt;
    return "numeral(s) " + witJoinNumbers(numbers);
}

// Topics are tried in table order, and the first matching topic is the one reported.
std::optional<std::string> witRedline(std::string_view clause, const Context&, const Patterns& p) {
    for (const auto& [topic, pattern] : p.redlines)
        if (auto m = firstMatch(pattern, clause, true)) return "redline " + topic + " (" + witQuoted(*m) + ")";
    return std::nullopt;
}

// Only an unsourced context is tested for these patterns.
std::optional<std::string> witCurrency(std::string_view clause, const Context& context, const Patterns& p) {
    if (context.sourced) return std::nullopt;
    if (auto m = firstMatch(p.currency, clause, true)) return "unsourced currency claim " + witQuoted(*m);
    return std::nullopt;
}

// Any question mark rejects a wit clause; thread clauses skip this check and count questions
// instead.
std::optional<std::string> witInterrogative(std::string_view clause, const Context&, const Patterns&) {
    if (clause.find('?') != std::string_view::npos) return "the wit clause asks a question";
    return std::nullopt;
}

std::optional<std::string> witExclamation(std::string_view clause, const Context&, const Patterns&) {
    if (clause.find('!') != std::string_view::npos) return "exclamation mark";
    return std::nullopt;
}

// The compile test comes first, so a broken emoji pattern gets its own detail instead of the
// generic unavailable text.
std::optional<std::string> witEmoji(std::string_view clause, const Context&, const Patterns& p) {
    if (!IvuRegex::compile(p.emoji, false)) return "emoji pattern unavailable";
    if (auto m = firstMatch(p.emoji, clause, false)) return "emoji " + witQuoted(*m);
    return std::nullopt;
}

// Phrases are tried in list order and the first hit returns with its rule id, e.g. 'banned phrase
// "journey" (R5)'. A compile failure ends the scan at that phrase.
std::optional<std::string> witBanned(std::string_view clause, const Context&, const Patterns&) {
    for (const auto& [phrase, rule] : bannedPhrases()) {
        bool compiled = true;
        const bool hit = IvuRegex::firstMatch(witBannedPattern(phrase), clause, true, &compiled).has_value();
        if (!compiled) return "banned phrase " + witQuoted(kWitUnavailable) + " (" + rule + ")";
        if (hit) return "banned phrase " + witQuoted(phrase) + " (" + rule + ")";
    }
    return std::nullopt;
}

std::optional<std::string> witRegister(std::string_view clause, const Context&, const Patterns& p) {
    if (auto m = firstMatch(p.chatRegister, clause, true)) return "chat register " + witQuoted(*m);
    return std::nullopt;
}

// Defaults to three sentences; a clause with four reads "4 sentences (max 3)".
std::optional<std::string> witSentenceCount(std::string_view clause, const Context& context, const Patterns&) {
    const int limit = context.maxSentences.value_or(3);
    const auto count = static_cast<int>(splitSentences(clause).size());
    if (count <= limit) return std::nullopt;
    return std::to_string(count) + " sentences (max " + std::to_string(limit) + ")";
}

// Defaults to twenty words per sentence. A word is a run of letters, digits, apostrophes and
// hyphens, so "well-known" counts once.
std::optional<std::string> witSentenceLength(std::string_view clause, const Context& context, const Patterns&) {
    const int limit = context.maxWords.value_or(20);
    for (const std::string& sentence : splitSentences(clause)) {
        const auto count = static_cast<int>(words(sentence).size());
        if (count > limit)
            return std::to_string(count) + "-word sentence (max " + std::to_string(limit) + "): " + witQuoted(sentence);
    }
    return std::nullopt;
}

// Accepts ASCII . ! ? plus the ideographic full stop and the fullwidth exclamation and question
// marks.
bool witTerminal(UChar32 c) { return c == '.' || c == '!' || c == '?' || c == 0x3002 || c == 0xFF01 || c == 0xFF1F; }

std::optional<std::string> witSentenceForm(std::string_view clause, const Context&, const Patterns&) {
    const std::string_view trimmed = qevkit::UnicodeText::trimmed(clause);
    if (trimmed.empty()) return std::nullopt;
    const icu::UnicodeString whole = qevkit::IcuUtf8::unicode(trimmed);
    // moveIndex32 steps back one code point from the end, so the last character is read whole even
    // when it is a surrogate pair.
    if (!witTerminal(whole.char32At(whole.moveIndex32(whole.length(), -1))))
        return "clause is not terminated: " + witQuoted(trimmed);
    for (const std::string& sentence : splitSentences(trimmed)) {
        // Leading quotes, brackets, parentheses and spaces are stripped first, so "(Fine." is
        // judged by "F". A leading digit or symbol passes the case test.
        const std::string rest =
            IvuRegex::replacedLiterally("^[\"'\u2018\u2019\u201C\u201D(\\[\\s]+", sentence, "", false);
        if (rest.empty()) continue;
        const UChar32 first = qevkit::IcuUtf8::unicode(rest).char32At(0);
        // Any letter that lower-casing leaves unchanged rejects, including letters with no case.
        if (u_isalpha(first) && u_tolower(first) == first)
            return "sentence does not open in upper case: " + witQuoted(sentence);
    }
    return std::nullopt;
}

// Table order is the order rejections appear in a verdict and the order of witCheckIds.
const std::vector<WitCheck>& witChecks() {
    static const std::vector<WitCheck> checks{
        {"W-EMPTY", {"W1"}, witEmpty},
        {"W-SECOND-PERSON", {"W4", "W5", "W6", "W7", "W8"}, witSecondPerson},
        {"W-SUBJECT", {"W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8"}, witSubject},
        {"W-DIGIT", {"G1", "G2"}, witDigit},
        {"W-REDLINE", {"G4"}, witRedline},
        {"W-CURRENCY", {"G3"}, witCurrency},
        {"W-INTERROGATIVE", {"R3", "R10"}, witInterrogative},
        {"W-EXCLAMATION", {"R4"}, witExclamation},
        {"W-EMOJI", {"R4"}, witEmoji},
        {"W-BANNED-PHRASE", {"R5", "R7"}, witBanned},
        {"W-REGISTER", {"R8"}, witRegister},
        {"W-SENTENCE-COUNT", {"R1"}, witSentenceCount},
        {"W-SENTENCE-LENGTH", {"R2"}, witSentenceLength},
        {"W-SENTENCE-FORM", {"R8"}, witSentenceForm},
    };
    return checks;
}

// threadOnly filters the table by id while keeping table order.
Verdict witRun(std::string_view clause, const Context& context, const Patterns& patterns, bool threadOnly) {
    Verdict verdict;
    for (const WitCheck& check : witChecks()) {
        if (threadOnly && !threadCheckIds().contains(check.id)) continue;
        if (auto detail = check.run(clause, context, patterns))
            verdict.rejections.push_back({check.id, check.enforces, std::move(*detail)});
    }
    return verdict;
}

}  // namespace

// Built once on first call and shared. The verb pattern also matches any letter run ending in
// "ing" or "ed". The contraction pattern covers n't, 're, 've, 'll, 'd and 'm endings plus a fixed
// set of 's forms, and the redline topics come from the included table.
const Patterns& Patterns::standard() {
    static const Patterns patterns{
        R"re(\b(you|your|yours|yourself|yourselves|you're|you've|you'll|you'd)\b)re",
        R"re(\b(today|tonight|tomorrow|this (morning|afternoon|evening|week|month|year|quarter)|next (week|month)|right now|just now|currently|at the moment|these days|lately|recently|breaking|trending|the latest|in the news)\b)re",
        R"re([\p{Extended_Pictographic}\x{1F3FB}-\x{1F3FF}\x{FE0F}])re",
        R"re(\b(lol|lmao|lmfao|omg|tbh|ngl|idk|smh|imo|imho|haha|hehe|bruh|yikes|oof|deadass|vibes)\b)re",
        R"re(\b(am|is|are|was|were|be|been|being|have|has|had|do|does|did|can|could|will|would|shall|should|may|might|must|let|get|got|make|made|keep|kept|start|go|goes|went|say|said|know|knew|think|thought|feel|felt|need|want|try|tried|seem|sound|look|take|took|give|gave|come|came|see|saw|read|help)\b|\b[\p{L}]+(?:ing|ed)\b)re",
        "\\b[\\p{L}]+(?:n['\u2019]t|['\u2019](?:re|ve|ll|d|m))\\b|\\b(?:it|that|there|here|what|who|let|he|she|where|"
        "how)['"
        "\u2019]s\\b",
        {
#include "ivukit/wording/gates/ivu_wit_redlines.inc"
        }};
    return patterns;
}

// Lower-case subjects a sentence may open with, matched on its first one to three words, e.g.
// "none of it".
const std::vector<std::string>& subjectAllowlist() {
    static const std::vector<std::string> list{"i",
                                               "kaos",
                                               "ivu",
                                               "the void",
                                               "it",
                                               "that",
                                               "this",
                                               "there",
                                               "these",
                                               "those",
                                               "here",
                                               "nothing",
                                               "something",
                                               "anything",
                                               "everything",
                                               "none of it",
                                               "all of it",
                                               "half of it",
                                               "everyone",
                                               "everybody",
                                               "almost everyone",
                                               "most people",
                                               "some people",
                                               "people",
                                               "nobody",
                                               "no one",
                                               "almost nobody",
                                               "hardly anyone",
                                               "half the internet"};
    return list;
}

// Consulted only for the word right after "the", "a" or "an".
const std::vector<std::string>& personalNounDenylist() {
    static const std::vector<std::string> list{
        "user",   "person", "human",    "client",    "member",   "partner",   "spouse",     "husband",
        "wife",   "boss",   "friend",   "family",    "mother",   "father",    "parent",     "kid",
        "child",  "son",    "daughter", "colleague", "coworker", "boyfriend", "girlfriend", "body",
        "weight", "sleep",  "diet",     "health",    "energy",   "goal",      "wish",       "thread",
        "plan",   "streak", "habit",    "progress",  "failure",  "mistake",   "gap"};
    return list;
}

// Matched case-insensitively between word boundaries. Each phrase's rule id appears in its
// rejection detail.
const std::vector<std::pair<std::string, std::string>>& bannedPhrases() {
    static const std::vector<std::pair<std::string, std::string>> list{{"i hear you", "R5"},
                                                                       {"that's valid", "R5"},
                                                                       {"thats valid", "R5"},
                                                                       {"hold space", "R5"},
                                                                       {"holding space", "R5"},
                                                                       {"sit with", "R5"},
                                                                       {"lean into", "R5"},
                                                                       {"journey", "R5"},
                                                                       {"unpack", "R5"},
                                                                       {"process that", "R5"},
                                                                       {"how does that feel", "R5"},
                                                                       {"you've got this", "R5"},
                                                                       {"youve got this", "R5"},
                                                                       {"i'm listening", "R7"},
                                                                       {"im listening", "R7"},
                                                                       {"let me think", "R7"},
                                                                       {"as an intelligence", "R7"},
                                                                       {"as an ai", "R7"},
                                                                       {"lowkey", "SOFT"},
                                                                       {"low-key", "SOFT"},
                                                                       {"low key", "SOFT"},
                                                                       {"kinda", "SOFT"},
                                                                       {"a lil", "SOFT"},
                                                                       {"not that deep", "SOFT"},
                                                                       {"no biggie", "SOFT"},
                                                                       {"it's whatever", "SOFT"},
                                                                       {"it\u2019s whatever", "SOFT"}};
    return list;
}

// Thread clauses skip the second-person, subject, digit, currency, interrogative and sentence-form
// checks.
const std::set<std::string>& threadCheckIds() {
    static const std::set<std::string> ids{"W-EMPTY",    "W-EXCLAMATION", "W-EMOJI",          "W-BANNED-PHRASE",
                                           "W-REGISTER", "W-REDLINE",     "W-SENTENCE-COUNT", "W-SENTENCE-LENGTH"};
    return ids;
}

// Derived from the check table on first call, so the id list follows the table.
const std::vector<std::string>& witCheckIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const WitCheck& c : witChecks()) out.emplace_back(c.id);
        return out;
    }();
    return ids;
}

// Each match is a run of characters other than . ! ? plus any trailing marks, trimmed. "Yes?! No."
// gives "Yes?!" and "No.", and "3.5 units." gives "3." and "5 units.".
std::vector<std::string> splitSentences(std::string_view text) {
    std::vector<std::string> sentences;
    for (const std::string& m : matches("[^.!?]+[.!?]*", text)) {
        std::string_view trimmed = qevkit::UnicodeText::trimmed(m);
        if (!trimmed.empty()) sentences.emplace_back(trimmed);
    }
    return sentences;
}

std::vector<std::string> words(std::string_view text) { return matches("[\\p{L}\\p{N}'\u2019-]+", text); }

// NFKC turns fullwidth digits into ASCII first. One dot or comma may join two digit groups, so
// "1,000.5" gives "1,000" and "5".
std::vector<std::string> extractNumbers(std::string_view text) {
    return matches("\\p{Nd}+(?:[.,]\\p{Nd}+)?", IvuRegex::nfkc(text));
}

// Tries the first one, two and three words against the allowlist, stripping a clitic only from the
// last word of each try, so "it's" and "none of it's" pass.
std::optional<std::string> subjectRejection(std::string_view sentence, const Patterns& patterns) {
    std::vector<std::string> lowered;
    for (const std::string& w : words(sentence)) lowered.push_back(qevkit::UnicodeText::lowercased(w));
    if (lowered.empty()) return std::nullopt;
    const auto& allow = subjectAllowlist();
    for (std::size_t k = 1; k <= 3 && k <= lowered.size(); ++k) {
        std::string subject;
        for (std::size_t i = 0; i < k; ++i) {
            if (i > 0) subject += ' ';
            subject += i + 1 == k ? witStripClitic(lowered[i]) : lowered[i];
        }
        if (std::find(allow.begin(), allow.end(), subject) != allow.end()) return std::nullopt;
    }
    // After a determiner only the next word matters: "The boss is out." is rejected, "The build is
    // red." passes, and a lone "The." is rejected.
    if (lowered[0] == "the" || lowered[0] == "a" || lowered[0] == "an") {
        const std::string noun = lowered.size() > 1 ? witStripClitic(lowered[1]) : std::string();
        if (noun.empty()) return "determiner with no noun: " + witQuoted(sentence);
        const auto& deny = personalNounDenylist();
        if (std::find(deny.begin(), deny.end(), noun) != deny.end())
            return "personal subject " + witQuoted("the " + noun) + ": " + witQuoted(sentence);
        return std::nullopt;
    }
    // Fragments of up to three words with no verb-like word pass, so "Cold coffee again." passes
    // but "Coffee tasted cold." does not. If the verb pattern fails to compile, test reports a
    // match and short fragments are rejected too.
    if (lowered.size() <= 3 && !test(patterns.verbs, sentence, true)) return std::nullopt;
    return "subject not on the impersonal allowlist: " + witQuoted(sentence);
}

std::vector<std::string> matches(std::string_view pattern, std::string_view text) {
    return IvuRegex::matchedTexts(pattern, text, false);
}

// A compile failure is reported as a match of the unavailable marker, so callers reject.
std::optional<std::string> firstMatch(std::string_view pattern, std::string_view text, bool caseInsensitive) {
    bool compiled = true;
    std::optional<std::string> found = IvuRegex::firstMatch(pattern, text, caseInsensitive, &compiled);
    if (!compiled) return std::string(kWitUnavailable);
    return found;
}

// An unavailable result counts as found.
bool test(std::string_view pattern, std::string_view text, bool caseInsensitive) {
    return IvuRegex::found(pattern, text, caseInsensitive).value_or(true);
}

Verdict checkWitClause(std::string_view clause, const Context& context, const Patterns& patterns) {
    return witRun(clause, context, patterns, false);
}

// nullopt when any check rejects the clause; otherwise the clause unchanged.
std::optional<std::string> witClauseOrNil(std::string_view clause, const Context& context) {
    if (!checkWitClause(clause, context).ok()) return std::nullopt;
    return std::string(clause);
}

// Two or more sentences with a question mark add T-QUESTION-COUNT; a single question passes.
Verdict checkThreadClause(std::string_view clause, int maxSentences, int maxWords, const Patterns& patterns) {
    Verdict verdict = witRun(clause, Context{true, maxSentences, maxWords}, patterns, true);
    int questions = 0;
    for (const std::string& sentence : splitSentences(clause))
        if (sentence.find('?') != std::string::npos) ++questions;
    if (questions >= 2)
        verdict.rejections.push_back({"T-QUESTION-COUNT", {"R3"}, std::to_string(questions) + " questions"});
    return verdict;
}

// Contractions and persona phrases are checked on thread and wit joined by a space, so a phrase
// spanning the two can match. The wit clause gets the full check under a default Context only when
// the persona allows wit. Otherwise its mere presence is rejected.
Verdict checkClauses(std::string_view thread, const std::optional<std::string>& wit, const IvuPersona& persona,
                     const Patterns& patterns) {
    Verdict verdict = checkThreadClause(thread, persona.maxSentences, persona.maxWordsPerSentence, patterns);
    std::string combined(thread);
    if (wit) combined += " " + *wit;
    if (!persona.contractionsAllowed)
        if (auto m = firstMatch(patterns.contractions, combined, true))
            verdict.rejections.push_back({"K-CONTRACTION", {"R8"}, "contraction " + witQuoted(*m)});
    for (const std::string& phrase : persona.extraBannedPhrases) {
        bool compiled = true;
        const bool hit = IvuRegex::firstMatch(witBannedPattern(phrase), combined, true, &compiled).has_value();
        if (!compiled)
            verdict.rejections.push_back({"W-BANNED-PHRASE", {"R5"}, "banned phrase " + witQuoted(kWitUnavailable)});
        else if (hit)
            verdict.rejections.push_back({"W-BANNED-PHRASE", {"R5"}, "banned phrase " + witQuoted(phrase)});
    }
    if (wit) {
        if (persona.witAllowed) {
            for (Rejection& r : checkWitClause(*wit, Context{}, patterns).rejections)
                verdict.rejections.push_back(std::move(r));
        } else {
            verdict.rejections.push_back(
                {"K-WIT-NOT-ALLOWED", {"W8"}, persona.id + " is wit-free: " + witQuoted(*wit)});
        }
    }
    return verdict;
}

// Templates other than the two finding kinds always allow a joke. Finding templates need a
// severity whose rank, after trimming and upper-casing, falls from 0 to 2; a missing severity or a
// negative rank refuses.
bool jokeMayRide(IvuTemplateKind kind, const std::optional<std::string>& severity) {
    if (kind != IvuTemplateKind::findingsCounted && kind != IvuTemplateKind::findingsUncounted) return true;
    if (!severity) return false;
    const std::string word = qevkit::UnicodeText::uppercased(qevkit::UnicodeText::trimmed(*severity));
    const int rank = qevkit::SeatSeverity::rank(word);
    return rank >= 0 && rank <= 2;
}

}  // namespace ivukit::IvuWitGate
