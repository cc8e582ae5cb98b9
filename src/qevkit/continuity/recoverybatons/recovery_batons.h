#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/continuity/heartbeat/continuity_verdict.h"
#include "qevkit/continuity/recovery/recovery_freeze.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit::ContinuityRecovery {

inline constexpr std::size_t kMaxRecoveryBatonBytes = 8'388'608;

// `<support>/session-inject`, shared with the agent-surface injection;
// only "CONTINUITY_*.md" there is ours.
std::string injectDirectory(const std::string& supportFolder);

// Each frozen project's recovery baton, written as the project's
// `batons/latest-recovery.md`, into its recovery folder beside an `OPEN`
// marker, and as a copy in the session-inject folder. The paths of the
// latest-recovery files written, in order.
std::vector<std::string> writeRecoveryBatons(const ContinuityVerdict& verdict, const std::vector<Frozen>& frozen,
                                             const std::string& root, const std::string& injectDir, TimePoint now,
                                             const std::string& version);
// `CONTINUITY_<name>.md`, or with "-<6 of the id>" when that name holds
// another project's copy.
std::string fanOutPath(const ContinuityProject& project, const std::string& injectDir);
// Projects with an `OPEN` marker in any of their recovery folders.
std::vector<ContinuityProject> openRecoveries(const std::string& root);
// The open projects' latest recovery batons joined by "\n\n---\n\n".
std::optional<std::string> clipboardText(const std::string& root);
// Removes every marker and every session-inject copy of ours.
void close(const std::string& root, const std::string& injectDir);

// The background task after an unclean launch: freeze, then the batons.
// `clock` gives the time of each step.
std::vector<std::string> recover(const ContinuityVerdict& verdict, const std::string& root,
                                 const std::string& injectDir, const Clock& clock, const std::string& version,
                                 const RecoveryGit::Run& git);

}  // namespace qevkit::ContinuityRecovery
