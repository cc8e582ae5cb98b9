#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/status/qev_root_health.h"
#include "qevkit/review/workerenv/operator_env.h"

namespace qevkit {

// The edits the review-settings panes make to the configuration. Each
// returns the whole changed copy, which the caller assigns at once; the
// repositories see it only on Save.
namespace ReviewSettingsEdits {

struct Range {
    std::int64_t min, max;
    std::int64_t clamp(std::int64_t v) const { return v < min ? min : v > max ? max : v; }
};
inline constexpr Range kEveryNStops{1, 20};
inline constexpr Range kEveryNCommits{1, 50};
inline constexpr Range kMinMinutesBetweenCommits{0, 240};
// The heartbeat slider: 5 to 120 seconds in steps of 5.
inline constexpr Range kHeartbeatSeconds{5, 120};
inline constexpr std::int64_t kHeartbeatStep = 5;

// The watch root at `index` as typed, or "" past the end (a row whose text
// field outlived it).
std::string watchRootAt(const QevConfig& config, std::int64_t index);
// Replaces the root at `index` exactly as typed; past the end: unchanged.
QevConfig withWatchRoot(QevConfig config, std::int64_t index, const std::string& text);
// Removes the root at `index`; past the end: unchanged.
QevConfig withoutWatchRoot(QevConfig config, std::int64_t index);

// "3 root(s) · 2 with .qev": configured roots, and published roots whose
// .qev folder exists.
std::string rootsWithQevLine(const QevConfig& config, const std::vector<QevRootHealth>& health);

// The slider's value for a stored heartbeat (which may lie outside the
// range or carry a fraction), and the stored value a slider position gives.
std::int64_t heartbeatSliderValue(double stored);
double heartbeatFromSlider(std::int64_t position);
// "Heartbeat 7 s": the stored value cut to a whole number.
std::string heartbeatLabel(double stored);

// The provider picker's choices: stored value and label, in order.
struct Choice {
    const char* value;
    std::string label;
};
std::vector<Choice> providerChoices();
// The minimum-severity segments: "HIGH only", "MED+", "LOW+".
std::vector<Choice> severityChoices();

}  // namespace ReviewSettingsEdits

// Whether the operator's key files hold a provider key; never which.
bool operatorKeyFound(const QevService::OperatorEnv& env);

}  // namespace qevkit
