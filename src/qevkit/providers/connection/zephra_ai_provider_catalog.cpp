/*
 * Keeps one static table of provider entries, and the order of its rows is the listing order.
 * ranked copies that order once, offered filters it for the reviews slot, and entry looks up one
 * row by provider.
 */
#include "qevkit/providers/connection/zephra_ai_provider_catalog.h"

#include <algorithm>

namespace qevkit::ZephraAIProviderCatalog {

namespace {
using P = ZephraAIProvider;
using Tier = ZephraAIFreeTier;

const std::vector<ZephraAIProviderEntry>& catalogRows() {
    // There is one row per provider and the ten rows cover every enum value. A {} sign-in means
    // key only; Free is per minute, then per day; MonthlyCredit is in cents; Trial is dollars,
    // then days.
    static const std::vector<ZephraAIProviderEntry> rows = {
        {P::openrouter,
         {ZephraAISignIn::Kind::browser, false},
         Tier{Tier::Free{20, 50}},
         {"qwen/qwen3.8-27b:free", "google/gemma-4-31b-it:free", "nvidia/nemotron-3-super-120b-a12b:free",
          "z-ai/glm-5.2:free", "google/gemma-4-26b-a4b-it:free", "nvidia/nemotron-3-ultra-550b-a55b:free"}},
        {P::google, {}, Tier{Tier::FreeLimitsInConsole{true}}, {}},
        {P::groq, {}, Tier{Tier::Free{30, 1000}}, {"openai/gpt-oss-120b", "openai/gpt-oss-20b", "qwen/qwen3.8-27b"}},
        {P::huggingface, {ZephraAISignIn::Kind::browser, true}, Tier{Tier::MonthlyCredit{10}}, {}},
        {P::nvidia,
         {},
         Tier{Tier::EvaluationOnly{}},
         {"openai/gpt-oss-20b", "deepseek-ai/deepseek-v4.1-flash", "moonshotai/kimi-k2.6", "z-ai/glm-5.3-flash"}},
        {P::cerebras, {}, Tier{Tier::Trial{5, 30}}, {"gpt-oss-120b", "qwen-3.8-27b"}},
        {P::mistral, {}, std::nullopt, {}},
        {P::openai, {}, std::nullopt, {}},
        {P::anthropic, {}, std::nullopt, {}},
        {P::deepseek, {}, std::nullopt, {}},
    };
    return rows;
}
}  // namespace

const std::vector<ZephraAIProvider>& ranked() {
    static const std::vector<ZephraAIProvider> order = [] {
        std::vector<ZephraAIProvider> providers;
        for (const auto& row : catalogRows()) providers.push_back(row.provider);
        return providers;
    }();
    return order;
}

std::vector<ZephraAIProvider> offered(bool forIvu) {
    std::vector<ZephraAIProvider> providers = ranked();
    // For reviews this leaves openrouter, google, mistral, openai, anthropic and deepseek, in that
    // order.
    if (!forIvu) std::erase_if(providers, [](P p) { return !ZephraAIProviders::reviewCapable(p); });
    return providers;
}

const ZephraAIProviderEntry& entry(ZephraAIProvider provider) {
    const auto& rows = catalogRows();
    // The found row is dereferenced without an end check; this relies on every provider having a
    // row.
    return *std::ranges::find(rows, provider, &ZephraAIProviderEntry::provider);
}

}  // namespace qevkit::ZephraAIProviderCatalog
