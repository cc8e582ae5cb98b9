#pragma once
#include <string>
#include <vector>

#include "qevkit/live/agents/agent_surface.h"

namespace qevkit {

// The one list of places where coding agents leave traces under a home
// folder. Lists are built anew on each call; building tests no path.
namespace AgentSurfaceCatalog {

// The seven session stores, then the twelve presence-only surfaces.
std::vector<AgentSurfaceSpec> defaultSurfaces(const std::string& home);
// The twelve presence-only surfaces.
std::vector<AgentSurfaceSpec> reachSurfaces(const std::string& home);
// "● Claude Code · ○ Grok · ...": present when any root exists (links followed).
std::string inventoryDescription(const std::string& home);

}  // namespace AgentSurfaceCatalog

}  // namespace qevkit
