/*
 * Helpers the review-settings panes use to edit the configuration and to render its values.
 * Watch-root edits take the configuration by value and return the edited copy; an index outside
 * the list leaves it unchanged. The heartbeat helpers convert between a stored double and a slider
 * that snaps to 5-second steps within 5 to 120. The remaining functions build localized labels,
 * the picker choices and a check for a provider key.
 */
#include "qevkit/review/panes/settings_panes.h"

#include <cmath>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit {

namespace ReviewSettingsEdits {

namespace {

// The sign is checked before the cast, so a negative index fails here rather than wrapping to a
// huge size_t.
bool inRange(const QevConfig& config, std::int64_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < config.watchRoots.size();
}

}  // namespace

std::string watchRootAt(const QevConfig& config, std::int64_t index) {
    return inRange(config, index) ? config.watchRoots[static_cast<std::size_t>(index)] : std::string();
}

QevConfig withWatchRoot(QevConfig config, std::int64_t index, const std::string& text) {
    if (inRange(config, index)) config.watchRoots[static_cast<std::size_t>(index)] = text;
    return config;
}

QevConfig withoutWatchRoot(QevConfig config, std::int64_t index) {
    if (inRange(config, index)) config.watchRoots.erase(config.watchRoots.begin() + index);
    return config;
}

// The first count is the configured roots and the second comes from the health list, so the two
// counts can come from lists of different lengths.
std::string rootsWithQevLine(const QevConfig& config, const std::vector<QevRootHealth>& health) {
    std::int64_t withQev = 0;
    for (const auto& h : health)
        if (h.qevDirPresent) ++withQev;
    return L10n::shared().t("vl.qev.rootSWithQev",
                            {{"count", std::to_string(config.watchRoots.size())}, {"arg2", std::to_string(withQev)}});
}

// Non-finite values fall to the minimum. Other values round to the nearest step, halves away from
// zero, then clamp. For example, 7.4 gives 5, 7.5 gives 10, and 500 gives 120.
std::int64_t heartbeatSliderValue(double stored) {
    if (!std::isfinite(stored)) return kHeartbeatSeconds.min;
    const auto whole = static_cast<std::int64_t>(std::llround(stored / kHeartbeatStep)) * kHeartbeatStep;
    return kHeartbeatSeconds.clamp(whole);
}

double heartbeatFromSlider(std::int64_t position) {
    // Integer rounding to the nearest step, with halves going up. For example, 7 gives (7+2)/5*5 =
    // 5 and 8 gives 10. Out-of-range positions are clamped, so -10 ends at 5.
    const std::int64_t stepped = (position + kHeartbeatStep / 2) / kHeartbeatStep * kHeartbeatStep;
    return static_cast<double>(kHeartbeatSeconds.clamp(stepped));
}

std::string heartbeatLabel(double stored) {
    // Cuts toward zero, so 7.9 shows 7 and -2.5 shows -2. NaN, infinities and magnitudes of 1e15
    // or more show 0, which keeps the cast within the int64 range.
    const std::int64_t whole =
        std::isfinite(stored) && std::fabs(stored) < 1e15 ? static_cast<std::int64_t>(std::trunc(stored)) : 0;
    return L10n::shared().t("vl.findingsReview.heartbeatSeconds",
                            {{"seconds", L10nFormat::number(whole, L10nFormat::currentLocale())}});
}

// The stored values are fixed strings; only the local-model label is localized.
std::vector<Choice> providerChoices() {
    return {
        {"openrouter", "OpenRouter"}, {"claude-cli", "Claude CLI"}, {"ollama", L10n::shared().t("vl.qev.ollamaLocal")}};
}

std::vector<Choice> severityChoices() {
    return {{"HIGH", L10n::shared().t("vl.qev.highOnly")}, {"MED", "MED+"}, {"LOW", "LOW+"}};
}

}  // namespace ReviewSettingsEdits

bool operatorKeyFound(const QevService::OperatorEnv& env) {
    // Only the presence of either key name is checked; the value is never read.
    return env.contains("OPENROUTER_API_KEY") || env.contains("OPENAI_COMPATIBLE_API_KEY");
}

}  // namespace qevkit
