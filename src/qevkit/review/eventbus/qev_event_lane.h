#pragma once
#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// How an event reaches subscribers. periodic is only ever a preference:
// such events travel in the batch and arrive as batched.
enum class QevEventLane { immediate, batched, periodic };

inline constexpr std::array<QevEventLane, 3> kAllQevEventLanes = {QevEventLane::immediate, QevEventLane::batched,
                                                                  QevEventLane::periodic};

std::string_view rawValue(QevEventLane lane);
std::optional<QevEventLane> qevEventLaneFromRaw(std::string_view raw);

void to_json(nlohmann::json& json, QevEventLane lane);
// An unknown text throws nlohmann's type error.
void from_json(const nlohmann::json& json, QevEventLane& lane);

}  // namespace qevkit
