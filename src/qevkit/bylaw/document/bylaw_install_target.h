#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// Where the bylaw is written, in this fixed order. Raw values are a stored
// format (the document's `enabledTargets`, the drift memory, element names).
enum class BylawInstallTarget { vlMirror, claudeGlobal, agentsMdHome, cursorRulesHome, grokInstructionsHome };

inline constexpr EnumName<BylawInstallTarget> kBylawInstallTargetNames[] = {
    {BylawInstallTarget::vlMirror, "vlMirror"},
    {BylawInstallTarget::claudeGlobal, "claudeGlobal"},
    {BylawInstallTarget::agentsMdHome, "agentsMdHome"},
    {BylawInstallTarget::cursorRulesHome, "cursorRulesHome"},
    {BylawInstallTarget::grokInstructionsHome, "grokInstructionsHome"},
};
constexpr std::span<const EnumName<BylawInstallTarget>> enumNames(BylawInstallTarget) {
    return kBylawInstallTargetNames;
}
static_assert(isNameTable(kBylawInstallTargetNames));

inline constexpr std::array<BylawInstallTarget, 5> kAllBylawInstallTargets = valuesOf(kBylawInstallTargetNames);

// The folders the targets live under: the user's home (the agents' files
// keep their home paths) and the application's support folder (our mirror).
struct BylawPlaces {
    std::string home;           // without a trailing slash
    std::string supportFolder;  // $XDG_DATA_HOME/Vantorel
    bool operator==(const BylawPlaces&) const = default;

    // The target's file.
    std::string resolvedPath(BylawInstallTarget target) const;
    // The agent's own folder whose absence means the agent is not on this
    // computer; none for the mirror and the shared AGENTS.md.
    std::optional<std::string> agentFolder(BylawInstallTarget target) const;
    // The folder a target's writes stay below (links above it are the user's).
    const std::string& below(BylawInstallTarget target) const;
};

// The mirror's place inside the support folder.
inline constexpr std::string_view kBylawMirrorSuffix = "/bylaw/active.md";

}  // namespace qevkit
