#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// Whether reviews run, and whether that was read from the first watch root's
// .qev folder (on, off) or is only the desktop's own setting (defaultOn,
// defaultOff). unknown: .qev/config.json could not be used, or no scan has
// run yet. Coded as the case name.
enum class QevPipelinePosture { on, off, defaultOn, defaultOff, unknown };

inline constexpr EnumName<QevPipelinePosture> kQevPipelinePostureNames[] = {
    {QevPipelinePosture::on, "on"},
    {QevPipelinePosture::off, "off"},
    {QevPipelinePosture::defaultOn, "defaultOn"},
    {QevPipelinePosture::defaultOff, "defaultOff"},
    {QevPipelinePosture::unknown, "unknown"},
};
constexpr std::span<const EnumName<QevPipelinePosture>> enumNames(QevPipelinePosture) {
    return kQevPipelinePostureNames;
}
static_assert(isNameTable(kQevPipelinePostureNames));

inline constexpr std::array<QevPipelinePosture, 5> kAllQevPipelinePostures = {
    QevPipelinePosture::on,         QevPipelinePosture::off,     QevPipelinePosture::defaultOn,
    QevPipelinePosture::defaultOff, QevPipelinePosture::unknown,
};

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
