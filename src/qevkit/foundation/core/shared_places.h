#pragma once
#include <string>

#include "qevkit/foundation/core/app_paths.h"

namespace qevkit {

// The places the application shares with programs it does not run itself:
// the review worker, the agents' hook scripts and the agents' settings. Each
// is derived here from the resolved paths and nowhere else, so the worker's
// environment, the staged hooks and the readers agree on one layout.
namespace SharedPlaces {

// The global session inbox: <support>/session-inject.
std::string sessionInjectFolder(const AppPaths& paths);
// The marker the inject hook touches on every run: <support>/inject-seen/.last-run.
std::string injectSeenMarker(const AppPaths& paths);
// Where the shipped hook scripts are staged: <support>/hooks.
std::string stagedHooksFolder(const AppPaths& paths);
// The session-inject hook's script name and its staged path.
inline constexpr const char* kSessionInjectHookScript = "qev-session-inject-hook.sh";
std::string stagedSessionInjectHook(const AppPaths& paths);
// Claude Code's machine-wide managed settings on Linux.
inline constexpr const char* kManagedClaudeSettings = "/etc/claude-code/managed-settings.json";

}  // namespace SharedPlaces

}  // namespace qevkit
