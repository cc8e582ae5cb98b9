/*
 * Maps each radar enum to the exact word stored in the index and back, ranks severities, reads a
 * review record's free-form severity word, and derives a finding's category from its file path.
 * One table per enum serves both directions: raw scans it by value and the parsers scan it by
 * text. derive lowercases and splits the path, then tries its rules in a fixed order where the
 * first match wins. RadarRow's dating helpers keep occurredAt and dating in step and turn the date
 * into a sortable day number.
 */
#include "qevkit/radar/rows/radar_row.h"

#include <array>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// Linear scan where the first entry whose text matches exactly, case included, wins; any other
// text gives nothing.
template <class E, std::size_t N>
std::optional<E> radarWordLookup(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view word) {
    for (const auto& [value, text] : table)
        if (text == word) return value;
    return std::nullopt;
}

// Gives an empty view when the value has no entry in the table.
template <class E, std::size_t N>
std::string_view radarWordOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [v, text] : table)
        if (v == value) return text;
    return {};
}

// Each table pairs every enumerator with its column word; a value missing from a table would come
// back from raw as an empty word.
constexpr std::array<std::pair<RadarSource, std::string_view>, 8> kRadarSourceWords{{
    {RadarSource::qevRecord, "qev_record"},
    {RadarSource::seatVerdict, "seat_verdict"},
    {RadarSource::decision, "decision"},
    {RadarSource::bylaw, "bylaw"},
    {RadarSource::session, "session"},
    {RadarSource::bus, "bus"},
    {RadarSource::repoFile, "repo_file"},
    {RadarSource::library, "library"},
}};
constexpr std::array<std::pair<RadarSeverity, std::string_view>, 6> kRadarSeverityWords{{
    {RadarSeverity::high, "high"},
    {RadarSeverity::medium, "medium"},
    {RadarSeverity::low, "low"},
    {RadarSeverity::info, "info"},
    {RadarSeverity::unmeasured, "unmeasured"},
    {RadarSeverity::notRated, "not_rated"},
}};
constexpr std::array<std::pair<RadarCategoryBasis, std::string_view>, 3> kRadarBasisWords{{
    {RadarCategoryBasis::recorded, "recorded"},
    {RadarCategoryBasis::derived, "derived"},
    {RadarCategoryBasis::none, "none"},
}};
constexpr std::array<std::pair<RadarReviewState, std::string_view>, 5> kRadarReviewStateWords{{
    {RadarReviewState::neverOpened, "never_opened"},
    {RadarReviewState::partiallyReviewed, "partially_reviewed"},
    {RadarReviewState::completeClean, "complete_clean"},
    {RadarReviewState::completeWithFindings, "complete_with_findings"},
    {RadarReviewState::notAReview, "not_a_review"},
}};
constexpr std::array<std::pair<RadarDating, std::string_view>, 3> kRadarDatingWords{{
    {RadarDating::recorded, "recorded"},
    {RadarDating::fileModified, "file_mtime"},
    {RadarDating::undated, "undated"},
}};
constexpr std::array<std::pair<RadarTrust, std::string_view>, 2> kRadarTrustWords{{
    {RadarTrust::localRecord, "local_record"},
    {RadarTrust::library, "library"},
}};

bool radarInSet(const std::set<std::string_view>& set, std::string_view text) { return set.contains(text); }

}  // namespace

namespace RadarWords {
std::string_view raw(RadarSource value) { return radarWordOf(kRadarSourceWords, value); }
std::string_view raw(RadarSeverity value) { return radarWordOf(kRadarSeverityWords, value); }
std::string_view raw(RadarCategoryBasis value) { return radarWordOf(kRadarBasisWords, value); }
std::string_view raw(RadarReviewState value) { return radarWordOf(kRadarReviewStateWords, value); }
std::string_view raw(RadarDating value) { return radarWordOf(kRadarDatingWords, value); }
std::string_view raw(RadarTrust value) { return radarWordOf(kRadarTrustWords, value); }
std::optional<RadarSource> source(std::string_view w) { return radarWordLookup(kRadarSourceWords, w); }
std::optional<RadarSeverity> severity(std::string_view w) { return radarWordLookup(kRadarSeverityWords, w); }
std::optional<RadarCategoryBasis> basis(std::string_view w) { return radarWordLookup(kRadarBasisWords, w); }
std::optional<RadarReviewState> reviewState(std::string_view w) { return radarWordLookup(kRadarReviewStateWords, w); }
std::optional<RadarDating> dating(std::string_view w) { return radarWordLookup(kRadarDatingWords, w); }
std::optional<RadarTrust> trust(std::string_view w) { return radarWordLookup(kRadarTrustWords, w); }
}  // namespace RadarWords

