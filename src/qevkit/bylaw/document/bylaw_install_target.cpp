/*
 * Maps each install target to its file and folders under a BylawPlaces: the mirror lives under the
 * support folder, and every agent file lives under home.
 */
#include "qevkit/bylaw/document/bylaw_install_target.h"

namespace qevkit {

std::string BylawPlaces::resolvedPath(BylawInstallTarget target) const {
    switch (target) {
        case BylawInstallTarget::vlMirror: return supportFolder + std::string(kBylawMirrorSuffix);
        case BylawInstallTarget::claudeGlobal: return home + "/.claude/CLAUDE.md";
        case BylawInstallTarget::agentsMdHome: return home + "/AGENTS.md";
        case BylawInstallTarget::cursorRulesHome: return home + "/.cursor/rules/vantorel-bylaw.mdc";
        case BylawInstallTarget::grokInstructionsHome: return home + "/.grok/VANTOREL_BYLAW.md";
    }
    // Reached only for a value outside the enumeration, which gets an empty path.
    return {};
}

std::optional<std::string> BylawPlaces::agentFolder(BylawInstallTarget target) const {
    switch (target) {
        case BylawInstallTarget::claudeGlobal: return home + "/.claude";
        case BylawInstallTarget::cursorRulesHome: return home + "/.cursor";
        case BylawInstallTarget::grokInstructionsHome: return home + "/.grok";
        case BylawInstallTarget::vlMirror:
        case BylawInstallTarget::agentsMdHome: return std::nullopt;
    }
    return std::nullopt;
}

// Only the mirror is bounded by the support folder. The result is a reference into this
// BylawPlaces and stays valid only while it lives.
const std::string& BylawPlaces::below(BylawInstallTarget target) const {
    return target == BylawInstallTarget::vlMirror ? supportFolder : home;
}

}  // namespace qevkit
