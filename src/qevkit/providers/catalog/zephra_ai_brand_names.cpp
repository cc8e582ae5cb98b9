#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

namespace qevkit::ZephraAIBrandNames {

const std::map<std::string, std::string, std::less<>>& providerNames() {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"openrouter", "OpenRouter"},    {"openai", "OpenAI"},   {"anthropic", "Anthropic"},
        {"google", "Google Gemini"},     {"mistral", "Mistral"}, {"deepseek", "DeepSeek"},
        {"huggingface", "Hugging Face"}, {"nvidia", "NVIDIA"},   {"groq", "Groq"},
        {"cerebras", "Cerebras"},
    };
    return names;
}

}  // namespace qevkit::ZephraAIBrandNames
