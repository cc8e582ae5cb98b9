/*
 * Tests IvuName: the order in which a chosen assistant name is refused, cleaning and folding of
 * names, resolving to the default "Ivu", checking a pronunciation and forming the genitive per
 * language. The reserved list passed in is the full set from the provider catalog.
 */
#include "qevkit/foundation/l10n/ivu_name.h"

#include <gtest/gtest.h>

#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

using namespace qevkit;
using R = IvuName::Refusal;

namespace {
// The full list the application hands down: the built-in names and the
// provider catalog's brand names.
const IvuName::ReservedNames& reserved() { return *ZephraAIBrandNames::reservedForAssistant(); }
}  // namespace

TEST(IvuName, RefusalsInCheckOrder) {
    struct Case {
        std::string name;
        std::optional<R> refusal;
    };
    // Checks run in order: empty, characters, url, tooLong, reserved. An input failing several is
    // reported by the first, e.g. thirty w's count as an address before they count as too long.
    const Case cases[] = {
        {"", R::empty},
        {"  \t\n ", R::empty},
        {"--", R::characters},
        {"Nova 7", R::characters},
        {"' -", R::characters},  // no letter at all
        {"Nova!", R::characters},
        {"José", std::nullopt},
        {"Zoë-Ann", std::nullopt},
        {"O’Brien", std::nullopt},
        {"e\u0301lan", std::nullopt},  // letter with a combining mark
        {"Wwwendy", R::url},
        {"nova.ai", R::url},
        {"a/b", R::url},
        {"me@home", R::url},
        {"HTTPS://X", R::url},
        {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", R::url},  // 30 characters: address before length
        {std::string(25, 'a'), R::tooLong},
        {std::string(24, 'a'), std::nullopt},
        {"   " + std::string(24, 'a') + "   ", std::nullopt},  // counted after cleaning
        {std::string(12, 'a') + " " + std::string(12, 'b'), R::tooLong},
        {"ééééééééééééééééééééééé\u00e9", std::nullopt},  // 24 characters, 48 bytes
        {"Chat GPT", R::reserved},
        {"chat-gpt", R::reserved},
        {"Hugging Face", R::reserved},
        {"Claude Bot", R::reserved},
        {"Open Router", R::reserved},
        {"Cerebras", R::reserved},
        {"myzephraaifriend", R::reserved},
        {"ZEPHRA-AI", R::reserved},
        {"Claudette", std::nullopt},
        {"Nova Star", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IvuName::refusal(c.name, reserved()), c.refusal) << '"' << c.name << '"';
    }
    // The message key is a fixed prefix followed by the refusal's raw value.
    EXPECT_EQ(IvuName::key(R::tooLong), "qev.ivu.name.refused.tooLong");
    EXPECT_EQ(fromRawValue<IvuName::Refusal>("url"), R::url);
    EXPECT_EQ(fromRawValue<IvuName::Refusal>("URL"), std::nullopt);
}

TEST(IvuName, CleaningResolvingAndPronunciation) {
    // Whitespace is trimmed and runs of it collapse to one space. A reserved or absent name
    // resolves to "Ivu".
    EXPECT_EQ(IvuName::resolved(" \t Nova   Star \n", reserved()), "Nova Star");
    EXPECT_EQ(IvuName::resolved("Siri", reserved()), "Ivu");
    EXPECT_EQ(IvuName::resolved(std::nullopt, reserved()), "Ivu");
    // Folding lowercases and drops the no-break space, the curly apostrophe and the hyphen.
    EXPECT_EQ(IvuName::fold("Hugging\u00a0Face’s-X"), "huggingfacesx");
    EXPECT_EQ(IvuName::fold("a\nb"), "a\nb");  // line breaks are kept

    EXPECT_EQ(IvuName::pronunciation("  EE   voo "), "EE voo");
    EXPECT_EQ(IvuName::pronunciation("-"), "-");
    // A pronunciation may be at most 40 characters, must contain no digits, and may not be blank.
    EXPECT_EQ(IvuName::pronunciation(std::string(41, 'a')), std::nullopt);
    EXPECT_EQ(IvuName::pronunciation(std::string(40, 'a')), std::string(40, 'a'));
    EXPECT_EQ(IvuName::pronunciation("ee 2"), std::nullopt);
    EXPECT_EQ(IvuName::pronunciation("   "), std::nullopt);
    EXPECT_EQ(IvuName::pronunciation(std::nullopt), std::nullopt);
}

TEST(IvuName, GenitivePerLanguage) {
    struct Case {
        std::string name, language, genitive;
    };
    // German and Danish add only an apostrophe after s, ß or x and add s otherwise. Swedish leaves
    // a name ending in s unchanged. de-CH takes ’s, and an empty name gives just "s".
    const Case cases[] = {
        {"Ivu", "en", "Ivu’s"},  {"Hans", "de", "Hans’"}, {"Strauß", "de", "Strauß’"},
        {"Nova", "de", "Novas"}, {"Max", "da", "Max’"},   {"Nova", "da", "Novas"},
        {"Lars", "sv", "Lars"},  {"Nova", "sv", "Novas"}, {"Nova", "de-CH", "Nova’s"},
        {"LARS", "sv", "LARS"},  {"", "de", "s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IvuName::genitive(c.name, c.language), c.genitive) << c.name << " " << c.language;
    }
}
