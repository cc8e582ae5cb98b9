/*
 * Derives a provider's keyring item name and its review eligibility from its enum value.
 */
#include "qevkit/providers/catalog/zephra_ai_provider.h"

namespace qevkit::ZephraAIProviders {

std::string keyService(ZephraAIProvider provider) {
    return std::string(keyServicePrefix) + std::string(rawValue(provider));
}

bool reviewCapable(ZephraAIProvider provider) {
    // True only for openrouter through deepseek.
    return static_cast<int>(provider) <= static_cast<int>(ZephraAIProvider::deepseek);
}

}  // namespace qevkit::ZephraAIProviders
