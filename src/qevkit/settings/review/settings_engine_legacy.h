#pragma once
#include <array>
#include <optional>
#include <string>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/providers/catalog/zephra_ai_pick.h"
#include "qevkit/review/config/qev_config.h"

namespace qevkit::SettingsEngine {

// While the reviews slot has no pick, reviews follow the review
// configuration: an "ollama" default is the local Ollama pick (exact match).
std::optional<ZephraAIPick> legacyReviewsPick(const QevConfig& config);
// The three scopes' engines in words (last work, last commit, last wave).
std::array<std::string, 3> legacyReviewsWords(const QevConfig& config, const L10n& l10n);

}  // namespace qevkit::SettingsEngine
