#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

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

// The raw value is also the provider's id.
inline constexpr EnumName<ZephraAIProvider> kZephraAIProviderNames[] = {
    {ZephraAIProvider::openrouter, "openrouter"},
    {ZephraAIProvider::openai, "openai"},
    {ZephraAIProvider::anthropic, "anthropic"},
    {ZephraAIProvider::google, "google"},
    {ZephraAIProvider::mistral, "mistral"},
    {ZephraAIProvider::deepseek, "deepseek"},
    {ZephraAIProvider::huggingface, "huggingface"},
    {ZephraAIProvider::nvidia, "nvidia"},
    {ZephraAIProvider::groq, "groq"},
    {ZephraAIProvider::cerebras, "cerebras"},
};
constexpr std::span<const EnumName<ZephraAIProvider>> enumNames(ZephraAIProvider) { return kZephraAIProviderNames; }
static_assert(isNameTable(kZephraAIProviderNames));

namespace ZephraAIProviders {

inline constexpr std::array<ZephraAIProvider, 10> allCases = {
    ZephraAIProvider::openrouter, ZephraAIProvider::openai,   ZephraAIProvider::anthropic,   ZephraAIProvider::google,
    ZephraAIProvider::mistral,    ZephraAIProvider::deepseek, ZephraAIProvider::huggingface, ZephraAIProvider::nvidia,
    ZephraAIProvider::groq,       ZephraAIProvider::cerebras};

inline constexpr std::string_view keyServicePrefix = "ai.zephra.key.";

// "ai.zephra.key." followed by the raw value: the keyring item of the provider's key.
std::string keyService(ZephraAIProvider provider);
// Only these may run the reviews.
bool reviewCapable(ZephraAIProvider provider);

}  // namespace ZephraAIProviders

}  // namespace qevkit
