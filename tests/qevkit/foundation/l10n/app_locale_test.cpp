/*
 * Tests AppLocales: mapping system locale identifiers to a supported AppLocale, negotiating and
 * resolving a list of them, and choosing plural categories. Plural categories are checked against
 * a fixed table and against ICU's rules. Raw-value and JSON round trips are also covered.
 * Identifiers that map to no supported locale come back as nullopt.
 */
#include "qevkit/foundation/l10n/app_locale.h"

#include <gtest/gtest.h>

#include <unicode/plurrule.h>
#include <nlohmann/json.hpp>

using namespace qevkit;

TEST(AppLocale, NormalizeMapsSystemIdentifiers) {
    struct Case {
        std::string identifier;
        std::optional<AppLocale> locale;
    };
    // Case, surrounding whitespace, '_' or '-' separators, regions and a trailing encoding are all
    // accepted. Chinese maps only when it is, or maximises to, the simplified script.
    const Case cases[] = {
        {"de_AT", AppLocale::de},
        {" EN-us\n", AppLocale::en},
        {"pt-BR", AppLocale::pt},
        {"zh", AppLocale::zhHans},
        {"zh_CN", AppLocale::zhHans},
        {"ZH-hans", AppLocale::zhHans},
        {"zh-Hans-SG", AppLocale::zhHans},
        {"zh-Hant-TW", std::nullopt},
        {"zh-TW", std::nullopt},  // maximises to the traditional script
        {"zh-HK", std::nullopt},
        {"fil", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"sr-Latn", std::nullopt},
        {"cs-CZ", AppLocale::cs},
        {"ja_JP.UTF-8", AppLocale::ja},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLocales::normalize(c.identifier), c.locale) << '"' << c.identifier << '"';
    }
    // The first identifier that maps wins: "fil" and "zh-Hant" do not map, so "sv-SE" gives sv.
    EXPECT_EQ(AppLocales::negotiate({"fil", "zh-Hant", "sv-SE"}), AppLocale::sv);
    EXPECT_EQ(AppLocales::negotiate({}), std::nullopt);
    // An explicit choice wins over the system list; with no choice and no match the result is en.
    EXPECT_EQ(AppLocales::resolve(std::nullopt, {"fil", "xx"}), AppLocale::en);
    EXPECT_EQ(AppLocales::resolve(AppLocale::da, {"de"}), AppLocale::da);
}

TEST(AppLocale, PluralCategoriesOfWholeNumbers) {
    using P = PluralCategory;
    struct Case {
        AppLocale locale;
        std::int64_t count;
        P category;
    };
    // Negative counts follow their magnitude (en -1 is one, cs -2 is few). Some locales put 0 in
    // one, and whole millions are many.
    const Case cases[] = {
        {AppLocale::en, -1, P::one},
        {AppLocale::en, 0, P::other},
        {AppLocale::fr, 0, P::one},
        {AppLocale::pt, 0, P::one},
        {AppLocale::es, 0, P::other},
        {AppLocale::it, 0, P::other},
        {AppLocale::it, 2'000'000, P::many},
        {AppLocale::it, 1'500'000, P::other},
        {AppLocale::fr, -3'000'000, P::many},
        {AppLocale::de, 1'000'000, P::other},
        {AppLocale::cs, 4, P::few},
        {AppLocale::cs, -2, P::few},
        {AppLocale::cs, 5, P::other},
        {AppLocale::cs, 0, P::other},
        {AppLocale::ja, 1, P::other},
        {AppLocale::zhHans, 1, P::other},
        {AppLocale::es, 9'000'000'000'000'000'000, P::many},  // exact past 2^53
        {AppLocale::es, 9'000'000'000'000'000'001, P::other},
        {AppLocale::en, INT64_MIN, P::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLocales::pluralCategory(c.locale, c.count), c.category) << rawValue(c.locale) << " " << c.count;
    }
}

// The table agrees with ICU's CLDR rules wherever ICU takes the count exactly.
TEST(AppLocale, PluralRuleAgreesWithIcu) {
    // The counts stay within int32, which ICU's select takes exactly.
    const std::int32_t counts[] = {0, 1, 2, 3, 4, 5, 7, 11, 21, 22, 100, 101, 1000, 1'000'000, 2'000'000, 1'500'000};
    for (AppLocale locale : AppLocales::allCases) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(
            icu::PluralRules::forLocale(icu::Locale::forLanguageTag(std::string(rawValue(locale)), status), status));
        ASSERT_TRUE(U_SUCCESS(status));
        for (std::int32_t n : counts) {
            std::string icu;
            rules->select(n).toUTF8String(icu);
            EXPECT_EQ(rawValue(AppLocales::pluralCategory(locale, n)), icu) << rawValue(locale) << " " << n;
            const auto allowed = AppLocales::allowedPluralCategories(locale);
            // Whatever ICU picks must also be among the categories the locale allows.
            EXPECT_TRUE(allowed.contains(*fromRawValue<PluralCategory>(icu))) << rawValue(locale) << " " << n;
        }
    }
}

TEST(AppLocale, IdsNamesAndJson) {
    // Raw values match exactly, case included.
    EXPECT_EQ(fromRawValue<AppLocale>("zh-Hans"), AppLocale::zhHans);
    EXPECT_EQ(fromRawValue<AppLocale>("zh-hans"), std::nullopt);
    EXPECT_EQ(AppLocales::pickerLabel(AppLocale::en), "English");
    EXPECT_EQ(AppLocales::pickerLabel(AppLocale::de), "Deutsch · German");
    EXPECT_EQ(AppLocales::requiredPluralCategories(AppLocale::cs),
              (std::vector<PluralCategory>{PluralCategory::one, PluralCategory::few, PluralCategory::other}));
    for (AppLocale l : AppLocales::allCases) {
        EXPECT_EQ(fromRawValue<AppLocale>(rawValue(l)), l);
        EXPECT_EQ(nlohmann::json(l).get<AppLocale>(), l);
    }
    EXPECT_EQ(nlohmann::json(AppLocale::zhHans), "zh-Hans");
    // Unknown text and values that are not strings both throw when read as AppLocale.
    EXPECT_THROW(nlohmann::json("xx").get<AppLocale>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json(3).get<AppLocale>(), nlohmann::json::exception);
}
