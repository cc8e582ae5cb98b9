/*
 * Converts an event lane to and from its JSON text through the shared name table. get_ref throws
 * nlohmann's type error first when the JSON is not a string.
 */
#include "qevkit/review/eventbus/qev_event_lane.h"

#include <nlohmann/json.hpp>
#include <string>

namespace qevkit {

void to_json(nlohmann::json& json, QevEventLane lane) { json = std::string(rawValue(lane)); }

void from_json(const nlohmann::json& json, QevEventLane& lane) {
    const auto parsed = fromRawValue<QevEventLane>(json.get_ref<const std::string&>());
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown event lane", &json);
    lane = *parsed;
}

}  // namespace qevkit
