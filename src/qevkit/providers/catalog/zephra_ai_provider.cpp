#include "qevkit/providers/catalog/zephra_ai_provider.h"

namespace qevkit::ZephraAIProviders {

std::string_view id(ZephraAIProvider provider) {
    switch (provider) {
        case ZephraAIProvider::openrouter: return "openrouter";
        case ZephraAIProvider::openai: return "openai";
        case ZephraAIProvider::anthropic: return "anthropic";
        case ZephraAIProvider::google: return "google";
        case ZephraAIProvider::mistral: return "mistral";
        case ZephraAIProvider::deepseek: return "deepseek";
        case ZephraAIProvider::huggingface: return "huggingface";
        case ZephraAIProvider::nvidia: return "nvidia";
        case ZephraAIProvider::groq: return "groq";
        case ZephraAIProvider::cerebras: return "cerebras";
    }
    return "openrouter";
}

std::optional<ZephraAIProvider> fromRaw(std::string_view raw) {
    for (ZephraAIProvider p : allCases) {
        if (id(p) == raw) return p;
    }
    return std::nullopt;
}

std::string keyService(ZephraAIProvider provider) { return std::string(keyServicePrefix) + std::string(id(provider)); }

bool reviewCapable(ZephraAIProvider provider) {
    return static_cast<int>(provider) <= static_cast<int>(ZephraAIProvider::deepseek);
}

}  // namespace qevkit::ZephraAIProviders
