/*
 * Puts ICU regular expressions behind UTF-8 strings and keeps compiled patterns in a process-wide
 * cache. compile looks a pattern up by a key made of a flag character and the pattern text, and
 * compiles it on a miss. found, all, matchedTexts, firstMatch and replacedLiterally each make
 * their own matcher from the shared compiled pattern. Offsets from all are UTF-16 indices into the
 * converted text, so callers slice that same UnicodeString, never the UTF-8 input.
 */
#include "ivukit/wording/words/ivu_regex.h"

#include <unicode/normalizer2.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/providers/honesty/ivu_honesty_gate.h"

namespace ivukit::IvuRegex {

namespace {

// Atomic so that setCaching may be called from any thread; compile reads it once per call.
std::atomic<bool> regexCachingOn{true};

struct RegexCache {
    std::mutex lock;
    std::unordered_map<std::string, Compiled> patterns;  // key: flag character + pattern
};

// A function-local static: built on first use and shared by every thread.
RegexCache& regexCache() {
    static RegexCache cache;
    return cache;
}

Compiled regexCompileNow(std::string_view pattern, bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        qevkit::IcuUtf8::unicode(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    // A failure status and a null pattern both mean "does not compile" and are reported as
    // nullptr.
    if (U_FAILURE(status) || !compiled) return nullptr;
    return Compiled(compiled.release());
}

}  // namespace

void setCaching(bool on) { regexCachingOn.store(on); }
bool caching() { return regexCachingOn.load(); }

Compiled compile(std::string_view pattern, bool caseInsensitive) {
    if (!caching()) return regexCompileNow(pattern, caseInsensitive);
    std::string key;
    key.reserve(pattern.size() + 1);
    // The prefix 'i' or 's' keeps the case-insensitive and case-sensitive compilations of one
    // pattern apart.
    key += caseInsensitive ? 'i' : 's';
    key += pattern;
    RegexCache& cache = regexCache();
    {
        // The lock is released while compiling, so two threads may compile the same pattern at
        // once.
        std::lock_guard guard(cache.lock);
        if (auto it = cache.patterns.find(key); it != cache.patterns.end()) return it->second;
    }
    Compiled compiled = regexCompileNow(pattern, caseInsensitive);
    std::lock_guard guard(cache.lock);
    // emplace keeps whichever entry got in first, and both racing callers receive that stored one.
    // A null result is stored too, so a pattern that does not compile is not compiled again.
    return cache.patterns.emplace(std::move(key), std::move(compiled)).first->second;
}

std::optional<std::vector<Match>> all(std::string_view pattern, const icu::UnicodeString& text, bool caseInsensitive) {
    const Compiled compiled = compile(pattern, caseInsensitive);
    if (!compiled) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    std::vector<Match> matches;
    // find stops at the last match or on an error. The status is checked again after the loop so
    // that an error is never taken for the end of the matches.
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status)) return std::nullopt;
        matches.push_back({start, end});
    }
    if (U_FAILURE(status)) return std::nullopt;
    return matches;
}

std::optional<bool> found(std::string_view pattern, const icu::UnicodeString& text, bool caseInsensitive) {
    const Compiled compiled = compile(pattern, caseInsensitive);
    if (!compiled) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    const bool hit = matcher->find(status);
    if (U_FAILURE(status)) return std::nullopt;
    return hit;
}

std::optional<bool> found(std::string_view pattern, std::string_view text, bool caseInsensitive) {
    return found(pattern, qevkit::IcuUtf8::unicode(text), caseInsensitive);
}

std::vector<std::string> matchedTexts(std::string_view pattern, std::string_view text, bool caseInsensitive) {
    const icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    std::vector<std::string> texts;
    if (auto matches = all(pattern, input, caseInsensitive))
        for (const Match& m : *matches)
            texts.push_back(qevkit::IcuUtf8::utf8(icu::UnicodeString(input, m.start, m.end - m.start)));
    return texts;
}

std::optional<std::string> firstMatch(std::string_view pattern, std::string_view text, bool caseInsensitive,
                                      bool* compiled) {
    const Compiled pattern16 = compile(pattern, caseInsensitive);
    // Set before any matching, so a caller can tell a compile failure from a mere miss.
    if (compiled) *compiled = pattern16 != nullptr;
    if (!pattern16) return std::nullopt;
    const icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern16->matcher(input, status));
    // The short-circuit order runs find only on a live matcher and checks its status only after it
    // runs.
    if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) return std::nullopt;
    return qevkit::IcuUtf8::utf8(icu::UnicodeString(input, start, end - start));
}

std::string replacedLiterally(std::string_view pattern, std::string_view text, std::string_view replacement,
                              bool caseInsensitive) {
    const icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    const auto matches = all(pattern, input, caseInsensitive);
    // Only a compile or matcher failure returns early. A pattern with no matches rebuilds the same
    // text below.
    if (!matches) return std::string(text);
    const icu::UnicodeString with = qevkit::IcuUtf8::unicode(replacement);
    icu::UnicodeString out;
    int32_t from = 0;
    for (const Match& m : *matches) {
        // Matches are ascending and do not overlap, so copying each gap from the previous end,
        // then the replacement, then the tail rebuilds the text. The replacement is appended as
        // plain text, so "$1" stays literal.
        out.append(input, from, m.start - from);
        out.append(with);
        from = m.end;
    }
    out.append(input, from, input.length() - from);
    return qevkit::IcuUtf8::utf8(out);
}

std::string escaped(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() * 2);
    for (char c : literal) {
        const auto u = static_cast<unsigned char>(c);
        // Printable ASCII other than letters, digits and underscore gets a backslash. Space,
        // control characters and every byte of multi-byte UTF-8 pass as they are, so "a.b c"
        // becomes "a\.b c".
        const bool punctuation =
            u < 0x80 && u > 0x20 &&
            !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_');
        if (punctuation) out += '\\';
        out += c;
    }
    return out;
}

std::string joinedPieces(std::string_view phrase) { return qevkit::IvuHonestyGate::joinedPieces(phrase); }

icu::UnicodeString nfkc(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    // On any ICU error the input comes back as it was, so a caller always gets text.
    if (U_FAILURE(status) || !normalizer) return text;
    icu::UnicodeString out = normalizer->normalize(text, status);
    return U_FAILURE(status) ? text : out;
}

std::string nfkc(std::string_view text) { return qevkit::IcuUtf8::utf8(nfkc(qevkit::IcuUtf8::unicode(text))); }

}  // namespace ivukit::IvuRegex
