#include "qevkit/review/status/qev_pipeline_posture.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

struct PostureRow {
    std::string_view raw;
    bool established;
    bool running;
    std::string_view badgeKey;
    std::string_view statusKey;
    std::string_view helpKey;
};

const PostureRow& row(QevPipelinePosture posture) {
    static constexpr PostureRow kRows[] = {
        {"on", true, true, "qev.review.chipOn", "qev.review.rowEnabled", "qev.review.readFromQevConfigJson"},
        {"off", true, false, "qev.review.chipOff", "qev.review.rowDisabled", "qev.review.readFromDiskAQev"},
        {"defaultOn", false, true, "qev.review.onDefault", "qev.review.enabledDesktopDefaultNoQev",
         "qev.review.noQevConfigJsonOn"},
        {"defaultOff", false, false, "qev.review.offDefault", "qev.review.disabledDesktopDefaultNoQev",
         "qev.review.noQevConfigJsonOn"},
        {"unknown", false, false, "qev.honest.notMeasured", "qev.review.unknownQevConfigJsonCould",
         "qev.review.noPostureEstablishedEitherNo"},
    };
    return kRows[static_cast<std::size_t>(posture)];
}

}  // namespace

std::string_view rawValue(QevPipelinePosture posture) { return row(posture).raw; }

std::optional<QevPipelinePosture> qevPipelinePostureFromRaw(std::string_view raw) {
    for (QevPipelinePosture p : kAllQevPipelinePostures)
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

bool isEstablished(QevPipelinePosture posture) { return row(posture).established; }
bool readsAsRunning(QevPipelinePosture posture) { return row(posture).running; }

std::string badgeText(QevPipelinePosture posture) { return L10n::shared().t(row(posture).badgeKey); }
std::string statusText(QevPipelinePosture posture) { return L10n::shared().t(row(posture).statusKey); }
std::string operatorHelp(QevPipelinePosture posture) { return L10n::shared().t(row(posture).helpKey); }

void to_json(nlohmann::json& json, QevPipelinePosture posture) { json = std::string(rawValue(posture)); }

void from_json(const nlohmann::json& json, QevPipelinePosture& posture) {
    const auto& text = json.get_ref<const std::string&>();
    const auto parsed = qevPipelinePostureFromRaw(text);
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown pipeline posture: " + text, &json);
    posture = *parsed;
}

}  // namespace qevkit
