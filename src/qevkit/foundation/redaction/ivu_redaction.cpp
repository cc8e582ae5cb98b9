#include "qevkit/foundation/redaction/ivu_redaction.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/redaction/secret_regions.h"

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

using SecretRegions::Region;

// How the fast path finds where a pattern's matches can start or lie.
enum class Reach {
    anchors,           // from `maxBefore` ahead of each anchor up to it
    nameRuns,          // the start of each run of name characters holding an anchor
    base64Runs,        // the start of each long run of base64 characters
    privateKeyBlocks,  // BEGIN and END lines paired
    privateKeyRest,    // from the first BEGIN line on
};

bool isJwtChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

struct SecretPattern {
    std::string label;
    std::unique_ptr<icu::RegexPattern> regex;
    Guard guardMatch = nullptr;
    int preserveGroup = 0;
    bool ignoreCase = false;
    Reach reach = Reach::anchors;
    std::vector<std::string> anchors;  // lower case when the pattern ignores case
    std::size_t maxBefore = 0;         // from a match's start to its anchor, in bytes
    // A match starting at a word start takes the whole run of these
    // characters after it, so when one tried there fails, every later start
    // in that run fails too and is skipped.
    bool (*decidesItsRun)(char) = nullptr;
    // A byte every match has right after its anchor, when there is one: an
    // anchor without it starts no match (the scheme words, which a blank
    // follows).
    bool (*afterAnchor)(char) = nullptr;
};

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// Begin and end lines of PEM private keys and of OpenPGP private key blocks.
#define PEM_LABEL "[A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----"

