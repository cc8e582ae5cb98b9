#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// The cloud providers a user can reach with a key of their own. The raw
// values are stored in the shared settings file and in keyring item names,
// so they never change. Declaration order matters: the first six can review.
enum class ZephraAIProvider {
    openrouter,
    openai,
    anthropic,
    google,
    mistral,
    deepseek,
    huggingface,
    nvidia,
    groq,
    cerebras
};

namespace ZephraAIProviders {

inline constexpr std::array<ZephraAIProvider, 10> allCases = {
    ZephraAIProvider::openrouter, ZephraAIProvider::openai,   ZephraAIProvider::anthropic,   ZephraAIProvider::google,
    ZephraAIProvider::mistral,    ZephraAIProvider::deepseek, ZephraAIProvider::huggingface, ZephraAIProvider::nvidia,
    ZephraAIProvider::groq,       ZephraAIProvider::cerebras};

inline constexpr std::string_view keyServicePrefix = "ai.zephra.key.";

// The raw value ("openrouter", ...).
std::string_view id(ZephraAIProvider provider);
// Exact, case-sensitive.
std::optional<ZephraAIProvider> fromRaw(std::string_view raw);
// "ai.zephra.key." followed by the id: the keyring item of the provider's key.
std::string keyService(ZephraAIProvider provider);
// Only these may run the reviews.
bool reviewCapable(ZephraAIProvider provider);

}  // namespace ZephraAIProviders

}  // namespace qevkit
