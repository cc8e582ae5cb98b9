/*
 * Ranks severity words from 0 to 4 through one table looked up trimmed and upper-cased, and
 * derives display forms and a headline from it. Every function but titledLevels goes through
 * knownRank, so a word off the table ranks 4 and shows as "UNKNOWN".
 */
#include "qevkit/review/records/qev_severity_ladder.h"

#include <array>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::QevSeverityLadder {

namespace {
constexpr std::array<std::string_view, 6> kTitledLevels = {"CRITICAL", "UNKNOWN", "UNVERIFIED", "HIGH", "MED", "LOW"};
}

const std::unordered_map<std::string, int>& rungs() {
    static const std::unordered_map<std::string, int> table = {
        {"UNKNOWN", 4}, {"UNVERIFIED", 4}, {"CRITICAL", 4}, {"HIGH", 3},
        {"MED", 2},     {"MEDIUM", 2},     {"LOW", 1},      {"INFO", 0},
    };
    return table;
}

std::optional<int> knownRank(std::string_view word) {
    const auto& table = rungs();
    auto it = table.find(UnicodeText::uppercased(UnicodeText::trimmed(word)));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// For example, "bogus" ranks 4, level with CRITICAL.
int rank(std::string_view word) { return knownRank(word).value_or(4); }

std::string published(std::string_view word) { return knownRank(word) ? std::string(word) : std::string("UNKNOWN"); }

std::string titled(std::string_view word) {
    // The word is upper-cased untrimmed, so " medium" is known but comes back as " MEDIUM" and is
    // not shortened to "MED".
    std::string upper = knownRank(word) ? UnicodeText::uppercased(word) : std::string("UNKNOWN");
    if (upper == "MEDIUM") return "MED";
    return upper;
}

std::span<const std::string_view> titledLevels() { return kTitledLevels; }

std::optional<std::string> headline(std::span<const std::string> words) {
    int best = -1;
    std::optional<std::string> chosen;
    bool unverified = false;
    for (const auto& written : words) {
        std::optional<int> known = knownRank(written);
        std::string word = known ? written : std::string("UNKNOWN");
        // The word is compared untrimmed, so only "unverified" spelled exactly, in any case, is
        // passed over here.
        if (UnicodeText::uppercased(word) == "UNVERIFIED") {
            unverified = true;
            continue;
        }
        int r = known.value_or(4);
        // The comparison is strict, so a tie keeps the earlier word: "HIGH", "CRITICAL", "UNKNOWN"
        // gives "CRITICAL".
        if (r > best) {
            best = r;
            chosen = std::move(word);
        }
    }
    if (chosen) return chosen;
    if (unverified) return std::string("UNVERIFIED");
    return std::nullopt;
}

}  // namespace qevkit::QevSeverityLadder