// Runs that no later part of an expression can give back are atomic
// ("(?>x*)"): the same matches, without retrying every split of a long run.
// ICU's possessive "x*+" keeps an entry per character and overflows. A
// run with a least length is written "x{n}x*", never "x{n,}": ICU keeps a
// backtracking entry per character of a counted repeat and gives up, with
// an error and no match, on a run of some hundred kilobytes.
std::vector<SecretPattern> buildPatterns() {
    struct Row {
        const char* label;
        bool ignoreCase;
        const char* regex;
        Guard guard;
        int preserveGroup;
        Reach reach;
        std::vector<std::string> anchors;
        std::size_t maxBefore;
        bool (*decidesItsRun)(char);
        bool (*afterAnchor)(char) = nullptr;
    };
    static const Row rows[] = {
        {"private_key",
         false,
         "-----BEGIN " PEM_LABEL "[\\s\\S]*?-----END " PEM_LABEL,
         nullptr,
         0,
         Reach::privateKeyBlocks,
         {},
         0,
         nullptr},
        {"private_key", false, "-----BEGIN " PEM_LABEL "[\\s\\S]*", nullptr, 0, Reach::privateKeyRest, {}, 0, nullptr},
        {"connection_string",
         true,
         "\\b(?:postgres|postgresql|mysql|mariadb|redis|mongodb|mongodb\\+srv|amqp|amqps|mssql|oracle)"
         "://[^\\s\"'<>`]+",
         nullptr,
         0,
         Reach::anchors,
         {"://"},
         11,
         nullptr},
        {"bearer",
         true,
         "\\bbearer(?>[ \\t]+)[A-Za-z0-9\\-._~+/]{8}[A-Za-z0-9\\-._~+/]*={0,2}",
         nullptr,
         0,
         Reach::anchors,
         {"bearer"},
         0,
         nullptr,
         isSpaceOrTab},
        {"token",
         true,
         "\\btoken(?>[ \\t]+)[A-Za-z0-9\\-._~+/]{12}[A-Za-z0-9\\-._~+/]*={0,2}",
         containsDigit,
         0,
         Reach::anchors,
         {"token"},
         0,
         nullptr,
         isSpaceOrTab},
        {"token",
         false,
         "\\b(?:ghp_|gho_|ghu_|ghs_|ghr_|github_pat_|sk_ant)[A-Za-z0-9_\\-]{10}[A-Za-z0-9_\\-]*",
         nullptr,
         0,
         Reach::anchors,
         {"gh", "github_pat_", "sk_ant"},
         0,
         nullptr},
        {"token",
         false,
         "\\bxox[baprs]-[A-Za-z0-9\\-]{10}[A-Za-z0-9\\-]*",
         nullptr,
         0,
         Reach::anchors,
         {"xox"},
         0,
         nullptr},
        {"aws_key", true, "\\bAKIA[A-Z0-9]{16}\\b", nullptr, 0, Reach::anchors, {"akia"}, 0, nullptr},
        // Google's API keys: AIza and 35 more; one short of the long run
        // the base64 row would take.
        {"api_key",
         false,
         "\\bAIza[A-Za-z0-9_\\-]{35}(?>[A-Za-z0-9_\\-]*)",
         nullptr,
         0,
         Reach::anchors,
         {"AIza"},
         0,
         nullptr},
        {"api_key",
         false,
         "\\b(?:sk|pk|rk)[\\-_][A-Za-z0-9_\\-]{12}[A-Za-z0-9_\\-]*",
         containsDigit,
         0,
         Reach::anchors,
         {"k-", "k_"},
         1,
         nullptr},
        {"api_key",
         false,
         "\\bkey[\\-_][A-Za-z0-9_\\-]{20}[A-Za-z0-9_\\-]*",
         containsDigit,
         0,
         Reach::anchors,
         {"key-", "key_"},
         0,
         nullptr},
        {"jwt",
         false,
         "\\beyJ[A-Za-z0-9_\\-]{8}(?>[A-Za-z0-9_\\-]*)(?:\\.[A-Za-z0-9_\\-]{8}(?>[A-Za-z0-9_\\-]*)){1,2}",
         nullptr,
         0,
         Reach::anchors,
         {"eyJ"},
         0,
         isJwtChar},
        // The name is a whole run of name characters holding a keyword after
        // its first letter: a look-ahead finds the keyword, then the run is
        // taken whole, so a long name is read once rather than once per split.
        {"secret_value",
         false,
         "\\b([A-Z](?=[A-Z0-9_]*(?:API_KEY|APIKEY|SECRET|TOKEN|PASSWORD|PASSWD|CREDENTIAL))(?>[A-Z0-9_]*)"
         "(?>[ \\t]*)[=:](?>[ \\t]*))"
         "(\"[^\"\\r\\n]{4}[^\"\\r\\n]*\"|'[^'\\r\\n]{4}[^'\\r\\n]*'|[^ \\t\\r\\n]{4}[^ \\t\\r\\n]*)",
         nullptr,
         1,
         Reach::nameRuns,
         {"API_KEY", "APIKEY", "SECRET", "TOKEN", "PASSW", "CREDENTIAL"},
         0,
         nullptr},
        {"base64",
         false,
         "(?<![A-Za-z0-9+/])[A-Za-z0-9+/]{40}[A-Za-z0-9+/]*={0,2}(?![A-Za-z0-9+/])",
         digitAndLetter,
         0,
         Reach::base64Runs,
         {},
         0,
         nullptr},
    };
    std::vector<SecretPattern> table;
    for (const auto& row : rows) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(row.regex), row.ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
        // The expressions are fixed: a failure here is a fault in this file.
        if (U_FAILURE(status) || (row.afterAnchor && row.anchors.size() != 1)) std::abort();
        table.push_back(SecretPattern{row.label, std::move(regex), row.guard, row.preserveGroup, row.ignoreCase,
                                      row.reach, row.anchors, row.maxBefore, row.decidesItsRun, row.afterAnchor});
    }
    return table;
}

#undef PEM_LABEL

const std::vector<SecretPattern>& secretPatterns() {
    static const std::vector<SecretPattern> table = buildPatterns();
    return table;
}

// One pass over a text that rules out every pattern with nothing to look at
// in it: bit i is set when pattern i has an anchor in the text (or, when it
// ignores case, a character folding to ASCII), a long base64 run or a BEGIN
// line to start from. A pattern whose bit is clear finds no place to try and
// would change nothing, so most texts are copied after this pass alone.
using PatternSet = std::uint32_t;

