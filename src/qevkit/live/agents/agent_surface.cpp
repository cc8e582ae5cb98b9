/*
 * Maps the two agent-surface enums to and from their raw string names by linear search over two
 * fixed pair tables, one per enum. A lookup by value returns an empty view when the value has no
 * row, and a lookup by name returns none for any string that matches no entry exactly.
 */
#include "qevkit/live/agents/agent_surface.h"

#include <array>
#include <utility>

namespace qevkit {

namespace {

// The rows follow the enum's case order; a case without a row would give an empty raw value and
// could not be parsed back.
constexpr std::array<std::pair<AgentSurfaceKind, std::string_view>, 9> kKinds{{
    {AgentSurfaceKind::claudeJSONL, "claudeJSONL"},
    {AgentSurfaceKind::grokSessions, "grokSessions"},
    {AgentSurfaceKind::codexRollout, "codexRollout"},
    {AgentSurfaceKind::cursorJSONL, "cursorJSONL"},
    {AgentSurfaceKind::opencodeDiff, "opencodeDiff"},
    {AgentSurfaceKind::ollamaLogs, "ollamaLogs"},
    {AgentSurfaceKind::geminiProjects, "geminiProjects"},
    {AgentSurfaceKind::customJSONL, "customJSONL"},
    {AgentSurfaceKind::presenceOnly, "presenceOnly"},
}};

constexpr std::array<std::pair<AgentSurfaceReach, std::string_view>, 4> kReaches{{
    {AgentSurfaceReach::hook, "hook"},
    {AgentSurfaceReach::pullEveryTurn, "pullEveryTurn"},
    {AgentSurfaceReach::noMechanism, "noMechanism"},
    {AgentSurfaceReach::unmeasured, "unmeasured"},
}};

template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    // The first matching row wins; falling out of the loop means the value has no row.
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return {};
}

template <class E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view raw) {
    // The comparison is exact and case-sensitive, so "Hook" gives none while "hook" gives
    // AgentSurfaceReach::hook.
    for (const auto& [v, name] : table)
        if (name == raw) return v;
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(AgentSurfaceKind kind) { return nameOf(kKinds, kind); }
std::string_view rawValue(AgentSurfaceReach reach) { return nameOf(kReaches, reach); }
std::optional<AgentSurfaceKind> agentSurfaceKindFromRaw(std::string_view raw) { return valueOf(kKinds, raw); }
std::optional<AgentSurfaceReach> agentSurfaceReachFromRaw(std::string_view raw) { return valueOf(kReaches, raw); }

}  // namespace qevkit
