#include "qevkit/foundation/redaction/ivu_redaction.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit::IvuRedaction {

namespace {

using Guard = bool (*)(const icu::UnicodeString&);

bool containsDigit(const icu::UnicodeString& s) {
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        if (u_isdigit(s.char32At(i))) return true;
    return false;
}

bool containsLetterOrMark(const icu::UnicodeString& s) {
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        if (U_GET_GC_MASK(s.char32At(i)) & (U_GC_L_MASK | U_GC_M_MASK)) return true;
    return false;
}

// Long encoded runs are secrets only when they mix digits and letters; a
// long word of letters alone is prose or an identifier.
bool digitAndLetter(const icu::UnicodeString& s) { return containsDigit(s) && containsLetterOrMark(s); }

// A stretch of the UTF-8 text, in bytes.
using Region = std::pair<std::size_t, std::size_t>;

// Where a match can lie, so that an expression runs only on those stretches
// of a large text. Every match of the pattern contains one of `texts`,
// starting at most `maxBefore` bytes after the match's start (-1: anywhere on
// its line), and no match crosses a line feed when `withinLine` is set.
// Look-around sees past a region's edges, so the matches found inside the
// regions are exactly those of the whole text.
struct Anchors {
    std::vector<std::string> texts;  // lower case when the pattern ignores case
    long maxBefore = 0;
    bool withinLine = true;
};

// Caseless matching also folds KELVIN SIGN to "k" and LONG S to "s": a text
// holding either is searched whole rather than by ASCII anchors.
bool holdsNonAsciiFoldingToAscii(std::string_view text) {
    return text.find("\xE2\x84\xAA") != std::string_view::npos || text.find("\xC5\xBF") != std::string_view::npos;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

void addOccurrences(std::string_view text, const std::string& anchor, bool caseless, std::vector<std::size_t>& at) {
    if (!caseless) {
        for (auto p = text.find(anchor); p != std::string_view::npos; p = text.find(anchor, p + 1)) at.push_back(p);
        return;
    }
    const char first = anchor.front();
    const char firstUpper = static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first);
    for (std::size_t i = 0; i + anchor.size() <= text.size(); ++i) {
        if (text[i] != first && text[i] != firstUpper) continue;
        std::size_t k = 1;
        while (k < anchor.size() && asciiLower(text[i + k]) == anchor[k]) ++k;
        if (k == anchor.size()) at.push_back(i);
    }
}

std::vector<Region> anchoredRegions(std::string_view text, const Anchors& anchors, bool caseless) {
    if (caseless && holdsNonAsciiFoldingToAscii(text)) return {{0, text.size()}};
    std::vector<std::size_t> hits;
    for (const auto& anchor : anchors.texts) addOccurrences(text, anchor, caseless, hits);
    std::sort(hits.begin(), hits.end());
    std::vector<Region> regions;
    if (hits.empty()) return regions;
    if (!anchors.withinLine) return {{0, text.size()}};
    for (std::size_t hit : hits) {
        const std::size_t newline = hit == 0 ? std::string_view::npos : text.rfind('\n', hit - 1);
        const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
        std::size_t start = lineStart;
        if (anchors.maxBefore >= 0 && hit > lineStart + static_cast<std::size_t>(anchors.maxBefore))
            start = hit - static_cast<std::size_t>(anchors.maxBefore);
        while (start > lineStart && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t end = text.find('\n', hit);
        if (end == std::string_view::npos) end = text.size();
        if (!regions.empty() && start <= regions.back().second)
            regions.back().second = std::max(regions.back().second, end);
        else
            regions.emplace_back(start, end);
    }
    return regions;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Every base64 match is a whole run of 40 or more base64 characters and the
// "=" signs after it.
std::vector<Region> base64Runs(std::string_view text) {
    std::vector<Region> regions;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isBase64Char(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isBase64Char(text[i])) ++i;
        if (i - start >= 40) regions.emplace_back(start, std::min(i + 2, text.size()));
    }
    return regions;
}

struct SecretPattern {
    std::string label;
    std::unique_ptr<icu::RegexPattern> regex;
    Guard guardMatch = nullptr;
    int preserveGroup = 0;
    bool ignoreCase = false;
    std::optional<Anchors> anchors;  // none: the base64 runs
};

// Begin and end lines of PEM private keys and of OpenPGP private key blocks.
#define PEM_LABEL "[A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----"

std::vector<SecretPattern> buildPatterns() {
    struct Row {
        const char* label;
        bool ignoreCase;
        const char* regex;
        Guard guard;
        int preserveGroup;
        std::vector<std::string> anchors;
        long maxBefore;
        bool withinLine;
    };
    static const Row rows[] = {
        {"private_key",
         false,
         "-----BEGIN " PEM_LABEL "[\\s\\S]*?-----END " PEM_LABEL,
         nullptr,
         0,
         {"-----BEGIN "},
         0,
         false},
        {"private_key", false, "-----BEGIN " PEM_LABEL "[\\s\\S]*", nullptr, 0, {"-----BEGIN "}, 0, false},
        {"connection_string",
         true,
         "\\b(?:postgres|postgresql|mysql|mariadb|redis|mongodb|mongodb\\+srv|amqp|amqps|mssql|oracle)"
         "://[^\\s\"'<>`]+",
         nullptr,
         0,
         {"://"},
         11,
         true},
        {"bearer", true, "\\bbearer[ \\t]+[A-Za-z0-9\\-._~+/]{8,}={0,2}", nullptr, 0, {"bearer"}, 0, true},
        {"token", true, "\\btoken[ \\t]+[A-Za-z0-9\\-._~+/]{12,}={0,2}", containsDigit, 0, {"token"}, 0, true},
        {"token",
         false,
         "\\b(?:ghp_|gho_|ghu_|ghs_|ghr_|github_pat_|sk_ant)[A-Za-z0-9_\\-]{10,}",
         nullptr,
         0,
         {"gh", "github_pat_", "sk_ant"},
         0,
         true},
        {"token", false, "\\bxox[baprs]-[A-Za-z0-9\\-]{10,}", nullptr, 0, {"xox"}, 0, true},
        {"aws_key", true, "\\bAKIA[A-Z0-9]{16}\\b", nullptr, 0, {"akia"}, 0, true},
        {"api_key", false, "\\b(?:sk|pk|rk)[\\-_][A-Za-z0-9_\\-]{12,}", containsDigit, 0, {"k-", "k_"}, 1, true},
        {"api_key", false, "\\bkey[\\-_][A-Za-z0-9_\\-]{20,}", containsDigit, 0, {"key-", "key_"}, 0, true},
        {"jwt", false, "\\beyJ[A-Za-z0-9_\\-]{8,}(?:\\.[A-Za-z0-9_\\-]{8,}){1,2}", nullptr, 0, {"eyJ"}, 0, true},
        {"secret_value",
         false,
         "\\b([A-Z][A-Z0-9_]*(?:API_KEY|APIKEY|SECRET|TOKEN|PASSWORD|PASSWD|CREDENTIAL)[A-Z0-9_]*"
         "[ \\t]*[=:][ \\t]*)"
         "(\"[^\"\\r\\n]{4,}\"|'[^'\\r\\n]{4,}'|[^ \\t\\r\\n]{4,})",
         nullptr,
         1,
         {"API_KEY", "APIKEY", "SECRET", "TOKEN", "PASSW", "CREDENTIAL"},
         -1,
         true},
        {"base64",
         false,
         "(?<![A-Za-z0-9+/])[A-Za-z0-9+/]{40,}={0,2}(?![A-Za-z0-9+/])",
         digitAndLetter,
         0,
         {},
         0,
         true},
    };
    std::vector<SecretPattern> table;
    for (const auto& row : rows) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(row.regex), row.ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
        // The expressions are fixed: a failure here is a fault in this file.
        if (U_FAILURE(status)) std::abort();
        SecretPattern pattern{row.label, std::move(regex), row.guard, row.preserveGroup, row.ignoreCase, {}};
        if (!row.anchors.empty()) pattern.anchors = Anchors{row.anchors, row.maxBefore, row.withinLine};
        table.push_back(std::move(pattern));
    }
    return table;
}

#undef PEM_LABEL

const std::vector<SecretPattern>& secretPatterns() {
    static const std::vector<SecretPattern> table = buildPatterns();
    return table;
}

std::vector<Region> regionsOf(const SecretPattern& pattern, std::string_view text, bool wholeText) {
    if (wholeText) return {{0, text.size()}};
    if (pattern.anchors) return anchoredRegions(text, *pattern.anchors, pattern.ignoreCase);
    return base64Runs(text);
}

// Replaces every accepted match of `pattern` in `text` (UTF-8, matched in
// place through a UText), building the result in `out`; false when nothing
// was replaced.
bool apply(const SecretPattern& pattern, std::string_view text, std::string& out, bool wholeText) {
    const std::vector<Region> regions = regionsOf(pattern, text, wholeText);
    if (regions.empty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.regex->matcher(status));
    if (U_FAILURE(status)) return false;
    matcher->reset(utext.get());
    matcher->useTransparentBounds(true);

    out.clear();
    std::size_t copied = 0;      // text before this is in `out`
    std::size_t searchFrom = 0;  // the end of the last match, replaced or not
    bool replaced = false;
    const std::string marker = "[REDACTED:" + pattern.label + "]";
    for (const auto& [regionStart, regionEnd] : regions) {
        if (regionEnd <= searchFrom) continue;
        status = U_ZERO_ERROR;
        matcher->region(static_cast<int64_t>(std::max(regionStart, searchFrom)), static_cast<int64_t>(regionEnd),
                        status);
        while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
            const auto start = static_cast<std::size_t>(matcher->start64(status));
            const auto end = static_cast<std::size_t>(matcher->end64(status));
            searchFrom = end;
            if (pattern.guardMatch && !pattern.guardMatch(IcuUtf8::unicode(text.substr(start, end - start)))) continue;
            out.append(text, copied, start - copied);
            if (pattern.preserveGroup > 0 && pattern.preserveGroup <= matcher->groupCount()) {
                const int64_t groupStart = matcher->start64(pattern.preserveGroup, status);
                const int64_t groupEnd = matcher->end64(pattern.preserveGroup, status);
                if (U_SUCCESS(status) && groupStart >= 0)
                    out.append(text, static_cast<std::size_t>(groupStart),
                               static_cast<std::size_t>(groupEnd - groupStart));
            }
            out += marker;
            copied = end;
            replaced = true;
        }
    }
    if (!replaced) return false;
    out.append(text, copied);
    return true;
}

