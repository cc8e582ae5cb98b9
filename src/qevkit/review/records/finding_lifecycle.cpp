/*
 * Fixes which lifecycle moves a finding may make and codes each state as its upper-case raw text
 * in JSON. validTransitions gives each state's fixed list of next states, and canTransition
 * searches that list.
 */
#include "qevkit/review/records/finding_lifecycle.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace qevkit {

namespace {
using L = FindingLifecycle;
// The main path runs created, acknowledged, resolved, verified, archived, one step at a time;
// dismissed can be reached from each of the first four.
constexpr std::array<L, 2> kFromCreated = {L::acknowledged, L::dismissed};
constexpr std::array<L, 2> kFromAcknowledged = {L::resolved, L::dismissed};
constexpr std::array<L, 2> kFromResolved = {L::verified, L::dismissed};
constexpr std::array<L, 2> kFromVerified = {L::archived, L::dismissed};
}  // namespace

std::span<const FindingLifecycle> validTransitions(FindingLifecycle from) {
    switch (from) {
        case L::created: return kFromCreated;
        case L::acknowledged: return kFromAcknowledged;
        case L::resolved: return kFromResolved;
        case L::verified: return kFromVerified;
        case L::dismissed:
        // Final states give an empty span, so canTransition from them is always false.
        case L::archived: return {};
    }
    // Reached only for a value outside the enumerators.
    return {};
}

bool canTransition(FindingLifecycle from, FindingLifecycle to) {
    auto next = validTransitions(from);
    return std::find(next.begin(), next.end(), to) != next.end();
}

bool isActive(FindingLifecycle state) { return state == L::created || state == L::acknowledged; }

void to_json(nlohmann::json& json, FindingLifecycle state) { json = std::string(rawValue(state)); }

void from_json(const nlohmann::json& json, FindingLifecycle& state) {
    if (!json.is_string()) throw nlohmann::json::type_error::create(302, "finding lifecycle must be a string", &json);
    auto parsed = fromRawValue<FindingLifecycle>(json.get_ref<const std::string&>());
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown finding lifecycle", &json);
    state = *parsed;
}

}  // namespace qevkit
