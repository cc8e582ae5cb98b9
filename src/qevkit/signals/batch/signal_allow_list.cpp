/*
 * Filters a signal batch down to the keys, value types and ranges the allow-list names, then turns
 * it into the text that leaves the machine. A SignalBatch goes through toJson, then BoundedJson
 * parsing, then sanitize, and the result is dumped with a two-space indent. sanitize refuses the
 * whole batch when schema, installId, day or app fail. Entries in perf, usage, errors, proposals
 * and shared that fail are dropped one by one. SignalsClassifier lower-cases a free text, splits
 * it into word tokens and picks the first surface row and the first kind row that contain one of
 * its words.
 */
#include "qevkit/signals/batch/signal_allow_list.h"

#include <cmath>
#include <functional>

#include <unicode/locid.h>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/icu_pattern.h"

namespace qevkit {

namespace SignalAllowList {

namespace {

// The patterns are anchored with \A and \z: the whole string, never up to a
// trailing line break as `$` would allow.
bool matchesAllowed(const nlohmann::json& value, const IcuPattern& pattern) {
    // A non-string value, or an empty result from foundIn, counts as no match, so the key is left
    // out of the output.
    return value.is_string() && pattern.foundIn(value.get_ref<const std::string&>()).value_or(false);
}

// A JSON number that is finite; booleans never count.
std::optional<double> allowedNumber(const nlohmann::json& value) {
    // is_number is true for integer, unsigned and float values but false for booleans, because
    // nlohmann::json stores booleans as their own type.
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // NaN and infinities are rejected before any range check, because NaN compares false with
    // every bound and would otherwise slip past the limits below.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Keeps each entry whose key passes known and whose value is a finite number in range. Anything
// else is dropped, and a non-object input gives an empty object rather than a refusal.
nlohmann::json allowedCounts(const nlohmann::json& input, const std::function<bool(const std::string&)>& known,
                             bool wholeMode) {
    nlohmann::json out = nlohmann::json::object();
    if (!input.is_object()) return out;
    for (const auto& [key, value] : input.items()) {
        if (!known(key)) continue;
        const auto number = allowedNumber(value);
        if (!number) continue;
        if (wholeMode) {
            // Whole mode needs a non-negative integer no larger than maxCount. For example, 3.0
            // passes and is stored as 3, while 2.5 and -1 are dropped.
            if (*number != std::round(*number) || *number < 0 || *number > double(maxCount)) continue;
            out[key] = std::int64_t(*number);
        } else {
            // Perf values may be fractional but must lie between 0 and maxPerfValue. For example,
            // 12.5 is kept and 2e9 is dropped.
            if (*number < 0 || *number > maxPerfValue) continue;
            out[key] = *number;
        }
    }
    return out;
}

// An unknown or missing product makes sanitize refuse the whole batch. The other app fields are
// copied only when valid and are otherwise left out.
std::optional<nlohmann::json> allowedApp(const nlohmann::json& app) {
    if (!app.is_object()) return std::nullopt;
    const auto product = app.find("product");
    if (product == app.end() || !product->is_string() ||
        !SignalVocabulary::holds(SignalVocabulary::products, product->get<std::string>())) {
        return std::nullopt;
    }
    // A version is one to four dot-separated groups of one to four digits. For example, "1.2.3"
    // passes, but "1.2.3.4.5" and "v1" do not.
    static const IcuPattern kVersion(R"(\A[0-9]{1,4}(\.[0-9]{1,4}){0,3}\z)");
    static const IcuPattern kBuild(R"(\A[0-9]{1,6}\z)");
    nlohmann::json out = {{"product", *product}};
    if (const auto v = app.find("version"); v != app.end() && matchesAllowed(*v, kVersion)) out["version"] = *v;
    if (const auto b = app.find("build"); b != app.end() && matchesAllowed(*b, kBuild)) out["build"] = *b;
    if (const auto m = app.find("macOS"); m != app.end()) {
        const auto number = allowedNumber(*m);
        // Only whole numbers from 10 to 99 are kept, so the 0 that SignalAppFacts::current writes
        // when no os-release version was found is dropped.
        if (number && *number == std::round(*number) && *number >= 10 && *number <= 99)
            out["macOS"] = std::int64_t(*number);
    }
    if (const auto c = app.find("cpu");
        c != app.end() && c->is_string() && SignalVocabulary::holds(SignalVocabulary::cpus, c->get<std::string>())) {
        out["cpu"] = *c;
    }
    if (const auto p = app.find("plan");
        p != app.end() && p->is_string() && SignalVocabulary::holds(SignalVocabulary::plans, p->get<std::string>())) {
        out["plan"] = *p;
    }
    return out;
}

// Keeps ideas with a known surface and kind and with non-empty text of at most
// maxSharedTextCharacters scalars.
nlohmann::json allowedIdeas(const nlohmann::json& input) {
    nlohmann::json out = nlohmann::json::array();
    if (!input.is_array()) return out;
    std::size_t looked = 0;
    for (const auto& idea : input) {
        // The limit counts entries looked at, not entries kept. With 25 entries whose first 20 are
        // invalid, the result is empty.
        if (looked++ >= maxShared) break;
        if (!idea.is_object()) continue;
        const auto surface = idea.find("surface");
        const auto kind = idea.find("kind");
        const auto text = idea.find("text");
        if (surface == idea.end() || kind == idea.end() || text == idea.end() || !surface->is_string() ||
            !kind->is_string() || !text->is_string()) {
            continue;
        }
        if (!SignalVocabulary::holds(SignalVocabulary::surfaces, surface->get<std::string>()) ||
            !SignalVocabulary::holds(SignalVocabulary::kinds, kind->get<std::string>())) {
            continue;
        }
        const auto& words = text->get_ref<const std::string&>();
        // Length is counted in Unicode scalars rather than bytes, so 2000 characters of multi-byte
        // text still pass.
        if (words.empty() || scalarCount(words) > maxSharedTextCharacters) continue;
        out.push_back({{"surface", *surface}, {"kind", *kind}, {"text", *text}});
    }
    return out;
}

}  // namespace

// Built once on first use by joining every surface to every kind with a dot: 9 × 7 = 63 keys such
// as "findings.perf". This is the same form SignalBatch::proposalKey produces.
const std::set<std::string>& proposalKeys() {
    static const std::set<std::string> kKeys = [] {
        std::set<std::string> keys;
        for (const auto s : SignalVocabulary::surfaces) {
            for (const auto k : SignalVocabulary::kinds) keys.insert(std::string(s) + "." + std::string(k));
        }
        return keys;
    }();
    return kKeys;
}

std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "é" is two
    // bytes but counts as one scalar.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The patterns are compiled once on the first call. The object needs the exact schema string, an
// installId in 8-4-4-4-12 hex form, a day made of digits in 4-2-2 groups and a valid app, or
// nothing is returned.
std::optional<nlohmann::json> sanitize(const nlohmann::json& value) {
    static const IcuPattern kInstallId(
        R"(\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\z)");
    static const IcuPattern kDay(R"(\A[0-9]{4}-[0-9]{2}-[0-9]{2}\z)");
    if (!value.is_object()) return std::nullopt;
    const auto schema = value.find("schema");
    if (schema == value.end() || !schema->is_string() || schema->get<std::string>() != SignalsSchema::version) {
        return std::nullopt;
    }
    const auto installId = value.find("installId");
    const auto day = value.find("day");
    if (installId == value.end() || !matchesAllowed(*installId, kInstallId)) return std::nullopt;
    if (day == value.end() || !matchesAllowed(*day, kDay)) return std::nullopt;
    const auto appIt = value.find("app");
    // A missing app refuses the batch. allowedApp then rebuilds app from its allowed fields only.
    if (appIt == value.end()) return std::nullopt;
    auto app = allowedApp(*appIt);
    if (!app) return std::nullopt;
    // Returns a copy of the member, or a null json when it is absent. The section filters below
    // then see a non-object or non-array and produce an empty section instead of failing.
    const auto member = [&value](const char* key) {
        const auto it = value.find(key);
        return it == value.end() ? nlohmann::json() : *it;
    };
    nlohmann::json out = {{"schema", *schema}, {"installId", *installId}, {"day", *day}, {"app", *app}};
    // Adapts a vocabulary array into the predicate allowedCounts expects. The inner lambda refers
    // to a static array, so the reference outlives the call.
    const auto in = [](const auto& set) {
        return [&set](const std::string& k) { return SignalVocabulary::holds(set, k); };
    };
    // Each of the five sections is always written, even when nothing survives, and only perf keeps
    // fractional values.
    out["perf"] = allowedCounts(member("perf"), in(SignalVocabulary::perfMetrics), false);
    out["usage"] = allowedCounts(member("usage"), in(SignalVocabulary::surfaces), true);
    out["errors"] = allowedCounts(member("errors"), in(SignalVocabulary::errorCodes), true);
    out["proposals"] = allowedCounts(
        member("proposals"), [](const std::string& k) { return proposalKeys().contains(k); }, true);
    out["shared"] = allowedIdeas(member("shared"));
    return out;
}

// Text that does not parse, or parses to a scalar, gives nothing. The two-space dump is the exact
// set of bytes that is sent and shown.
std::optional<std::string> wireBytesFromJson(std::string_view json) {
    const auto parsed = BoundedJson::parse(json);
    if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) return std::nullopt;
    const auto clean = sanitize(parsed);
    if (!clean) return std::nullopt;
    return clean->dump(2);
}

// Round-trips through text, so a batch built in memory passes the same parser and filter as stored
// JSON.
std::optional<std::string> wireBytes(const SignalBatch& batch) { return wireBytesFromJson(batch.toJson().dump()); }

}  // namespace SignalAllowList

namespace SignalsClassifier {

namespace {

// One classifier entry: the enum case as an int, plus the lower-case words or phrases that select
// it.
struct ClassifierRow {
    int value;
    std::vector<std::string_view> words;
};

// Row order decides overlaps, because the first row with any matching word wins. A text containing
// both "review" and "radar" is classed as findings.
const std::vector<ClassifierRow>& surfaceRows() {
    static const std::vector<ClassifierRow> kRows = {
        {int(SignalSurface::findings), {"finding", "findings", "qev", "review", "reviewer", "severity"}},
        {int(SignalSurface::radar), {"radar"}},
        {int(SignalSurface::bylaw), {"bylaw", "bylaws", "policy", "claude.md", "agents.md"}},
        {int(SignalSurface::decisions), {"decision", "decisions", "drift"}},
        {int(SignalSurface::team), {"team", "crew", "seat", "roster", "spend", "account"}},
        {int(SignalSurface::vault), {"vault", "daily note"}},
        {int(SignalSurface::jobs), {"job", "jobs", "schedule", "scheduled"}},
        {int(SignalSurface::ivu), {"ivu", "orb", "voice", "chat"}},
    };
    return kRows;
}

// The same first-match rule applies here. Security comes first, so "slow token leak" is classed as
// security, not perf.
const std::vector<ClassifierRow>& kindRows() {
    static const std::vector<ClassifierRow> kRows = {
        {int(SignalKind::security),
         {"security", "secret", "leak", "token", "credential", "auth", "permission", "encrypt", "privacy", "exploit"}},
        {int(SignalKind::honesty),
         {"honest", "unmeasured", "misleading", "stale", "claims", "false green", "lies", "wrong number"}},
        {int(SignalKind::reliability),
         {"crash", "hang", "hangs", "freeze", "broken", "fails", "failed", "failure", "flaky", "error", "bug"}},
        {int(SignalKind::perf),
         {"slow", "lag", "latency", "perf", "performance", "memory", "cpu", "stall", "stalls", "battery", "fast"}},
        {int(SignalKind::wording), {"wording", "copy", "typo", "label", "translation", "sentence", "phrase", "tone"}},
        {int(SignalKind::missingFeature),
         {"add", "support", "feature", "missing", "would be nice", "allow", "wish", "should have", "could have"}},
    };
    return kRows;
}

// Each word is searched with a space on both sides in a space-padded haystack, so only whole
// tokens or whole runs of tokens count. For example, "fails" matches "it fails now", but "add"
// does not match "address".
int firstMatchingRow(const std::vector<ClassifierRow>& rows, const std::string& haystack, int otherwise) {
    for (const auto& row : rows) {
        for (const auto word : row.words) {
            if (haystack.find(" " + std::string(word) + " ") != std::string::npos) return row.value;
        }
    }
    return otherwise;
}

}  // namespace

std::pair<SignalSurface, SignalKind> classify(std::string_view text) {
    icu::UnicodeString lower = icu::UnicodeString::fromUTF8(text);
    // Lower-casing uses the root locale, so the result does not depend on the user's language
    // settings.
    lower.toLower(icu::Locale::getRoot());
    std::vector<std::string> tokens;
    icu::UnicodeString token;
    const auto flush = [&] {
        std::string utf8;
        token.toUTF8String(utf8);
        token.remove();
        // Leading and trailing dots are trimmed and a token made only of dots is dropped. So
        // "crash." becomes "crash", while "agents.md" keeps its inner dot.
        const auto first = utf8.find_first_not_of('.');
        if (first == std::string::npos) return;
        const auto last = utf8.find_last_not_of('.');
        tokens.push_back(utf8.substr(first, last - first + 1));
    };
    for (int32_t i = 0; i < lower.length();) {
        const UChar32 c = lower.char32At(i);
        const int32_t category = U_GET_GC_MASK(c);
        // Letters, marks, digits and '.' build a token, which keeps names like "claude.md" whole.
        // Every other character ends the current token.
        if ((category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0 || c == '.') {
            token.append(c);
        } else {
            flush();
        }
        // Steps by one or two UTF-16 units, so a character outside the basic plane is read as a
        // single code point.
        i += U16_LENGTH(c);
    }
    // Emits the last token, which has no trailing separator to trigger a flush.
    flush();
    // Padding both ends lets the first and last tokens match the space-wrapped search.
    std::string haystack = " ";
    for (const auto& t : tokens) haystack += t + " ";
    return {SignalSurface(firstMatchingRow(surfaceRows(), haystack, int(SignalSurface::other))),
            SignalKind(firstMatchingRow(kindRows(), haystack, int(SignalKind::other)))};
}

}  // namespace SignalsClassifier

}  // namespace qevkit
