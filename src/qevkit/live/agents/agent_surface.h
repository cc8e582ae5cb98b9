#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// How an agent's session store is read. Raw values are the case names.
enum class AgentSurfaceKind {
    claudeJSONL,
    grokSessions,
    codexRollout,
    cursorJSONL,
    opencodeDiff,
    ollamaLogs,
    geminiProjects,
    customJSONL,
    presenceOnly,  // only shows the agent is installed; nothing is read
};

inline constexpr EnumName<AgentSurfaceKind> kAgentSurfaceKindNames[] = {
    {AgentSurfaceKind::claudeJSONL, "claudeJSONL"},       {AgentSurfaceKind::grokSessions, "grokSessions"},
    {AgentSurfaceKind::codexRollout, "codexRollout"},     {AgentSurfaceKind::cursorJSONL, "cursorJSONL"},
    {AgentSurfaceKind::opencodeDiff, "opencodeDiff"},     {AgentSurfaceKind::ollamaLogs, "ollamaLogs"},
    {AgentSurfaceKind::geminiProjects, "geminiProjects"}, {AgentSurfaceKind::customJSONL, "customJSONL"},
    {AgentSurfaceKind::presenceOnly, "presenceOnly"},
};
constexpr std::span<const EnumName<AgentSurfaceKind>> enumNames(AgentSurfaceKind) { return kAgentSurfaceKindNames; }
static_assert(isNameTable(kAgentSurfaceKindNames));

// How review findings can reach the agent. Raw values are the case names.
enum class AgentSurfaceReach { hook, pullEveryTurn, noMechanism, unmeasured };

inline constexpr EnumName<AgentSurfaceReach> kAgentSurfaceReachNames[] = {
    {AgentSurfaceReach::hook, "hook"},
    {AgentSurfaceReach::pullEveryTurn, "pullEveryTurn"},
    {AgentSurfaceReach::noMechanism, "noMechanism"},
    {AgentSurfaceReach::unmeasured, "unmeasured"},
};
constexpr std::span<const EnumName<AgentSurfaceReach>> enumNames(AgentSurfaceReach) { return kAgentSurfaceReachNames; }
static_assert(isNameTable(kAgentSurfaceReachNames));

// One place under the home folder where an agent leaves traces.
struct AgentSurfaceSpec {
    std::string id;     // "claude-code"
    std::string label;  // the name people see; the live scan writes it into its records
    AgentSurfaceKind kind = AgentSurfaceKind::presenceOnly;
    std::vector<std::string> roots;  // absolute folders (or, presence only, files)
    AgentSurfaceReach documentedReach = AgentSurfaceReach::unmeasured;

    bool operator==(const AgentSurfaceSpec&) const = default;
};

}  // namespace qevkit
