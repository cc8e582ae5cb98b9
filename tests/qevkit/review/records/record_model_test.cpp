/*
 * Checks the record model's small value types: the severity ladder that ranks and formats severity
 * words, the finding lifecycle's transition table and its exact text coding, and the analysis
 * domain with its JSON scope record. Each test walks a table of inputs and expected results, and
 * streams the input with each expectation so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/finding_lifecycle.h"
#include "qevkit/review/records/qev_analysis_domain.h"
#include "qevkit/review/records/qev_severity_ladder.h"

using namespace qevkit;

// Per the rows, ranking ignores case and surrounding whitespace and takes "med" for medium, while
// published returns a known word untouched. titled upper-cases it, yet medium spelt without spaces
// titles as "MED" and " medium" keeps its space as " MEDIUM". Words off the ladder, the empty
// string among them, have no known rank but still rank 4, level with CRITICAL and unverified, and
// publish as "UNKNOWN".
TEST(SeverityLadder, RanksTrimmedUpperCaseWordsAndCountsStrangersAsUnknown) {
    struct Case {
        std::string word;
        // Empty for strangers, where rank still gives them 4.
        std::optional<int> known;
        int rank;
        std::string published;
        std::string titled;
    };
    const std::vector<Case> cases = {
        {" high\n", 3, 3, " high\n", " HIGH\n"},
        {"Medium", 2, 2, "Medium", "MED"},
        {"medium", 2, 2, "medium", "MED"},
        {" medium", 2, 2, " medium", " MEDIUM"},
        {"med", 2, 2, "med", "MED"},
        {"CRITICAL", 4, 4, "CRITICAL", "CRITICAL"},
        {"unverified", 4, 4, "unverified", "UNVERIFIED"},
        {"info", 0, 0, "info", "INFO"},
        {"low", 1, 1, "low", "LOW"},
        {"urgent", std::nullopt, 4, "UNKNOWN", "UNKNOWN"},
        {"", std::nullopt, 4, "UNKNOWN", "UNKNOWN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QevSeverityLadder::knownRank(c.word), c.known) << c.word;
        EXPECT_EQ(QevSeverityLadder::rank(c.word), c.rank) << c.word;
        EXPECT_EQ(QevSeverityLadder::published(c.word), c.published) << c.word;
        EXPECT_EQ(QevSeverityLadder::titled(c.word), c.titled) << c.word;
    }
}

// The rows show three rules. An unverified word gives way to any other word, so "UNVERIFIED",
// "LOW" heads as "LOW", and it is upper-cased when alone. A stranger ranks 4, so it outranks HIGH
// and heads as "UNKNOWN". On a tie the earlier word wins, so "urgent" before CRITICAL gives
// "UNKNOWN" and the reverse gives "CRITICAL". An empty list has no headline.
TEST(SeverityLadder, HeadlineKeepsTheFirstHighestWordAsWritten) {
    using Words = std::vector<std::string>;
    const std::vector<std::pair<Words, std::optional<std::string>>> cases = {
        {{}, std::nullopt},
        {{"LOW", "HIGH", "MED"}, "HIGH"},
        {{"INFO"}, "INFO"},
        {{"UNVERIFIED", "LOW"}, "LOW"},
        {{"UNVERIFIED"}, "UNVERIFIED"},
        {{"unverified"}, "UNVERIFIED"},
        {{" UNVERIFIED"}, " UNVERIFIED"},  // ranks 4, not set aside
        {{"HIGH", "urgent"}, "UNKNOWN"},
        {{"CRITICAL", "urgent"}, "CRITICAL"},
        {{"urgent", "CRITICAL"}, "UNKNOWN"},
        {{"critical ", "HIGH"}, "critical "},
    };
    for (const auto& [words, expected] : cases) EXPECT_EQ(QevSeverityLadder::headline(words), expected);
}

TEST(FindingLifecycle, TransitionsFollowTheTable) {
    using L = FindingLifecycle;
    // Every pair of states; allowed exactly where the table says.
    const std::vector<std::pair<L, std::vector<L>>> table = {
        {L::created, {L::acknowledged, L::dismissed}},
        {L::acknowledged, {L::resolved, L::dismissed}},
        {L::resolved, {L::verified, L::dismissed}},
        {L::verified, {L::archived, L::dismissed}},
        {L::dismissed, {}},
        {L::archived, {}},
    };
    for (const auto& [from, allowed] : table) {
        // validTransitions must list the targets in the table's order, not merely the same set.
        // dismissed and archived allow nothing, and every other state may go to dismissed.
        EXPECT_EQ(std::vector<L>(validTransitions(from).begin(), validTransitions(from).end()), allowed);
        for (L to : kAllFindingLifecycles) {
            bool expected = std::find(allowed.begin(), allowed.end(), to) != allowed.end();
            EXPECT_EQ(canTransition(from, to), expected) << rawValue(from) << " -> " << rawValue(to);
        }
    }
    // Created and acknowledged count as active; resolved and archived do not.
    EXPECT_TRUE(isActive(L::created));
    EXPECT_TRUE(isActive(L::acknowledged));
    EXPECT_FALSE(isActive(L::resolved));
    EXPECT_FALSE(isActive(L::archived));
}

// Raw values are exact upper-case text. fromRawValue refuses lower case and a trailing space, and
// decoding JSON text that is no raw value throws rather than yielding an empty state.
TEST(FindingLifecycle, CodedAsExactUpperCaseText) {
    for (FindingLifecycle state : kAllFindingLifecycles) {
        EXPECT_EQ(fromRawValue<FindingLifecycle>(rawValue(state)), state);
        nlohmann::json coded = state;
        EXPECT_EQ(coded.get<std::string>(), rawValue(state));
        EXPECT_EQ(coded.get<FindingLifecycle>(), state);
    }
    EXPECT_FALSE(fromRawValue<FindingLifecycle>("created"));
    EXPECT_FALSE(fromRawValue<FindingLifecycle>("CREATED "));
    EXPECT_THROW(nlohmann::json("Resolved").get<FindingLifecycle>(), nlohmann::json::exception);
}

// Domain raw values are lower-case with hyphens and are read case-sensitively; display and icon
// names are separate strings.
TEST(AnalysisDomain, RawValuesNamesAndScopeCoding) {
    EXPECT_EQ(fromRawValue<QevAnalysisDomain>("ci-cd"), QevAnalysisDomain::ciCD);
    EXPECT_FALSE(fromRawValue<QevAnalysisDomain>("CI-CD"));
    EXPECT_EQ(displayName(QevAnalysisDomain::ciCD), "CI/CD");
    EXPECT_EQ(displayName(QevAnalysisDomain::security), "Security");
    EXPECT_EQ(iconName(QevAnalysisDomain::db), "cylinder");

    // Unknown keys such as "extra" are ignored. An absent everyNStops stays unset and is left out
    // of toJson, so the round trip compares equal.
    auto scope = QevDomainScope::fromJson(nlohmann::json::parse(
        R"({"domain": "security", "enabled": true, "targets": ["src"], "members": ["zen"], "triggerOn": ["commit"],
            "everyNCommits": 3, "extra": 1})"));
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->id(), "security");
    EXPECT_FALSE(scope->everyNStops);
    EXPECT_EQ(scope->everyNCommits, 3);
    auto json = scope->toJson();
    EXPECT_FALSE(json.contains("everyNStops"));
    EXPECT_EQ(QevDomainScope::fromJson(json), scope);

    // A missing triggerOn, a domain in the wrong case, or any value of the wrong type refuses the
    // whole scope rather than defaulting a field.
    const std::vector<std::string> refused = {
        R"({"domain": "security", "enabled": true, "targets": [], "members": []})",                   // no triggerOn
        R"({"domain": "Security", "enabled": true, "targets": [], "members": [], "triggerOn": []})",  // unknown domain
        R"({"domain": "db", "enabled": 1, "targets": [], "members": [], "triggerOn": []})",           // mistyped
        R"({"domain": "db", "enabled": true, "targets": [], "members": [], "triggerOn": [], "everyNStops": "2"})",
    };
    for (const auto& text : refused) EXPECT_FALSE(QevDomainScope::fromJson(nlohmann::json::parse(text))) << text;
}
