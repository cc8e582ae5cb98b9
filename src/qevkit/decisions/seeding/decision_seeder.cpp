/*
 * Turns commit subjects into candidate decision records and recognises document references. A
 * subject qualifies only if it opens with a conventional type prefix and either cites a document
 * or contains an em dash. Qualifying candidates are ranked by strength, then by newest, then by
 * id, and cut to the limit. Patterns are compiled once per thread and matched case-insensitively
 * on UTF-16 text.
 */
#include "qevkit/decisions/seeding/decision_seeder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <unicode/regex.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::DecisionSeeder {

namespace {

// The cache is keyed by the pointer, not the text, so it only works for the constants below, each
// compiled once per thread.
const icu::RegexPattern& seederPattern(const char* source) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse;
    static thread_local std::map<const char*, std::unique_ptr<icu::RegexPattern>> compiled;
    auto& slot = compiled[source];
    if (!slot)
        slot.reset(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), UREGEX_CASE_INSENSITIVE, parse, status));
    return *slot;
}

// Case-insensitive and anchored at the start: "Fix(parser)!: tidy" matches up to "tidy", and
// "chore: x" does not match.
constexpr const char* kDecisionPrefix = R"(^(feat|fix|refactor|sec|perf)(\([^)]*\))?!?:\s*)";
// Unanchored: "see Docs/042" matches "Docs/042", and in "docs/12345" the match is "docs/1234".
constexpr const char* kDocReference = R"(docs?[/ ](\d{2,4}))";

// The end of the decision prefix in `subject` (in UTF-16 units), or none.
std::optional<int32_t> seederPrefixEnd(const icu::UnicodeString& subject) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(seederPattern(kDecisionPrefix).matcher(subject, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return matcher->end(status);
}

std::optional<std::string> seederDocDigits(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(seederPattern(kDocReference).matcher(text, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    // group() is the whole match, such as "Docs/042"; keeping ASCII digits gives "042". \d also
    // matches non-ASCII digits, which this filter drops, so the digit string can come out empty.
    const icu::UnicodeString matched = matcher->group(status);
    std::string digits;
    for (int32_t i = 0; i < matched.length(); ++i) {
        const char16_t c = matched.charAt(i);
        if (c >= u'0' && c <= u'9') digits.push_back(static_cast<char>(c));
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace

// "see doc 17" gives "docs/17"; the leading zeros in "docs/042" are kept.
std::optional<std::string> docReference(std::string_view text) {
    auto digits = seederDocDigits(IcuUtf8::unicode(text));
    if (!digits) return std::nullopt;
    return "docs/" + *digits;
}

std::optional<std::string> canonicalDocRef(std::string_view text) {
    const std::string trimmed(UnicodeText::trimmed(text));
    if (trimmed.empty()) return std::nullopt;
    auto reference = docReference(trimmed);
    // Accepts only text already in canonical form: "docs/17" passes, while "doc/17" and "DOCS/17"
    // produce "docs/17" but do not equal it.
    if (reference && *reference == trimmed) return trimmed;
    return std::nullopt;
}

std::vector<DecisionRecord> candidates(const std::vector<SeedCommit>& commits, std::size_t limit,
                                       std::string_view home) {
    struct Candidate {
        Strength strength;
        DecisionRecord record;
    };
    std::vector<Candidate> found;
    std::set<std::string> ids;
    for (const auto& commit : commits) {
        const std::string subject(UnicodeText::trimmed(commit.subject));
        const icu::UnicodeString wide = IcuUtf8::unicode(subject);
        auto prefixEnd = seederPrefixEnd(wide);
        if (!prefixEnd) continue;
        Candidate candidate;
        if (auto digits = seederDocDigits(wide)) {
            candidate.strength = Strength::citesADoc;
            candidate.record.docRef = "docs/" + *digits;
        } else if (subject.find("\u2014") != std::string::npos) {
            candidate.strength = Strength::carriesAReason;
        } else {
            continue;
        }
        // Ids repeated within the input keep the first commit in input order, before sorting; a
        // sha shorter than 12 characters is used whole.
        std::string id = "seed-" + commit.sha.substr(0, 12);
        if (!ids.insert(id).second) continue;
        // The prefix end is in UTF-16 units, so the title is cut from the wide string; if nothing
        // follows the prefix, the whole subject becomes the title.
        std::string title(UnicodeText::trimmed(IcuUtf8::utf8(wide.tempSubString(*prefixEnd))));
        if (title.empty()) title = subject;
        DecisionRecord& record = candidate.record;
        record.id = std::move(id);
        record.title = std::move(title);
        record.repoRoot = standardDecisionPath(commit.repoRoot, home);
        record.origin = DecisionOrigin::gitHistory;
        record.decidedAt = commit.authoredAt;
        record.commitSha = commit.sha;
        found.push_back(std::move(candidate));
    }
    // Negating the strength puts higher Strength values first; swapping the dates between the
    // tuples puts later decidedAt first; ids break ties in ascending order.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return std::tuple(-static_cast<int>(a.strength), b.record.decidedAt, std::string_view(a.record.id)) <
               std::tuple(-static_cast<int>(b.strength), a.record.decidedAt, std::string_view(b.record.id));
    });
    std::vector<DecisionRecord> out;
    // The limit applies after ranking, so the weakest and oldest are cut; a limit of 0 gives an
    // empty result.
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) out.push_back(std::move(found[i].record));
    return out;
}

}  // namespace qevkit::DecisionSeeder
