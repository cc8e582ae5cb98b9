#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// The life of a review's findings. Coded as the upper-case raw texts; a
// state moves only along validTransitions, and dismissed and archived are
// final.
enum class FindingLifecycle { created, acknowledged, resolved, verified, dismissed, archived };

inline constexpr std::array<FindingLifecycle, 6> kAllFindingLifecycles = {
    FindingLifecycle::created,  FindingLifecycle::acknowledged, FindingLifecycle::resolved,
    FindingLifecycle::verified, FindingLifecycle::dismissed,    FindingLifecycle::archived,
};

std::string_view rawValue(FindingLifecycle state);
// Exact, case-sensitive match of a raw text.
std::optional<FindingLifecycle> findingLifecycleFromRaw(std::string_view raw);
std::span<const FindingLifecycle> validTransitions(FindingLifecycle from);
// Never to itself.
bool canTransition(FindingLifecycle from, FindingLifecycle to);
// created and acknowledged.
bool isActive(FindingLifecycle state);

// A single JSON string; decoding an unknown text throws nlohmann's type error.
void to_json(nlohmann::json& json, FindingLifecycle state);
void from_json(const nlohmann::json& json, FindingLifecycle& state);

}  // namespace qevkit
