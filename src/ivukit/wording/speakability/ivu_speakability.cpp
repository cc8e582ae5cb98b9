/*
 * Decides whether text may be read aloud and cuts it down to a speakable form. It removes the
 * account's login and full name, rejects anything that looks like a secret, and drops words that
 * look like paths, addresses, dotted names or contain "qev". `IvuAccountNames::current` reads both
 * names from the password database. `gate` wraps `speakable` with a provider that is asked for the
 * names on each call. `isSpeakableProse` rejects the whole text where `speakable` would clean it.
 */
#include "ivukit/wording/speakability/ivu_speakability.h"

#include <pwd.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace ivukit {

namespace {

// OpenAI-style keys, Stripe secret, publishable and restricted keys, GitHub
// personal and OAuth tokens, Slack tokens, AWS access key ids, Google API
// keys and JSON Web Tokens.
constexpr std::array<std::string_view, 10> kSpeakSecretPrefixes{"sk-",  "sk_", "pk_",  "rk_",  "ghp_",
                                                                "gho_", "xox", "akia", "aiza", "eyj"};
// These characters are stripped from both ends of a word before it is judged, so "(example.com),"
// is tested as "example.com".
constexpr std::u16string_view kSpeakWrapping = u"\"'`()[]{}<>,;:!?.";

std::string speakNameOf(std::string_view name) {
    // Only spaces and tabs are trimmed; a name of one character is ignored.
    std::string_view t = name;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // The count is of characters, not bytes, so a single accented letter is still ignored.
    return qevkit::UnicodeText::characterCount(t) > 1 ? std::string(t) : std::string();
}

bool speakHasName(std::string_view text, const std::string& name) {
    if (name.empty()) return false;
    // The name is escaped so its characters match literally, case-insensitively; if the search
    // gives no answer, the name counts as present and the text is refused.
    return IvuRegex::found(IvuRegex::escaped(name), text, true).value_or(true);
}

std::vector<std::string> speakSplit(std::string_view text, bool alsoCommas) {
    std::vector<std::string> tokens;
    // The text is walked as code points through `char32At` and `U16_LENGTH`, so surrogate pairs
    // stay whole; Unicode whitespace always separates tokens.
    const icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    icu::UnicodeString token;
    auto flush = [&] {
        if (!token.isEmpty()) tokens.push_back(qevkit::IcuUtf8::utf8(token));
        token.remove();
    };
    for (int32_t i = 0; i < input.length();) {
        const UChar32 c = input.char32At(i);
        if (u_isUWhiteSpace(c) || (alsoCommas && (c == ',' || c == ';')))
            flush();
        else
            token.append(c);
        i += U16_LENGTH(c);
    }
    // This flushes the last token; empty tokens are never pushed, so a run of separators adds
    // nothing.
    flush();
    return tokens;
}

bool speakContainsQev(std::string_view text) {
    return qevkit::UnicodeText::lowercased(text).find("qev") != std::string::npos;
}

// Text counts as secret when redaction would change it at all.
bool speakSecretChanged(std::string_view text) { return qevkit::IvuRedaction::redactSecrets(text) != text; }

}  // namespace

IvuAccountNames IvuAccountNames::current() {
    IvuAccountNames names;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // When `sysconf` gives no size (-1), a 16384-byte buffer is used.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // When the lookup fails or finds no entry, both names stay empty and no name filtering
    // happens.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return names;
    if (found->pw_name) names.userName = found->pw_name;
    if (found->pw_gecos) {
        std::string gecos = found->pw_gecos;
        // Only the part of the GECOS field before the first comma is used; with no comma it is the
        // whole field.
        names.fullName = gecos.substr(0, gecos.find(','));
    }
    return names;
}

namespace IvuSpeakability {

bool looksSecret(std::string_view text) {
    for (const std::string& token : speakSplit(text, true)) {
        const std::string lower = qevkit::UnicodeText::lowercased(token);
        const std::size_t characters = qevkit::UnicodeText::characterCount(token);
        for (std::string_view prefix : kSpeakSecretPrefixes)
            if (lower.starts_with(prefix) && characters >= 12) return true;
        const icu::UnicodeString unicode = qevkit::IcuUtf8::unicode(token);
        // `run` counts every letter and number in the token and is never reset, so "abc-123-..."
        // with 20 alphanumerics of both kinds counts as secret.
        int run = 0;
        bool digit = false;
        bool letter = false;
        for (int32_t i = 0; i < unicode.length();) {
            const UChar32 c = unicode.char32At(i);
            const int8_t type = u_charType(c);
            if (u_isalpha(c)) {
                ++run;
                letter = true;
            } else if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER) {
                ++run;
                digit = true;
            }
            i += U16_LENGTH(c);
        }
        if (run >= 20 && digit && letter) return true;
    }
    return false;
}

