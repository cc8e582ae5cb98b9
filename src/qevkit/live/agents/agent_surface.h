#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// How review findings can reach the agent. Raw values are the case names.
enum class AgentSurfaceReach { hook, pullEveryTurn, noMechanism, unmeasured };

std::string_view rawValue(AgentSurfaceKind kind);
std::string_view rawValue(AgentSurfaceReach reach);
// Exact case names only ("Hook" or "hooks" give nothing).
std::optional<AgentSurfaceKind> agentSurfaceKindFromRaw(std::string_view raw);
std::optional<AgentSurfaceReach> agentSurfaceReachFromRaw(std::string_view raw);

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