struct AnchorProbe {
    std::string_view anchor;  // lower case when caseless
    bool caseless = false;
    PatternSet patterns = 0;
    bool (*then)(char) = nullptr;  // the byte after the anchor, when it is fixed
};

struct AnchorPreScan {
    std::array<std::vector<AnchorProbe>, 256> byFirstByte;
    // Whether any anchor starts with these two bytes, at bit (first << 8 |
    // second): most places fail here without looking at the probes.
    std::bitset<65536> pairs;
    PatternSet base64Patterns = 0;
};

char preScanLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

constexpr bool isPreScanBase64Byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

const AnchorPreScan& anchorPreScan() {
    static const AnchorPreScan scan = [] {
        AnchorPreScan built;
        auto file = [&](std::string_view anchor, bool caseless, PatternSet bit, bool (*then)(char) = nullptr) {
            // Every anchor has two bytes or more; a caseless one's letters
            // are met in either case.
            auto cases = [&](char c) {
                std::vector<unsigned char> both{static_cast<unsigned char>(c)};
                if (caseless && c >= 'a' && c <= 'z') both.push_back(static_cast<unsigned char>(c - 32));
                return both;
            };
            if (anchor.size() < 2) std::abort();
            for (unsigned char first : cases(anchor[0])) {
                built.byFirstByte[first].push_back({anchor, caseless, bit, then});
                for (unsigned char second : cases(anchor[1])) built.pairs.set(std::size_t{first} << 8 | second);
            }
        };
        const auto& table = secretPatterns();
        static_assert(sizeof(PatternSet) * 8 >= 16);
        if (table.size() > sizeof(PatternSet) * 8) std::abort();
        for (std::size_t i = 0; i < table.size(); ++i) {
            const SecretPattern& pattern = table[i];
            const PatternSet bit = PatternSet{1} << i;
            switch (pattern.reach) {
                case Reach::anchors:
                case Reach::nameRuns:
                    for (const std::string& anchor : pattern.anchors)
                        file(anchor, pattern.ignoreCase, bit, pattern.afterAnchor);
                    break;
                case Reach::base64Runs: built.base64Patterns |= bit; break;
                case Reach::privateKeyBlocks:
                case Reach::privateKeyRest: file("-----BEGIN ", false, bit); break;
            }
            if (pattern.ignoreCase) {
                // KELVIN SIGN and LONG S: the pattern then searches the whole text.
                file("\xE2\x84\xAA", false, bit);
                file("\xC5\xBF", false, bit);
            }
        }
        return built;
    }();
    return scan;
}

bool probeMatchesAt(std::string_view text, std::size_t at, const AnchorProbe& probe) {
    if (text.size() - at < probe.anchor.size()) return false;
    // Anchors are a few bytes long and most differ at their second: a plain
    // loop beats a call to compare.
    for (std::size_t k = 1; k < probe.anchor.size(); ++k) {
        const char c = probe.caseless ? preScanLower(text[at + k]) : text[at + k];
        if (c != probe.anchor[k]) return false;
    }
    const std::size_t after = at + probe.anchor.size();
    return !probe.then || (after < text.size() && probe.then(text[after]));
}

// The base64 bytes as a table: the scan below reads it once per byte.
constexpr std::array<bool, 256> kPreScanBase64 = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = isPreScanBase64Byte(static_cast<char>(c));
    return table;
}();

// The probes of the anchors that may start at `i`, where the pairs let it through.
void probeAt(const AnchorPreScan& scan, std::string_view text, std::size_t i, PatternSet& found) {
    for (const AnchorProbe& probe : scan.byFirstByte[static_cast<unsigned char>(text[i])])
        if ((found & probe.patterns) != probe.patterns && probeMatchesAt(text, i, probe)) found |= probe.patterns;
}