bool unspeakable(std::string_view word) {
    icu::UnicodeString w = qevkit::IcuUtf8::unicode(word);
    int32_t start = 0;
    int32_t end = w.length();
    while (start < end && kSpeakWrapping.find(w.charAt(start)) != std::u16string_view::npos) ++start;
    while (end > start && kSpeakWrapping.find(w.charAt(end - 1)) != std::u16string_view::npos) --end;
    const std::string s = qevkit::IcuUtf8::utf8(icu::UnicodeString(w, start, end - start));
    // A word made only of wrapping characters has nothing left to judge and is allowed.
    if (s.empty()) return false;
    if (s.find_first_of("/~@\\") != std::string::npos) return true;
    if (speakContainsQev(s)) return true;
    if (IvuRegex::found("^[0-9]{1,3}(\\.[0-9]{1,3}){3}(:[0-9]+)?$", s, false).value_or(true)) return true;
    if (s.find(':') != std::string::npos &&
        IvuRegex::found("^[0-9a-fA-F]*(:[0-9a-fA-F]*){2,}$", s, false).value_or(true))
        return true;
    // Dotted names such as "file.txt" are refused, but all-digit values such as "3.14" stay
    // speakable; if that second test gives no answer, the word is refused.
    if (IvuRegex::found("^[A-Za-z0-9_-]*\\.[A-Za-z0-9_.-]+$", s, false).value_or(true))
        return !IvuRegex::found("^[0-9.]+$", s, false).value_or(false);
    return false;
}

bool isSpeakableProse(std::string_view text, std::string_view userName, std::string_view fullName) {
    const std::string user = speakNameOf(userName);
    const std::string full = speakNameOf(fullName);
    // A name anywhere rejects the whole text; nothing is removed here.
    if (speakHasName(text, user) || speakHasName(text, full)) return false;
    if (speakSecretChanged(text) || looksSecret(text)) return false;
    for (const std::string& word : speakSplit(text, false))
        if (unspeakable(word)) return false;
    return true;
}

std::optional<std::string> speakable(std::string_view text, std::string_view userName, std::string_view fullName) {
    const std::string_view trimmed = qevkit::UnicodeText::trimmed(text);
    if (trimmed.empty()) return std::nullopt;
    if (speakSecretChanged(trimmed) || looksSecret(trimmed)) return std::nullopt;
    const std::string user = speakNameOf(userName);
    const std::string full = speakNameOf(fullName);
    std::string working(trimmed);
    // The full name first: taking the short name out of it first would
    // leave the rest of the full name to be spoken.
    for (const std::string* name : {&full, &user})
        if (!name->empty()) working = IvuRegex::replacedLiterally(IvuRegex::escaped(*name), working, " ", true);
    std::string joined;
    std::size_t kept = 0;
    for (const std::string& word : speakSplit(working, false)) {
        // Dropped words are skipped before counting, so they do not use up `maxWords`.
        if (unspeakable(word)) continue;
        if (kept == maxWords) break;
        if (!joined.empty()) joined += ' ';
        joined += word;
        ++kept;
    }
    // Edge characters: space, comma, semicolon, colon, em dash, hyphen.
    icu::UnicodeString u = qevkit::IcuUtf8::unicode(joined);
    auto isEdge = [](char16_t c) { return c == ' ' || c == ',' || c == ';' || c == ':' || c == 0x2014 || c == '-'; };
    int32_t start = 0;
    int32_t end = u.length();
    while (start < end && isEdge(u.charAt(start))) ++start;
    while (end > start && isEdge(u.charAt(end - 1))) --end;
    const icu::UnicodeString cut(u, start, end - start);
    bool hasLetter = false;
    for (int32_t i = 0; i < cut.length(); i += U16_LENGTH(cut.char32At(i)))
        hasLetter = hasLetter || u_isalpha(cut.char32At(i));
    // A result without a letter, such as "42 - 7", gives nothing.
    if (cut.isEmpty() || !hasLetter) return std::nullopt;
    const std::string result = qevkit::IcuUtf8::utf8(cut);
    // The joined result is checked again because dropping words can bring a name together, e.g.
    // "Ann /x Lee" becomes "Ann Lee".
    if (result.find_first_of("/~@") != std::string::npos) return std::nullopt;
    if (speakHasName(result, user) || speakHasName(result, full) || speakContainsQev(result)) return std::nullopt;
    if (speakSecretChanged(result) || looksSecret(result)) return std::nullopt;
    return result;
}

std::string laneName(std::string_view raw) {
    const std::string name = qevkit::UnicodeText::lowercased(qevkit::UnicodeText::trimmed(raw));
    // A lane name must be 1 to 32 characters of ASCII lowercase letters, digits and hyphens, with
    // at least one letter.
    bool fits = !name.empty() && qevkit::UnicodeText::characterCount(name) <= 32;
    bool letter = false;
    for (char c : name) {
        const bool lowerLetter = c >= 'a' && c <= 'z';
        fits = fits && (lowerLetter || (c >= '0' && c <= '9') || c == '-');
        letter = letter || lowerLetter;
    }
    if (fits && letter && !looksSecret(name) && !speakContainsQev(name)) return name;
    // Any other name is replaced by the catalogue text for this key, so the raw name is never
    // returned.
    return qevkit::L10n::shared().t("qev.ivu.lane.another");
}

Gate gate(std::function<IvuAccountNames()> names) {
    return [names = std::move(names)](std::string_view text) {
        // The names are fetched on each call, so a changed account name applies to the next text.
        const IvuAccountNames now = names();
        return speakable(text, now.userName, now.fullName);
    };
}

}  // namespace IvuSpeakability

}  // namespace ivukit
