#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The life of a review's findings. Coded as the upper-case raw texts; a
// state moves only along validTransitions, and dismissed and archived are
// final.
enum class FindingLifecycle { created, acknowledged, resolved, verified, dismissed, archived };

inline constexpr EnumName<FindingLifecycle> kFindingLifecycleNames[] = {
    {FindingLifecycle::created, "CREATED"},     {FindingLifecycle::acknowledged, "ACKNOWLEDGED"},
    {FindingLifecycle::resolved, "RESOLVED"},   {FindingLifecycle::verified, "VERIFIED"},
    {FindingLifecycle::dismissed, "DISMISSED"}, {FindingLifecycle::archived, "ARCHIVED"},
};
constexpr std::span<const EnumName<FindingLifecycle>> enumNames(FindingLifecycle) { return kFindingLifecycleNames; }
static_assert(isNameTable(kFindingLifecycleNames));

inline constexpr std::array<FindingLifecycle, 6> kAllFindingLifecycles = {
    FindingLifecycle::created,  FindingLifecycle::acknowledged, FindingLifecycle::resolved,
    FindingLifecycle::verified, FindingLifecycle::dismissed,    FindingLifecycle::archived,
};

std::span<const FindingLifecycle> validTransitions(FindingLifecycle from);
// Never to itself.
bool canTransition(FindingLifecycle from, FindingLifecycle to);
// created and acknowledged.
bool isActive(FindingLifecycle state);

// A single JSON string; decoding an unknown text throws nlohmann's type error.
void to_json(nlohmann::json& json, FindingLifecycle state);
void from_json(const nlohmann::json& json, FindingLifecycle& state);

}  // namespace qevkit
