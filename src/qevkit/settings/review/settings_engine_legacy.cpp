/*
 * Derives what the reviews engine shows while no pick is stored. A provider default of exactly
 * "ollama" gives the local Ollama pick on the default port. Each scope's wording is its tier
 * label, or the custom label when no tier matches.
 */
#include "qevkit/settings/review/settings_engine_legacy.h"

#include "qevkit/settings/review/settings_review_words.h"

namespace qevkit::SettingsEngine {

std::optional<ZephraAIPick> legacyReviewsPick(const QevConfig& config) {
    if (config.providerDefault != "ollama") return std::nullopt;
    return ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, ZephraAIDefaults::ollamaPort, ZephraAILoopback::ipv4);
}

std::array<std::string, 3> legacyReviewsWords(const QevConfig& config, const L10n& l10n) {
    std::array<std::string, 3> words;
    // words[i] lines up with scopes[i], so the array follows the order of the scopes.
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        const auto tier = row(config, scopes[i]);
        words[i] = tier ? label(*tier, l10n) : customLabel(l10n);
    }
    return words;
}

}  // namespace qevkit::SettingsEngine