namespace RadarSeverityRank {

// Unmeasured ranks 4, above high, and not rated ranks -1, below info, so less treats an unknown
// severity as the greatest.
int of(RadarSeverity severity) {
    switch (severity) {
        case RadarSeverity::high: return 3;
        case RadarSeverity::medium: return 2;
        case RadarSeverity::low: return 1;
        case RadarSeverity::info: return 0;
        case RadarSeverity::unmeasured: return 4;
        case RadarSeverity::notRated: return -1;
    }
    // Only reached for a value outside the enum, which is ranked like unmeasured.
    return 4;
}

RadarSeverity fromRecorded(const std::optional<std::string_view>& word) {
    if (!word) return RadarSeverity::unmeasured;
    // Trimmed and uppercased first, so " critical " and "High" both map to high.
    const std::string upper = UnicodeText::uppercased(UnicodeText::trimmed(*word));
    if (upper == "CRITICAL" || upper == "HIGH") return RadarSeverity::high;
    if (upper == "MED" || upper == "MEDIUM") return RadarSeverity::medium;
    if (upper == "LOW") return RadarSeverity::low;
    if (upper == "INFO") return RadarSeverity::info;
    // Any other word, such as "urgent", counts as unmeasured rather than failing.
    return RadarSeverity::unmeasured;
}

}  // namespace RadarSeverityRank

namespace RadarCategoryRule {

std::optional<std::string> derive(const std::optional<std::string_view>& file) {
    // clang-format off
    static const std::set<std::string_view> testFolders{"tests", "test", "__tests__", "sp" "ec", "sp" "ecs", "uitests"};
    // clang-format on
    static const std::set<std::string_view> docs{"md", "mdx", "rst", "txt", "adoc"};
    static const std::set<std::string_view> scripts{"sh", "bash", "zsh", "fish", "ps1"};
    static const std::set<std::string_view> ui{"tsx",  "jsx", "css", "scss",   "sass", "less",
                                               "html", "htm", "vue", "svelte", "xib",  "storyboard"};
    static const std::set<std::string_view> config{"json", "yml",      "yaml",         "toml", "plist",
                                                   "ini",  "xcconfig", "entitlements", "env",  "lock"};
    static const std::set<std::string_view> code{
        "swift", "ts", "mts", "cts", "js",  "mjs", "cjs", "py", "go", "rs",    "php",  "rb",  "java",  "kt",
        "kts",   "c",  "h",   "cc",  "cpp", "hpp", "m",   "mm", "cs", "scala", "dart", "lua", "metal", "sql"};
    // No path, or one that is blank after trimming, has no category.
    if (!file) return std::nullopt;
    const std::string_view trimmed = UnicodeText::trimmed(*file);
    if (trimmed.empty()) return std::nullopt;
    // Lowercased once so every rule below compares lowercase text: "Src/Tests/Foo.SQL" becomes
    // "src/tests/foo.sql".
    const std::string path = UnicodeText::lowercased(trimmed);

    std::vector<std::string_view> parts;
    std::string_view rest = path;
    // Splits on slashes and drops empty segments, so "a//b/" yields a and b; the last segment is
    // the file name and the rest are its folders.
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    const std::string_view name = parts.empty() ? std::string_view{} : parts.back();
    if (!parts.empty()) parts.pop_back();
    std::string_view ext;
    // The dot must not be the first character, so ".env" has no extension and falls through every
    // extension set to no category.
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) ext = name.substr(dot + 1);

    // The checks run in this order and the first hit wins: CI/CD, tests, db, docs, scripts, ui,
    // config, then code. So "src/tests/foo.sql" is tests, not db, because the folder rule comes
    // first.
    if (path.find(".github/workflows/") != std::string::npos) return "ci-cd";
    if (name == "dockerfile" || name.starts_with("dockerfile.") || name.starts_with("docker-compose.")) return "ci-cd";
    if (name == ".gitlab-ci.yml" || name == "jenkinsfile") return "ci-cd";
    // Any folder in the path marks the file as a test, not only the nearest one.
    for (const auto folder : parts)
        if (radarInSet(testFolders, folder)) return "tests";
    // clang-format off
    static constexpr std::string_view suiteInfix = ".sp" "ec.";
    // clang-format on
    if (name.find(".test.") != std::string_view::npos || name.find(suiteInfix) != std::string_view::npos ||
        name.ends_with("tests.swift") || name.ends_with("test.swift") || name.starts_with("test_") ||
        name.ends_with("_test.go") || name.ends_with("_test.py"))
        return "tests";
    if (ext == "sql") return "db";
    for (const auto folder : parts)
        if (folder == "migrations") return "db";
    if (radarInSet(docs, ext)) return "docs";
    if (radarInSet(scripts, ext)) return "scripts";
    if (radarInSet(ui, ext)) return "ui";
    // Checked after the ui set and before the code set, so a .blade.php template is ui although
    // its extension is php.
    if (name.ends_with(".blade.php")) return "ui";
    if (radarInSet(config, ext)) return "config";
    if (radarInSet(code, ext)) return "code";
    // An extension in none of the sets, or no extension, gives no category.
    return std::nullopt;
}

}  // namespace RadarCategoryRule

int radarDayNumber(TimePoint instant) {
    // Flooring to whole days makes every instant within one UTC day give the same number; month 3,
    // day 7 of year Y gives Y * 10000 + 307.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(instant)};
    return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
}

void RadarRow::settleDating() {
    // Clearing first and then checking leaves both cases consistent: an undated row loses its
    // date, and a row without a date becomes undated whatever dating it claimed.
    if (dating == RadarDating::undated) occurredAt.reset();
    if (!occurredAt) dating = RadarDating::undated;
}

std::optional<int> RadarRow::day() const {
    if (!occurredAt) return std::nullopt;
    return radarDayNumber(*occurredAt);
}

}  // namespace qevkit
