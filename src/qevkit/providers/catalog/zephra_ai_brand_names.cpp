/*
 * Keeps the fixed table of provider ids and brand names, and builds from it, once, the shared
 * reserved-name set for the assistant.
 */
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

#include <vector>

namespace qevkit::ZephraAIBrandNames {

const std::map<std::string, std::string, std::less<>>& providerNames() {
    // Built on the first call and returned by reference after that; std::less<> lets lookups take
    // a string_view.
    static const std::map<std::string, std::string, std::less<>> names = {
        {"openrouter", "OpenRouter"},    {"openai", "OpenAI"},   {"anthropic", "Anthropic"},
        {"google", "Google Gemini"},     {"mistral", "Mistral"}, {"deepseek", "DeepSeek"},
        {"huggingface", "Hugging Face"}, {"nvidia", "NVIDIA"},   {"groq", "Groq"},
        {"cerebras", "Cerebras"},
    };
    return names;
}

std::shared_ptr<const IvuName::ReservedNames> reservedForAssistant() {
    static const auto reserved = [] {
        std::vector<std::string> names;
        // Both forms go in, so "openai" and "OpenAI" are each passed on, in the map's id order.
        for (const auto& [id, display] : providerNames()) {
            names.push_back(id);
            names.push_back(display);
        }
        return std::make_shared<const IvuName::ReservedNames>(names);
    }();
    return reserved;
}

}  // namespace qevkit::ZephraAIBrandNames
