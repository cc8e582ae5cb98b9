#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// Whether reviews run, and whether that was read from the first watch root's
// .qev folder (on, off) or is only the desktop's own setting (defaultOn,
// defaultOff). unknown: .qev/config.json could not be used, or no scan has
// run yet. Coded as the case name.
enum class QevPipelinePosture { on, off, defaultOn, defaultOff, unknown };

inline constexpr std::array<QevPipelinePosture, 5> kAllQevPipelinePostures = {
    QevPipelinePosture::on,         QevPipelinePosture::off,     QevPipelinePosture::defaultOn,
    QevPipelinePosture::defaultOff, QevPipelinePosture::unknown,
};

std::string_view rawValue(QevPipelinePosture posture);
// Exact match; any other text is no posture.
std::optional<QevPipelinePosture> qevPipelinePostureFromRaw(std::string_view raw);

// Read from disk.
bool isEstablished(QevPipelinePosture posture);
// Reviews run under it.
bool readsAsRunning(QevPipelinePosture posture);

// Localised on every call, so a language switch shows at once.
std::string badgeText(QevPipelinePosture posture);
std::string statusText(QevPipelinePosture posture);
std::string operatorHelp(QevPipelinePosture posture);

void to_json(nlohmann::json& json, QevPipelinePosture posture);
// An unknown text throws nlohmann's type error.
void from_json(const nlohmann::json& json, QevPipelinePosture& posture);

}  // namespace qevkit
