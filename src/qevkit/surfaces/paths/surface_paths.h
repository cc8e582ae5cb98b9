#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// The file names the agents' hooks, the review worker and we agree on.
inline constexpr std::string_view kInjectHookScriptName = "qev-session-inject-hook.sh";
inline constexpr std::string_view kReviewHookScriptName = "qev-hook.sh";

// Where an administrator puts Claude Code's managed settings on Linux.
// Callers pass it on (tests pass a file of their own).
inline constexpr std::string_view kManagedSettingsPath = "/etc/claude-code/managed-settings.json";

// The places in the support folder ($XDG_DATA_HOME/Vantorel) that we share
// with the review worker and the hook scripts. Every one of them is named
// here and only here; the staged hook finds the rest from its own place.
struct SurfacePaths {
    std::string supportFolder;
    std::string sessionInjectFolder;    // the global inbox
    std::string injectSeenFolder;       // the hook's once-per-session marks
    std::string injectLastRunMarker;    // touched by the hook on every run
    std::string hooksFolder;            // the staged hook script's folder
    std::string stagedInjectHook;       // the staged copy of our hook script
    std::string settingsBackupsFolder;  // backups of agent settings we rewrote

    static SurfacePaths under(std::string_view supportFolder);
    bool operator==(const SurfacePaths&) const = default;
};

}  // namespace qevkit