std::string redact(std::string_view text, bool wholeText) {
    std::string current(text);
    std::string next;
    for (const auto& pattern : secretPatterns()) {
        if (current.empty()) break;
        if (next.capacity() == 0) next.reserve(current.size() + 64);
        if (apply(pattern, current, next, wholeText)) current.swap(next);
    }
    return current;
}

// "~" is expanded only when a home folder is known; a relative ".." stays.
std::string standardise(std::string_view path, std::string_view home) {
    return LexicalPath::standardize(path, {.home = home.empty() ? std::nullopt : std::optional(home),
                                           .relativeParents = LexicalPath::RelativeParents::keptAsWritten,
                                           .nothingLeft = LexicalPath::NothingLeft::empty});
}

}  // namespace

std::string redactSecrets(std::string_view text) { return redact(text, false); }

std::string redactSecretsScanningWholeText(std::string_view text) { return redact(text, true); }

std::string redactHomePrefix(std::string_view text, std::string_view home) {
    if (text.empty()) return std::string(text);
    const std::string path = standardise(text, home);
    const std::string homePath = standardise(home, {});
    if (!homePath.empty()) {
        if (path == homePath) return "~";
        if (path.size() > homePath.size() && path.starts_with(homePath) && path[homePath.size()] == '/')
            return "~" + path.substr(homePath.size());
    }
    // Any user's home folder: /home/<name>/ or /Users/<name>/ at the start.
    for (std::string_view top : {"/home/", "/Users/"}) {
        if (!path.starts_with(top)) continue;
        const std::size_t slash = path.find('/', top.size());
        if (slash != std::string::npos && slash > top.size()) return "~" + path.substr(slash);
    }
    return path;
}

}  // namespace qevkit::IvuRedaction
