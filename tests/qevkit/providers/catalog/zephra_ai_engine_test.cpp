#include "qevkit/providers/catalog/zephra_ai_engine.h"
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace qevkit;

TEST(ZephraAIEngine, PlainModelIds) {
    struct Case {
        std::string id;
        bool plain;
    };
    const Case cases[] = {
        {"deepseek/deepseek-v4-flash", true},
        {"gemma4:latest", true},
        {"a", true},
        {"7b", true},
        {"org/model@rev+1_2.q4", true},
        {"", false},
        {"-model", false},  // must start with a letter or digit
        {".hidden", false},
        {"gemma4 latest", false},
        {" gemma4", false},   // not trimmed
        {"gemma4\n", false},  // a final line break is not the end of the text
        {"http://host/model", false},
        {"a://b", false},
        {"modèle", false},                     // ASCII only
        {"a" + std::string(127, 'b'), true},   // 128 characters
        {"a" + std::string(128, 'b'), false},  // 129
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZephraAIEngine::isPlainModelID(c.id), c.plain) << '"' << c.id << '"';
    }
}

TEST(ZephraAIBrandNames, TenProvidersWithTheirBrandNames) {
    const auto& names = ZephraAIBrandNames::providerNames();
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(names.at("google"), "Google Gemini");
    EXPECT_EQ(names.at("huggingface"), "Hugging Face");
    EXPECT_EQ(names.at("nvidia"), "NVIDIA");
    EXPECT_FALSE(names.contains("ollama"));  // local apps are not providers
}
