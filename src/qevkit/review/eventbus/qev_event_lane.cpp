#include "qevkit/review/eventbus/qev_event_lane.h"

#include <nlohmann/json.hpp>
#include <string>

namespace qevkit {

std::string_view rawValue(QevEventLane lane) {
    switch (lane) {
        case QevEventLane::immediate: return "immediate";
        case QevEventLane::batched: return "batched";
        case QevEventLane::periodic: return "periodic";
    }
    return "batched";
}

std::optional<QevEventLane> qevEventLaneFromRaw(std::string_view raw) {
    for (QevEventLane lane : kAllQevEventLanes)
        if (rawValue(lane) == raw) return lane;
    return std::nullopt;
}

void to_json(nlohmann::json& json, QevEventLane lane) { json = std::string(rawValue(lane)); }

void from_json(const nlohmann::json& json, QevEventLane& lane) {
    const auto parsed = qevEventLaneFromRaw(json.get_ref<const std::string&>());
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown event lane", &json);
    lane = *parsed;
}

}  // namespace qevkit
