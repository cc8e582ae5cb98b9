/*
 * Gathers the review settings' vocabulary. It covers trimming, the per-scope model field, the
 * seven notify domains with their config members, the heartbeat slider mapping and the severity
 * choices. It also maps the engine tiers to openrouter model slugs. row() is the single test of
 * whether a provider and model pair is a tier, and both legacyReviewsWords and writeTier rely on
 * it.
 */
#include "qevkit/settings/review/settings_review_words.h"

#include <algorithm>
#include <cmath>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

namespace {

// Trims only space, tab, newline and carriage return. Input made only of those characters gives an
// empty string.
std::string settingsTrimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\n\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string& engineModelField(QevConfig& config, SettingsEngineScope scope) {
    switch (scope) {
        case SettingsEngineScope::lastWork: return config.modelLastWork;
        case SettingsEngineScope::lastCommit: return config.modelLastCommit;
        case SettingsEngineScope::lastWave: return config.modelLastWave;
    }
    // Reached only for a value outside the three scopes, which falls back to last-work.
    return config.modelLastWork;
}

}  // namespace

namespace SettingsDomains {

const std::array<SettingsDomain, 7>& all() {
    // Each entry has either a nameKey to localise or a fixedName used verbatim, and name() chooses
    // by whether nameKey is empty. The last member points at the domain's optional flag in
    // QevConfig.
    static const std::array<SettingsDomain, 7> domains{{
        {"code", "qev.review.code", "", &QevConfig::notifyDomainCode},
        {"docs", "qev.review.docs", "", &QevConfig::notifyDomainDocs},
        {"ci-cd", "", "CI/CD", &QevConfig::notifyDomainCICD},
        {"api", "", "API", &QevConfig::notifyDomainAPI},
        {"db", "", "DB", &QevConfig::notifyDomainDB},
        {"security", "qev.review.security", "", &QevConfig::notifyDomainSecurity},
        {"infra", "qev.review.infra", "", &QevConfig::notifyDomainInfra},
    }};
    return domains;
}

std::string name(const SettingsDomain& domain, const L10n& l10n) {
    return domain.nameKey.empty() ? std::string(domain.fixedName) : l10n.t(domain.nameKey);
}

// A domain that was never set (nullopt) counts as on.
bool isOn(const QevConfig& config, const SettingsDomain& domain) { return (config.*domain.field).value_or(true); }

void setOn(QevConfig& config, const SettingsDomain& domain, bool on) { config.*domain.field = on; }

std::int64_t findingCount(const std::vector<QevReview>& reviews, std::string_view id) {
    std::int64_t count = 0;
    for (const QevReview& review : reviews)
        for (const auto& member : review.members)
            for (const auto& finding : member.findings)
                if ((finding.domain ? std::string_view(*finding.domain) : std::string_view("code")) == id) ++count;
    return count;
}

std::string countText(std::int64_t findings, std::size_t reviewsLoaded, const L10n& l10n) {
    // Zero reviews loaded gets its own text, kept apart from "none in the loaded reviews".
    if (reviewsLoaded < 1) return l10n.t("vl.settings.domain.noReviewsLoaded");
    if (findings != 0) return l10n.t("vl.settings.domain.countInLoaded", {{"count", std::to_string(findings)}});
    return l10n.t("vl.settings.domain.noneInLoaded");
}

}  // namespace SettingsDomains

namespace SettingsDelivery {

// Truncates toward zero, so 29.9 seconds shows as 29.
int heartbeatShown(double seconds) { return static_cast<int>(std::trunc(seconds)); }

double heartbeatStored(int sliderValue) {
    const int clamped = std::clamp(sliderValue, 5, 120);
    // Clamps to 5..120, then rounds to the nearest multiple of 5. For example, 7 gives 9/5*5 = 5,
    // 8 gives 10, and 120 gives 122/5*5 = 120.
    return static_cast<double>((clamped + 2) / 5 * 5);
}

std::vector<SeverityChoice> severityChoices(const L10n& l10n) {
    // Only the HIGH label is localised; MED+ and LOW+ are fixed text.
    return {{"HIGH", l10n.t("vl.settings.highOnly")}, {"MED", "MED+"}, {"LOW", "LOW+"}};
}

std::string savedNote(std::size_t roots, const L10n& l10n) {
    return l10n.plural("vl.settings.savedToRepos", static_cast<std::int64_t>(roots));
}

}  // namespace SettingsDelivery

namespace SettingsEngine {

std::string_view repositoryKey(SettingsEngineScope scope) {
    switch (scope) {
        case SettingsEngineScope::lastWork: return "last-work";
        case SettingsEngineScope::lastCommit: return "last-commit";
        case SettingsEngineScope::lastWave: return "last-wave";
    }
    // Reached only for an out-of-range scope.
    return "last-work";
}

std::string title(SettingsEngineScope scope, const L10n& l10n) {
    switch (scope) {
        case SettingsEngineScope::lastWork: return l10n.t("vl.prefs.review.depth.lastWork");
        case SettingsEngineScope::lastCommit: return l10n.t("vl.prefs.review.depth.lastCommit");
        case SettingsEngineScope::lastWave: return l10n.t("vl.prefs.review.depth.lastWave");
    }
    return {};
}

std::string_view slug(SettingsEngineTier tier) {
    // Every tier other than fast maps to the pro slug.
    return tier == SettingsEngineTier::fast ? "deepseek/deepseek-v4-flash" : "deepseek/deepseek-v4-pro";
}

std::string label(SettingsEngineTier tier, const L10n& l10n) {
    return l10n.t(tier == SettingsEngineTier::fast ? "qev.settings.engine.fast" : "qev.settings.engine.thoughtful");
}

std::string customLabel(const L10n& l10n) { return l10n.t("qev.settings.engine.custom"); }

std::optional<SettingsEngineTier> row(std::string_view provider, std::string_view model) {
    // The provider is compared case-insensitively after trimming, while the model is only trimmed
    // and stays case-sensitive. For example, " OpenRouter " with "deepseek/deepseek-v4-flash\n"
    // gives fast.
    std::string lowered = settingsTrimmed(provider);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lowered != "openrouter") return std::nullopt;
    const std::string trimmed = settingsTrimmed(model);
    for (SettingsEngineTier tier : tiers)
        if (trimmed == slug(tier)) return tier;
    return std::nullopt;
}

std::optional<SettingsEngineTier> row(const QevConfig& config, SettingsEngineScope scope) {
    // A copy is made because engineModelField needs a non-const config; the value is only read.
    QevConfig copy = config;
    return row(config.providerDefault, engineModelField(copy, scope));
}

// The fast slug always matches itself, so this is true exactly when the provider default is
// openrouter, after trimming and ignoring case.
bool tiersAvailable(const QevConfig& config) {
    return row(config.providerDefault, slug(SettingsEngineTier::fast)).has_value();
}

void set(QevConfig& config, SettingsEngineTier tier, SettingsEngineScope scope) {
    engineModelField(config, scope) = std::string(slug(tier));
}

}  // namespace SettingsEngine

}  // namespace qevkit