// The anchors' first two bytes as one expression over a byte and the next,
// for sixteen places at once with the compiler's vector types (or for one
// place with plain bytes). It may let through places no anchor starts at;
// whether it lets through every pair an anchor starts with is checked
// against the table once, and the scan keeps to the pairs alone otherwise.
template <class Bytes>
auto anchorPairs(Bytes c, Bytes n) {
    const Bytes cl = c | 0x20, nl = n | 0x20;  // ASCII letters in lower case, and a few other bytes
    return ((cl == 'b') & (nl == 'e')) | ((cl == 't') & (nl == 'o')) | ((cl == 'a') & (nl == 'k')) |
           ((c == ':') & (n == '/')) | ((c == 'g') & ((n == 'h') | (n == 'i'))) | ((c == 's') & (n == 'k')) |
           ((c == 'x') & (n == 'o')) | ((c == 'A') & ((n == 'I') | (n == 'P'))) |
           ((c == 'k') & ((n == '-') | (n == '_') | (n == 'e'))) | ((c == 'e') & (n == 'y')) |
           ((c == 'S') & (n == 'E')) | ((c == 'P') & (n == 'A')) | ((c == 'C') & (n == 'R')) |
           ((c == '-') & (n == '-')) | ((c == 0xE2) & (n == 0x84)) | ((c == 0xC5) & (n == 0xBF));
}

using ScanBytes = unsigned char __attribute__((vector_size(16)));

bool pairsCoverTheAnchors() {
    static const bool covered = [] {
        const AnchorPreScan& scan = anchorPreScan();
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned b = 0; b < 256; ++b)
                if (scan.pairs[a << 8 | b] &&
                    !anchorPairs(static_cast<unsigned char>(a), static_cast<unsigned char>(b)))
                    return false;
        return true;
    }();
    return covered;
}

// How a run of base64 bytes goes on over eight bytes, `ones` holding 0xFF
// for each such byte in memory order: true when it reaches the long run's
// length there.
bool base64RunReaches(std::uint64_t ones, std::size_t& run) {
    if (ones == ~std::uint64_t{0}) {
        run += 8;
        return run >= 40;
    }
    // The run so far and the bytes that go on with it; then the run that
    // the last bytes start, which no run inside eight bytes can reach.
    const bool reached = run + static_cast<std::size_t>(__builtin_ctzll(~ones) / 8) >= 40;
    run = static_cast<std::size_t>(__builtin_clzll(~ones) / 8);
    return reached;
}

PatternSet possiblePatterns(std::string_view text) {
    const AnchorPreScan& scan = anchorPreScan();
    PatternSet found = 0;
    std::size_t base64Run = 0;
    std::size_t i = 0;
    // The block scan reads each half's bytes as one number, lowest address
    // lowest: on a big-endian machine every place goes byte by byte.
    if (std::endian::native == std::endian::little && pairsCoverTheAnchors()) {
        // Sixteen places at a time while a next byte follows each.
        for (; i + 17 <= text.size(); i += 16) {
            ScanBytes c, n;
            std::memcpy(&c, text.data() + i, 16);
            std::memcpy(&n, text.data() + i + 1, 16);
            const auto base64 = ((c >= 'A') & (c <= 'Z')) | ((c >= 'a') & (c <= 'z')) | ((c >= '0') & (c <= '9')) |
                                (c == '+') | (c == '/');
            std::uint64_t halves[2];
            std::memcpy(halves, &base64, 16);
            if (base64RunReaches(halves[0], base64Run) | base64RunReaches(halves[1], base64Run))
                found |= scan.base64Patterns;
            const auto pairs = anchorPairs(c, n);
            std::memcpy(halves, &pairs, 16);
            for (int half = 0; half < 2; ++half)
                for (std::uint64_t bits = halves[half]; bits != 0;) {
                    const int bit = __builtin_ctzll(bits);  // a place's byte is all ones
                    bits &= ~(std::uint64_t{0xFF} << bit);
                    const std::size_t at = i + static_cast<std::size_t>(half * 8 + bit / 8);
                    // The gate is wider than the pairs: each place it lets through is asked again.
                    if (scan.pairs[std::size_t{static_cast<unsigned char>(text[at])} << 8 |
                                   static_cast<unsigned char>(text[at + 1])])
                        probeAt(scan, text, at, found);
                }
        }
    }
    for (; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // Counts the run without a branch: a byte outside base64 sets it to nought.
        base64Run = kPreScanBase64[u] ? base64Run + 1 : 0;
        if (base64Run == 40) found |= scan.base64Patterns;
        if (i + 1 == text.size() || !scan.pairs[std::size_t{u} << 8 | static_cast<unsigned char>(text[i + 1])])
            continue;
        probeAt(scan, text, i, found);
    }
    return found;
}

