/*
 * Exercises the static helpers behind the review settings tab: counting findings per notification
 * domain and the domain on/off switches, the heartbeat slider and the delivery notes, and mapping
 * a scope's provider and model to an engine tier row. English text is checked through an L10n
 * built on the English floor table.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/settings/review/settings_review_words.h"

namespace qevkit {
namespace {

// Builds one review with one member whose findings carry the given domains. A nullopt leaves the
// finding's domain unset.
QevReview reviewWithDomains(const std::vector<std::optional<std::string>>& domains) {
    QevReview review;
    QevMemberResult member;
    for (const auto& domain : domains) {
        QevFindingItem finding;
        finding.severity = "LOW";
        finding.title = "t";
        if (domain) finding.domain = *domain;
        member.findings.push_back(finding);
    }
    review.members.push_back(member);
    return review;
}

TEST(SettingsDomainsTest, CountFindingsByExactDomainWithNoneCountingAsCode) {
    const std::vector<QevReview> reviews = {reviewWithDomains({std::nullopt, "code", "CODE", "docs"}),
                                            reviewWithDomains({"ci-cd", "docs"})};
    // "code" counts 2: the unset domain and "code"; "CODE" is not counted, so matching is exact
    // and an absent domain means code.
    EXPECT_EQ(SettingsDomains::findingCount(reviews, "code"), 2);
    EXPECT_EQ(SettingsDomains::findingCount(reviews, "docs"), 2);
    EXPECT_EQ(SettingsDomains::findingCount(reviews, "ci-cd"), 1);
    EXPECT_EQ(SettingsDomains::findingCount(reviews, "security"), 0);

    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
    struct Case {
        std::int64_t findings;
        std::size_t reviews;
        const char* text;
    } cases[] = {{0, 0, "no reviews loaded"},
                 {4, 0, "no reviews loaded"},
                 {3, 2, "3 in loaded reviews"},
                 {0, 2, "none in loaded reviews"}};
    for (const Case& c : cases) EXPECT_EQ(SettingsDomains::countText(c.findings, c.reviews, l10n), c.text);
}

TEST(SettingsDomainsTest, AnAbsentSwitchIsOnAndAChangeIsStored) {
    QevConfig config;
    // Uses each domain's pointer-to-member field to clear every switch, so the loop below tests
    // the absent case.
    for (const auto& domain : SettingsDomains::all()) config.*domain.field = std::nullopt;
    for (const auto& domain : SettingsDomains::all()) EXPECT_TRUE(SettingsDomains::isOn(config, domain)) << domain.id;
    // Index 1 is the docs domain and index 2 is CI/CD, as the name checks below confirm.
    const auto& docs = SettingsDomains::all()[1];
    SettingsDomains::setOn(config, docs, false);
    EXPECT_EQ(config.notifyDomainDocs, false);
    // notifyEnabled reads the same field that setOn writes.
    EXPECT_FALSE(config.notifyEnabled("docs"));
    SettingsDomains::setOn(config, docs, true);
    EXPECT_EQ(config.notifyDomainDocs, true);
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
    EXPECT_EQ(SettingsDomains::name(SettingsDomains::all()[2], l10n), "CI/CD");
    EXPECT_EQ(SettingsDomains::name(docs, l10n), "Docs");
}

TEST(SettingsDeliveryTest, HeartbeatShownTruncatesAndTheSliderStoresStepsOfFive) {
    // The shown value truncates (7.9 becomes 7) and does not clamp: 300 stays 300.
    EXPECT_EQ(SettingsDelivery::heartbeatShown(7.9), 7);
    EXPECT_EQ(SettingsDelivery::heartbeatShown(15), 15);
    EXPECT_EQ(SettingsDelivery::heartbeatShown(300), 300);
    // Stored values round to the nearest multiple of five and clamp to 5..120: 7 gives 5, 8 gives
    // 10, 1 gives 5 and 400 gives 120.
    for (auto [in, out] : {std::pair{5, 5.0}, {7, 5.0}, {8, 10.0}, {120, 120.0}, {1, 5.0}, {400, 120.0}})
        EXPECT_EQ(SettingsDelivery::heartbeatStored(in), out) << in;
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
    // Plural form follows the count: 1 repo, but 0 repos.
    EXPECT_TRUE(SettingsDelivery::savedNote(1, l10n).starts_with("Saved to 1 repo."));
    EXPECT_TRUE(SettingsDelivery::savedNote(0, l10n).starts_with("Saved to 0 repos."));
    const auto choices = SettingsDelivery::severityChoices(l10n);
    ASSERT_EQ(choices.size(), 3u);
    // Labels are display text and values are the stored severity codes.
    EXPECT_EQ(choices[0].label, "HIGH only");
    EXPECT_EQ(choices[1].value, "MED");
}

TEST(SettingsEngineTest, TheRowOfAScopeFollowsProviderAndModel) {
    struct Case {
        const char* provider;
        const char* model;
        std::optional<SettingsEngineTier> row;
    } cases[] = {
        {"openrouter", "deepseek/deepseek-v4-flash", SettingsEngineTier::fast},
        {" OpenRouter ", " deepseek/deepseek-v4-pro ", SettingsEngineTier::thoughtful},
        {"openrouter", "DeepSeek/deepseek-v4-pro", std::nullopt},
        {"openrouter", "anthropic/claude", std::nullopt},
        {"ollama", "deepseek/deepseek-v4-flash", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsEngine::row(c.provider, c.model), c.row) << c.provider << c.model;

    QevConfig config;
    // A default QevConfig allows tiers. set writes the tier's model into the scope's field, and
    // row reads it back.
    EXPECT_TRUE(SettingsEngine::tiersAvailable(config));
    SettingsEngine::set(config, SettingsEngineTier::thoughtful, SettingsEngineScope::lastCommit);
    EXPECT_EQ(config.modelLastCommit, "deepseek/deepseek-v4-pro");
    EXPECT_EQ(SettingsEngine::row(config, SettingsEngineScope::lastCommit), SettingsEngineTier::thoughtful);
    // A local provider, even padded and upper-case, turns tiers off, and every scope row then
    // reads nullopt.
    config.providerDefault = " LOCAL ";
    EXPECT_FALSE(SettingsEngine::tiersAvailable(config));
    EXPECT_EQ(SettingsEngine::row(config, SettingsEngineScope::lastWork), std::nullopt);
}

}  // namespace
}  // namespace qevkit
