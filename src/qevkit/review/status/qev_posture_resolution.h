#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/review/status/qev_pipeline_posture.h"

namespace qevkit {

struct QevPostureResolution {
    QevPipelinePosture posture = QevPipelinePosture::unknown;
    std::optional<std::string> error;  // only with unknown: why, naming the file
    bool operator==(const QevPostureResolution&) const = default;
};

namespace QevService {

// config.json is a few lines; past this it is not ours to read.
inline constexpr std::size_t kRepoConfigByteCap = 1024 * 1024;

// The posture of one watch root: its .qev/DISABLED stamp wins, then the
// boolean "enabled" of its .qev/config.json, then the desktop's default
// (also with no root). A config file that cannot be used gives unknown and
// the reason. The file is read without following links.
QevPostureResolution resolvePosture(bool desktopDefault, std::optional<std::string_view> root);

}  // namespace QevService

}  // namespace qevkit
