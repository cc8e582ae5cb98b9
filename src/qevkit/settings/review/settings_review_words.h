#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/review/config/qev_config.h"

namespace qevkit {

class L10n;
struct QevReview;

// The analysis domains of the review tab's finding-domains section, in the
// order the section lists them. `id` is what a finding's `domain` says.
struct SettingsDomain {
    std::string_view id;
    std::string_view nameKey;    // empty: `fixedName` is shown as it is
    std::string_view fixedName;  // "CI/CD", "API", "DB"
    std::optional<bool> QevConfig::*field;
};

namespace SettingsDomains {

const std::array<SettingsDomain, 7>& all();
std::string name(const SettingsDomain& domain, const L10n& l10n);
// An absent switch is on.
bool isOn(const QevConfig& config, const SettingsDomain& domain);
// Stores the value explicitly.
void setOn(QevConfig& config, const SettingsDomain& domain, bool on);
// Findings of every member of every review whose domain is `id` letter for
// letter; a finding without a domain counts as "code".
std::int64_t findingCount(const std::vector<QevReview>& reviews, std::string_view id);
// "no reviews loaded", "<n> in loaded reviews" or "none in loaded reviews".
std::string countText(std::int64_t findings, std::size_t reviewsLoaded, const L10n& l10n);

}  // namespace SettingsDomains

// The heartbeat and severity rows of the delivery card.
namespace SettingsDelivery {

// The whole seconds the label shows (7.9 shows 7).
int heartbeatShown(double seconds);
// The slider's value stored: a multiple of 5 within 5 to 120.
double heartbeatStored(int sliderValue);
struct SeverityChoice {
    std::string_view value;  // "HIGH", "MED", "LOW"
    std::string label;
};
std::vector<SeverityChoice> severityChoices(const L10n& l10n);
// "Saved to <n> repo(s). ..." for the watch roots counted.
std::string savedNote(std::size_t roots, const L10n& l10n);

}  // namespace SettingsDelivery

// The review engine section: three scopes, two tiers, and a custom row
// for routing the repository sets itself.
enum class SettingsEngineScope { lastWork, lastCommit, lastWave };
enum class SettingsEngineTier { fast, thoughtful };

namespace SettingsEngine {

inline constexpr std::array<SettingsEngineScope, 3> scopes{
    SettingsEngineScope::lastWork, SettingsEngineScope::lastCommit, SettingsEngineScope::lastWave};
inline constexpr std::array<SettingsEngineTier, 2> tiers{SettingsEngineTier::fast, SettingsEngineTier::thoughtful};

std::string_view repositoryKey(SettingsEngineScope scope);  // "last-work" ...
std::string title(SettingsEngineScope scope, const L10n& l10n);
std::string_view slug(SettingsEngineTier tier);
std::string label(SettingsEngineTier tier, const L10n& l10n);
std::string customLabel(const L10n& l10n);
// The tier a provider and model name; none: custom routing.
std::optional<SettingsEngineTier> row(std::string_view provider, std::string_view slug);
std::optional<SettingsEngineTier> row(const QevConfig& config, SettingsEngineScope scope);
// Tiers can be chosen only while the default provider is "openrouter".
bool tiersAvailable(const QevConfig& config);
void set(QevConfig& config, SettingsEngineTier tier, SettingsEngineScope scope);

}  // namespace SettingsEngine

}  // namespace qevkit
