#pragma once
#include <expected>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/paths/surface_paths.h"
#include "qevkit/surfaces/selftracking/project_self_track.h"

namespace qevkit::ProjectSelfTrack {

// The hook commands the repository's own agent settings get.
inline constexpr const char* kReviewHookCommand = "$CLAUDE_PROJECT_DIR/tools/qev-auto/qev-hook.sh";
inline constexpr const char* kInjectHookCommand = "bash \"$CLAUDE_PROJECT_DIR/scripts/qev-session-inject-hook.sh\"";

struct HookPlaces {
    std::string home;
    SurfacePaths shared;  // where the settings backups go
    std::optional<std::string> managedSettingsPath;
};

// Registers the review hook (Stop, SubagentStop) and the session-inject
// hook (UserPromptSubmit) in <repo>/.claude/settings.json where nothing
// already does their work, and marks the file as ours. A file it cannot
// read as it stands (a link, a pipe, over the cap, unreadable) or parse is
// left as it is and the failure says why; one that parses but that it
// cannot fully understand (a repeated key, a top level or "hooks" that is
// not an object) is left as it is without error. The write goes through
// the guarded settings write, whose refusal is the failure.
std::expected<void, Failure> ensureClaudeHooks(const std::string& repoRoot, const HookPlaces& places, TimePoint now);

}  // namespace qevkit::ProjectSelfTrack
