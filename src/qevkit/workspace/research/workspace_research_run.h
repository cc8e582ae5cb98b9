#pragma once
#include <optional>
#include <vector>

#include "qevkit/workspace/index/private_workspace_index_types.h"
#include "qevkit/workspace/research/auto_research_engine.h"

namespace qevkit::WorkspaceResearchRun {

inline constexpr const char* kExperimentID = "workspace-inventory";
inline constexpr const char* kEvaluatorVersion = "local-index-inventory/1";

// The workspace's bounded, read-only inventory over the records its last
// refresh or search returned: their ids and digests as the input snapshot,
// 0.5 s of CPU, 2 s of wall time, no artifacts. The receipt whatever its
// status; none without records or when a record does not make a valid
// source. Blocks: callers run it on a worker.
std::optional<AutoResearchReceipt> run(const std::vector<PrivateWorkspaceSourceRecord>& records,
                                       const AutoResearchClock& clock = AutoResearchClock::live());

}  // namespace qevkit::WorkspaceResearchRun
