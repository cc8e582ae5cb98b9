#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// How an event reaches subscribers. periodic is only ever a preference:
// such events travel in the batch and arrive as batched.
enum class QevEventLane { immediate, batched, periodic };

inline constexpr EnumName<QevEventLane> kQevEventLaneNames[] = {
    {QevEventLane::immediate, "immediate"},
    {QevEventLane::batched, "batched"},
    {QevEventLane::periodic, "periodic"},
};
constexpr std::span<const EnumName<QevEventLane>> enumNames(QevEventLane) { return kQevEventLaneNames; }
static_assert(isNameTable(kQevEventLaneNames));

inline constexpr std::array<QevEventLane, 3> kAllQevEventLanes = {QevEventLane::immediate, QevEventLane::batched,
                                                                  QevEventLane::periodic};

void to_json(nlohmann::json& json, QevEventLane lane);
// An unknown text throws nlohmann's type error.
void from_json(const nlohmann::json& json, QevEventLane& lane);

}  // namespace qevkit
