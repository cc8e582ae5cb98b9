/*
 * Builds the lists of places under a home folder where coding agents leave traces, and reports
 * which of them exist. Each entry's roots are made by joining the home folder and a relative path
 * with a slash. defaultSurfaces puts the seven session-store entries first and appends the
 * presence-only entries from reachSurfaces. inventoryDescription walks that combined list and
 * probes each entry's roots with stat until one exists.
 */
#include "qevkit/live/agents/agent_surface_catalog.h"

#include <sys/stat.h>

#include <initializer_list>

namespace qevkit::AgentSurfaceCatalog {

namespace {

using K = AgentSurfaceKind;
using R = AgentSurfaceReach;

// Roots are plain string joins: home "/home/a" and ".claude/projects" give
// "/home/a/.claude/projects"; nothing is normalised, so a home ending in a slash yields a double
// slash.
AgentSurfaceSpec surface(const std::string& home, std::string id, std::string label, K kind,
                         std::initializer_list<const char*> relativeRoots, R reach) {
    AgentSurfaceSpec s{std::move(id), std::move(label), kind, {}, reach};
    for (const char* rel : relativeRoots) s.roots.push_back(home + "/" + rel);
    return s;
}

// stat follows links, so a link to an existing target counts as present and a dangling link does
// not; any stat failure, including a permission failure, reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<AgentSurfaceSpec> reachSurfaces(const std::string& home) {
    return {
        surface(home, "windsurf", "Windsurf", K::presenceOnly, {".codeium/windsurf", ".windsurf/transcripts"},
                R::pullEveryTurn),
        surface(home, "copilot", "GitHub Copilot", K::presenceOnly, {".copilot"}, R::hook),
        surface(home, "cline", "Cline", K::presenceOnly, {".cline"}, R::pullEveryTurn),
        surface(home, "roo-code", "Roo Code", K::presenceOnly, {".roo"}, R::pullEveryTurn),
        surface(home, "kiro", "Kiro", K::presenceOnly, {".kiro"}, R::hook),
        surface(home, "zed", "Zed", K::presenceOnly, {".config/zed"}, R::pullEveryTurn),
        surface(home, "aider", "Aider", K::presenceOnly, {".aider.conf.yml"}, R::pullEveryTurn),
        surface(home, "continue", "Continue", K::presenceOnly, {".continue"}, R::pullEveryTurn),
        surface(home, "amp", "Amp", K::presenceOnly, {".config/amp"}, R::pullEveryTurn),
        surface(home, "factory-ai", "Factory Droid", K::presenceOnly, {".factory"}, R::hook),
        surface(home, "qwen-code", "Qwen Code", K::presenceOnly, {".qwen"}, R::hook),
        surface(home, "augment", "Augment", K::presenceOnly, {".augment"}, R::hook),
    };
}

std::vector<AgentSurfaceSpec> defaultSurfaces(const std::string& home) {
    std::vector<AgentSurfaceSpec> out{
        surface(home, "claude-code", "Claude Code", K::claudeJSONL, {".claude/projects"}, R::hook),
        surface(home, "grok", "Grok", K::grokSessions, {".grok"}, R::pullEveryTurn),
        surface(home, "codex", "Codex", K::codexRollout, {".codex/sessions"}, R::hook),
        // Cursor keeps its application storage in the XDG configuration
        // folder on this system.
        surface(home, "cursor", "Cursor", K::cursorJSONL,
                {".cursor", ".cursor/projects", ".cursor/chats", ".cursor/agent-transcripts",
                 ".config/Cursor/User/workspaceStorage", ".config/Cursor/User/globalStorage"},
                R::hook),
        surface(home, "opencode", "OpenCode", K::opencodeDiff, {".local/share/opencode/storage/session_diff"},
                R::pullEveryTurn),
        surface(home, "ollama", "Ollama", K::ollamaLogs, {".ollama/logs"}, R::noMechanism),
        surface(home, "gemini", "Gemini", K::geminiProjects, {".gemini", ".config/gemini"}, R::hook),
    };
    // The presence-only entries go after the session stores and keep their own order.
    for (auto& s : reachSurfaces(home)) out.push_back(std::move(s));
    return out;
}

std::string inventoryDescription(const std::string& home) {
    std::string out;
    for (const auto& s : defaultSurfaces(home)) {
        bool present = false;
        // Probing stops at the first root that exists; an entry with no existing root is still
        // listed, with the hollow circle.
        for (const auto& root : s.roots)
            if (exists(root)) {
                present = true;
                break;
            }
        // The separator goes only between entries, so the text never starts or ends with it, and
        // every entry appears whether present or not.
        if (!out.empty()) out += " \u00b7 ";
        out += present ? "\u25cf " : "\u25cb ";
        out += s.label;
    }
    return out;
}

}  // namespace qevkit::AgentSurfaceCatalog
