/*
 * Turns one user turn into sample values and folds them into a running speech profile. observe
 * reads the store and stops on an unreadable file. An absent file starts from an empty profile,
 * and observe saves the folded result. folded drops short or code-shaped turns and pulls
 * lower-cased words out of the rest. It scores casualness and emoji, checks the words against the
 * slang and explicit sets given at construction, and moves each mean toward the new sample. The
 * unnamed helpers convert between UTF-8 and code points through ICU so that every check works on
 * whole code points.
 */
#include "ivukit/wording/speech/ivu_speech_pattern_learner.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

namespace {

constexpr std::string_view kLearnerCasualMarkers[] = {"lol", "lmao", "haha", "gonna", "wanna", "kinda", "tbh",
                                                      "btw", "pls",  "thx",  "ya",    "yeah",  "nah"};
constexpr std::string_view kLearnerFormalMarkers[] = {"please",    "kindly",    "regards",
                                                      "would you", "could you", "thank you"};
constexpr std::string_view kLearnerCodeTokens[] = {
    "/users/",    "~/",  "func ", "import ", "error:", "warning:", "exception", "traceback", "#include",
    "diff --git", "@@ ", "=>",    "->",      "==",     "!=",       "&&",        "||",        ";\n"};
// Each of these code points counts toward the symbol share that isCodeShaped tests against 5
// percent.
constexpr std::u32string_view kLearnerCodeSymbols = U"{}[]();=<>$_`|\\";
constexpr std::u32string_view kLearnerSentenceEnds = U".!?\u2026\u3002\uFF01\uFF1F";

std::u32string learnerScalars(std::string_view text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    std::u32string out;
    // moveIndex32 steps over surrogate pairs, so each element pushed is one full code point.
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out.push_back(static_cast<char32_t>(u.char32At(i)));
    return out;
}

std::string learnerUtf8(const std::u32string& scalars) {
    icu::UnicodeString u;
    for (char32_t c : scalars) u.append(static_cast<UChar32>(c));
    std::string out;
    u.toUTF8String(out);
    return out;
}

// The spaces on both sides make a marker match only whole words. A two-word marker such as "would
// you" matches adjacent words, because callers build the text as " w1 w2 ... ".
bool learnerPadded(const std::string& padded, std::string_view marker) {
    return padded.find(" " + std::string(marker) + " ") != std::string::npos;
}

}  // namespace

const std::vector<std::string_view>& IvuSpeechPatternLearner::greetings() {
    static const std::vector<std::string_view> list{"hey", "hi", "hello", "yo", "morning", "hiya", "howdy"};
    return list;
}

bool IvuSpeechPatternLearner::isCodeShaped(std::string_view text) {
    // Code fences, URL schemes and tabs are enough on their own.
    if (text.find("```") != std::string_view::npos || text.find("://") != std::string_view::npos ||
        text.find('\t') != std::string_view::npos)
        return true;
    // Tokens are compared against the lower-cased text, so "Traceback" and "Error:" match too.
    const std::string lower = qevkit::UnicodeText::lowercased(text);
    for (std::string_view token : kLearnerCodeTokens)
        if (lower.find(token) != std::string::npos) return true;
    const std::u32string scalars = learnerScalars(text);
    const auto symbols = std::ranges::count_if(
        scalars, [](char32_t c) { return kLearnerCodeSymbols.find(c) != std::u32string_view::npos; });
    // 6 symbols among 100 code points is 0.06, which counts as code. The max with 1 keeps empty
    // text from dividing by zero.
    if (static_cast<double>(symbols) / static_cast<double>(std::max<std::size_t>(scalars.size(), 1)) > 0.05)
        return true;
    // When found gives no answer, the text is treated as code-shaped.
    return IvuRegex::found("\\b[\\w-]+\\.(swift|ts|tsx|js|py|go|rs|java|kt|json|ya?ml|md|sh|rb|php|c|h|m)\\b", text,
                           false)
        .value_or(true);
}

std::vector<std::string> IvuSpeechPatternLearner::words(std::string_view text) {
    std::vector<std::string> out;
    std::u32string piece;
    // The appended space flushes the final word.
    for (char32_t c : learnerScalars(text) + U" ") {
        // Straight and curly apostrophes stay inside a word, so "don't" is one word. Digits,
        // spaces and other symbols end a word.
        if (u_isalpha(static_cast<UChar32>(c)) || c == U'\'' || c == U'\u2019') {
            piece.push_back(c);
        } else if (!piece.empty()) {
            out.push_back(learnerUtf8(piece));
            piece.clear();
        }
    }
    return out;
}

bool IvuSpeechPatternLearner::hasEmoji(std::string_view text) {
    return std::ranges::any_of(learnerScalars(text), [](char32_t c) {
        const auto scalar = static_cast<UChar32>(c);
        // The 0x2000 bound leaves out characters such as digits, '#' and '*', which carry the
        // Emoji property but are plain text unless they have emoji presentation.
        return u_hasBinaryProperty(scalar, UCHAR_EMOJI_PRESENTATION) ||
               (u_hasBinaryProperty(scalar, UCHAR_EMOJI) && scalar > 0x2000);
    });
}