// One text being rewritten by one pattern: matches are taken in order,
// checked by the guard, and replaced by the marker in `out`.
class Rewrite {
public:
    Rewrite(const SecretPattern& pattern, std::string_view text, std::string& out)
        : pattern_(pattern), text_(text), out_(out), marker_("[REDACTED:" + pattern.label + "]") {
        out_.clear();
        out_.reserve(text.size() + text.size() / 8 + 64);
    }

    // The end of the last match, replaced or not: no match starts before it.
    std::size_t searchFrom() const { return searchFrom_; }

    void take(icu::RegexMatcher& matcher, UErrorCode& status) {
        const auto start = static_cast<std::size_t>(matcher.start64(status));
        const auto end = static_cast<std::size_t>(matcher.end64(status));
        if (U_FAILURE(status)) return;
        searchFrom_ = end;
        if (pattern_.guardMatch && !pattern_.guardMatch(IcuUtf8::unicode(text_.substr(start, end - start)))) return;
        out_.append(text_, copied_, start - copied_);
        const std::size_t putFrom = out_.size();
        if (pattern_.preserveGroup > 0 && pattern_.preserveGroup <= matcher.groupCount()) {
            const int64_t groupStart = matcher.start64(pattern_.preserveGroup, status);
            const int64_t groupEnd = matcher.end64(pattern_.preserveGroup, status);
            if (U_SUCCESS(status) && groupStart >= 0)
                out_.append(text_, static_cast<std::size_t>(groupStart),
                            static_cast<std::size_t>(groupEnd - groupStart));
        }
        out_ += marker_;
        put_.emplace_back(putFrom, out_.size());
        copied_ = end;
        replaced_ = true;
    }

    // Where in `out` the texts put in lie (a kept group and its marker):
    // all that is new next to the text around it.
    const std::vector<Region>& put() const { return put_; }

    bool finish() {
        if (replaced_) out_.append(text_, copied_);
        return replaced_;
    }

private:
    const SecretPattern& pattern_;
    std::string_view text_;
    std::string& out_;
    const std::string marker_;
    std::size_t copied_ = 0;  // text before this is in `out_`
    std::size_t searchFrom_ = 0;
    bool replaced_ = false;
    std::vector<Region> put_;
};

// Every match inside `regions`, as a search of the whole text finds them.
void findWithin(const std::vector<Region>& regions, icu::RegexMatcher& matcher, Rewrite& rewrite) {
    for (const auto& [regionStart, regionEnd] : regions) {
        if (regionEnd <= rewrite.searchFrom()) continue;
        UErrorCode status = U_ZERO_ERROR;
        matcher.region(static_cast<int64_t>(std::max(regionStart, rewrite.searchFrom())),
                       static_cast<int64_t>(regionEnd), status);
        while (U_SUCCESS(status) && matcher.find(status) && U_SUCCESS(status)) rewrite.take(matcher, status);
    }
}

// Whether a word certainly starts at `at`: nothing or an ASCII non-word byte
// before it.
bool startsWord(std::string_view text, std::size_t at) {
    if (at == 0) return true;
    const char c = text[at - 1];
    return static_cast<unsigned char>(c) < 0x80 &&
           !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
}

// Tries the pattern at each place a match can start, in order, as a search
// of the whole text would meet them.
void tryAt(const SecretPattern& pattern, std::string_view text, const std::vector<std::size_t>& starts,
           icu::RegexMatcher& matcher, Rewrite& rewrite) {
    std::size_t skipUntil = 0;
    for (std::size_t start : starts) {
        if (start < rewrite.searchFrom() || start < skipUntil) continue;
        UErrorCode status = U_ZERO_ERROR;
        matcher.region(static_cast<int64_t>(start), static_cast<int64_t>(text.size()), status);
        if (U_FAILURE(status)) continue;
        if (matcher.lookingAt(status) && U_SUCCESS(status)) {
            rewrite.take(matcher, status);
        } else if (pattern.decidesItsRun && startsWord(text, start)) {
            skipUntil = SecretRegions::runEnd(text, start, pattern.decidesItsRun);
        }
    }
}