// The score is built as follows: a lower-case first letter adds 0.5, no sentence end adds 0.25, an
// apostrophe adds 0.25, a casual marker adds 0.5 and a formal marker subtracts 1, then the total
// is clamped. For example, "gonna check it" gives 0.5 + 0.25 + 0.5 = 1.25, clamped to 1. "Could
// you check this?" gives -1.
double IvuSpeechPatternLearner::casualness(std::string_view trimmed, const std::vector<std::string>& words) {
    const std::u32string scalars = learnerScalars(trimmed);
    double score = 0;
    if (!scalars.empty() && u_islower(static_cast<UChar32>(scalars.front()))) score += 0.5;
    if (!scalars.empty() && kLearnerSentenceEnds.find(scalars.back()) == std::u32string_view::npos) score += 0.25;
    if (std::ranges::any_of(words, [](const std::string& w) { return w.find('\'') != std::string::npos; }))
        score += 0.25;
    std::string padded = " ";
    for (const std::string& w : words) padded += w + " ";
    if (std::ranges::any_of(kLearnerCasualMarkers, [&](std::string_view m) { return learnerPadded(padded, m); }))
        score += 0.5;
    if (std::ranges::any_of(kLearnerFormalMarkers, [&](std::string_view m) { return learnerPadded(padded, m); }))
        score -= 1;
    return std::clamp(score, -1.0, 1.0);
}

std::optional<IvuSpeechProfile> IvuSpeechPatternLearner::folded(const IvuSpeechProfile& profile, std::string_view turn,
                                                                Source /*source*/, Clock::time_point now) const {
    const std::string_view trimmed = qevkit::UnicodeText::trimmed(turn);
    // Turns under 8 characters are dropped, as are turns that look like code.
    if (qevkit::UnicodeText::characterCount(trimmed) < static_cast<std::size_t>(IvuSpeechProfile::minCharacters) ||
        isCodeShaped(trimmed))
        return std::nullopt;
    std::vector<std::string> found = words(qevkit::UnicodeText::lowercased(trimmed));
    for (std::string& w : found)
        for (std::size_t at = w.find("\u2019"); at != std::string::npos; at = w.find("\u2019", at))
            w.replace(at, 3, "'");
    // A turn of only digits or symbols yields no words and teaches nothing.
    if (found.empty()) return std::nullopt;
    std::string padded = " ";
    for (const std::string& w : found) padded += w + " ";

    const double casual = casualness(trimmed, found);
    const double emoji = hasEmoji(trimmed) ? 1 : 0;
    const bool slangWord = std::ranges::any_of(found, [&](const std::string& w) { return slang_.contains(w); });
    // Single-word slang is matched against the words directly. A term holding a space is matched
    // as a phrase in the padded text.
    const bool slangPhrase = std::ranges::any_of(slang_, [&](const std::string& term) {
        return term.find(' ') != std::string::npos && learnerPadded(padded, term);
    });
    const double slang = slangWord || slangPhrase ? 1 : 0;
    const double swears =
        std::ranges::any_of(found, [&](const std::string& w) { return explicit_.contains(w); }) ? 1 : 0;

    IvuSpeechProfile next = profile;
    next.samples += 1;
    // n is capped at window, 40. The first 40 samples give an exact running mean, and each later
    // sample weighs 1/40. For example, a mean of 0.5 with x = 1 at sample 41 becomes 0.5 + 0.5/40
    // = 0.5125.
    const double n = std::min(next.samples, IvuSpeechProfile::window);
    const auto moved = [n](double mean, double x) { return mean + (x - mean) / n; };
    next.words = moved(next.words, static_cast<double>(found.size()));
    next.casual = moved(next.casual, casual);
    next.emoji = moved(next.emoji, emoji);
    next.slang = moved(next.slang, slang);
    next.swears = moved(next.swears, swears);
    // Only the turn's first word is counted, and only when it is a greeting.
    if (std::ranges::find(greetings(), found.front()) != greetings().end()) next.openings[found.front()] += 1;
    next.updatedAt = now;
    return next;
}

bool IvuSpeechPatternLearner::observe(std::string_view turn, Source source, Clock::time_point now) const {
    const IvuSpeechPatternStore::Reading reading = store_.read();
    // An unreadable file blocks learning, so it is never overwritten by a fresh profile.
    if (std::holds_alternative<IvuSpeechPatternStore::Unreadable>(reading)) return false;
    const IvuSpeechProfile start =
        std::holds_alternative<IvuSpeechProfile>(reading) ? std::get<IvuSpeechProfile>(reading) : IvuSpeechProfile{};
    const std::optional<IvuSpeechProfile> next = folded(start, turn, source, now);
    // False covers both a turn that teaches nothing and a failed save.
    return next && store_.save(*next);
}

}  // namespace ivukit