// Replaces every accepted match of `pattern` in `text` (UTF-8, matched in
// place through a UText), building the result in `out`; false when nothing
// was replaced.
bool apply(const SecretPattern& pattern, std::string_view text, std::string& out, bool wholeText,
           std::vector<Region>& put) {
    std::vector<Region> regions;
    std::vector<std::size_t> starts;
    const bool searchWhole = wholeText || (pattern.ignoreCase && SecretRegions::holdsNonAsciiFoldingToAscii(text));
    if (searchWhole) {
        regions = {{0, text.size()}};
    } else {
        switch (pattern.reach) {
            case Reach::anchors: {
                auto hits = SecretRegions::anchorHits(text, pattern.anchors, pattern.ignoreCase);
                if (pattern.afterAnchor) {
                    // One anchor: the table's check below holds it so.
                    const std::size_t length = pattern.anchors.front().size();
                    std::erase_if(hits, [&](std::size_t hit) {
                        return hit + length >= text.size() || !pattern.afterAnchor(text[hit + length]);
                    });
                }
                starts = SecretRegions::startsBefore(text, hits, pattern.maxBefore);
                break;
            }
            case Reach::nameRuns:
                starts = SecretRegions::nameStarts(
                    text, SecretRegions::anchorHits(text, pattern.anchors, pattern.ignoreCase), isNameChar);
                break;
            case Reach::base64Runs: starts = SecretRegions::base64RunStarts(text); break;
            case Reach::privateKeyBlocks: regions = SecretRegions::privateKeyBlocks(text); break;
            case Reach::privateKeyRest: regions = SecretRegions::privateKeyRest(text); break;
        }
        if (regions.empty() && starts.empty()) return false;
    }

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.regex->matcher(status));
    if (U_FAILURE(status)) return false;
    matcher->reset(utext.get());
    matcher->useTransparentBounds(true);

    Rewrite rewrite(pattern, text, out);
    findWithin(regions, *matcher, rewrite);
    tryAt(pattern, text, starts, *matcher, rewrite);
    put = rewrite.put();
    return rewrite.finish();
}

// The patterns a rewritten text may now hold that it did not before: only
// next to what was put in can an anchor or a base64 run be new, so each
// insertion is looked at with as many bytes either side as the longest
// anchor and run need, never the whole text again.
PatternSet possibleAround(std::string_view text, const std::vector<Region>& put) {
    static const std::size_t reach = [] {
        std::size_t longest = 0;
        for (const auto& probes : anchorPreScan().byFirstByte)
            for (const AnchorProbe& probe : probes) longest = std::max(longest, probe.anchor.size());
        // A run counts at 40 bytes; an anchor's next byte is looked at too.
        return std::max<std::size_t>(longest + 1, 40);
    }();
    PatternSet found = 0;
    std::size_t scanned = 0;  // windows overlap: each byte is looked at from its first window on
    for (const auto& [from, to] : put) {
        const std::size_t start = from > reach ? from - reach : 0;
        const std::size_t end = std::min(text.size(), to + reach);
        if (end <= scanned) continue;
        found |= possiblePatterns(text.substr(start, end - start));
        scanned = end;
    }
    return found;
}

std::string redact(std::string_view text, bool wholeText) {
    PatternSet possible = wholeText ? ~PatternSet{0} : possiblePatterns(text);
    std::string current(text);
    if (possible == 0) return current;
    std::string next;
    std::vector<Region> put;
    const auto& table = secretPatterns();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (current.empty()) break;
        if ((possible & (PatternSet{1} << i)) == 0) continue;
        if (next.capacity() == 0) next.reserve(current.size() + 64);
        if (!apply(table[i], current, next, wholeText, put)) continue;
        current.swap(next);
        // The marker put in may be next to the start of another pattern.
        if (!wholeText) possible |= possibleAround(current, put);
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

bool mayHoldSecrets(std::string_view text) { return possiblePatterns(text) != 0; }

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
