/*
 * Builds the fixed table of catalogued agents and editors once and serves lookups into it, along
 * with the hook-name maps that turn each agent's own event names into ConnectorEventKind values.
 * buildCatalog appends entries through catalogEntry, which fetches each entry's Linux probes from
 * IDELinuxProbes by the same id, so the first call to all() also builds the probe table. Every
 * accessor returns a function-local static that is initialised once on its first call and never
 * changed afterwards, so references and pointers handed out stay valid for the rest of the
 * program.
 */
#include "qevkit/connectors/catalog/ide_connector_catalog.h"

#include "qevkit/connectors/catalog/ide_linux_probes.h"

namespace qevkit {

namespace {

using Family = IDEConnectorFamily;
using Depth = IDEConnectorDepth;
using Kind = ConnectorEventKind;

// Shared by every jetbrainsEntry. The text is shown as it stands, so editing it changes all of
// those rows at once.
constexpr const char* kJetBrainsMechanism =
    "IntelliJ Platform plugin — project open/close, VirtualFileListener saves, VCS commit listener";
constexpr const char* kCodeForkMechanism = "Code OSS fork — the VS Code-family extension, sideloaded";

// Assembles one entry field by field. `events` defaults to an empty map, and that empty map is
// what each call that passes no map gets, so sourceEvents has no names to translate for it.
IDEConnectorEntry catalogEntry(const char* id, const char* name, std::vector<Family> families, Depth depth,
                               bool verified, std::optional<std::string> platformId, const char* mechanism,
                               ConnectorEventMap events = {}) {
    IDEConnectorEntry e;
    e.id = id;
    e.name = name;
    e.families = std::move(families);
    e.depth = depth;
    e.mechanism = mechanism;
    e.mechanismVerified = verified;
    e.platformId = std::move(platformId);
    // Probes are looked up by `id`, so this id must match a row in the Linux probe table exactly,
    // case included. A mismatch is not reported; it just leaves `probes` empty, the same as a
    // product with no Linux build.
    e.probes = IDELinuxProbes::probesFor(id);
    e.sourceEvents = std::move(events);
    return e;
}

// Each entry built here has the same family, editor depth, unverified mechanism, platform id and
// mechanism text; only id and name differ.
IDEConnectorEntry jetbrainsEntry(const char* id, const char* name) {
    return catalogEntry(id, name, {Family::jetbrainsPlugin}, Depth::editor, false, "jetbrains-ai", kJetBrainsMechanism);
}

// Like jetbrainsEntry but for the extension-fork family; only platformId varies, and callers pass
// `none` where a fork has none.
IDEConnectorEntry codeForkEntry(const char* id, const char* name, std::optional<std::string> platformId) {
    return catalogEntry(id, name, {Family::vscodeExtension}, Depth::editor, false, std::move(platformId),
                        kCodeForkMechanism);
}

// The push order here is the order all() exposes and the order the probe table mirrors row by row.
// find returns the first id match, so a later duplicate id would never be found. The reserve
// matches the 52 push_backs below; adding more only costs one reallocation during this one-time
// build.
std::vector<IDEConnectorEntry> buildCatalog() {
    namespace C = IDEConnectorCatalog;
    // A named nullopt, so the platformId argument reads `none` in the call lists below; it
    // converts to an empty std::optional<std::string>.
    const std::nullopt_t none = std::nullopt;
    std::vector<IDEConnectorEntry> out;
    out.reserve(52);
    // In this first agent-depth group, each entry with verified set to true also passes a
    // hook-name map, and each unverified one passes none.
    out.push_back(catalogEntry(
        "claude-code", "Claude Code", {Family::agentHooks}, Depth::agent, true, "claude-code",
        "command hooks in ~/.claude/settings.json, JSON on stdin (CLI, Desktop Code tab, VS Code/JetBrains extensions)",
        C::claudeEvents()));
    // This one and qwen-code share claudeShapedNoPrompt, so neither yields turnPrompt.
    out.push_back(catalogEntry(
        "codex", "Codex", {Family::agentHooks}, Depth::agent, true, "codex",
        "hooks.json (feature codex_hooks) — names measured in the 0.155.1 binary; legacy notify on agent-turn-complete",
        C::claudeShapedNoPrompt()));
    // Listed under two families in this order; hasSourceMechanism is true as soon as any family is
    // not watch-only.
    out.push_back(catalogEntry(
        "cursor", "Cursor", {Family::agentHooks, Family::vscodeExtension}, Depth::agent, true, "cursor",
        "~/.cursor/hooks.json — names measured in the 3.20.17 bundle; it also runs ~/.claude/settings.json hooks",
        C::cursorEvents()));
    out.push_back(catalogEntry("gemini", "Gemini CLI", {Family::agentHooks}, Depth::agent, true, "gemini",
                               "hooks in ~/.gemini/settings.json — names measured in the 0.46.0 bundle",
                               C::geminiEvents()));
    out.push_back(catalogEntry("qwen-code", "Qwen Code", {Family::agentHooks}, Depth::agent, true, "qwen-code",
                               "hooks in ~/.qwen/settings.json — Claude-shaped names measured in the 0.21.5 bundle",
                               C::claudeShapedNoPrompt()));
    out.push_back(catalogEntry("grok", "Grok Build", {Family::agentHooks}, Depth::agent, true, "grok",
                               "drop-in files ~/.grok/hooks/*.json — shape read from the two on disk",
                               C::grokEvents()));
    out.push_back(catalogEntry("kiro-cli", "Kiro CLI", {Family::agentHooks}, Depth::agent, true, "kiro",
                               "per-agent hooks in ~/.kiro/agents/*.json (postToolUse measured in one agent)",
                               C::kiroEvents()));
    out.push_back(catalogEntry("kimi-code", "Kimi Code", {Family::agentHooks}, Depth::agent, false, "kimi-code",
                               "[[hooks]] in ~/.kimi-code/config.toml, 10 events (docs/67 §2, upstream)"));
    out.push_back(catalogEntry("zero", "Zero", {Family::agentHooks}, Depth::agent, false, none,
                               "~/.config/zero/hooks.json, exec-form (docs/67 §2, upstream)"));
    out.push_back(catalogEntry("devin", "Devin CLI", {Family::agentHooks}, Depth::agent, false, "devin",
                               "lifecycle hooks, PostCompaction, no subagent events (docs/67 §2); path unverified"));
    out.push_back(catalogEntry("antigravity", "Antigravity", {Family::agentHooks}, Depth::agent, false, "antigravity",
                               "lifecycle hooks + MCP serverUrl, agy alias (docs/67 §2); path unverified"));
    out.push_back(catalogEntry("factory-ai", "Factory Droid", {Family::agentHooks}, Depth::agent, false, "factory-ai",
                               "Claude-compatible hooks — unverified"));
    out.push_back(catalogEntry("cline", "Cline", {Family::agentHooks, Family::vscodeExtension}, Depth::agent, false,
                               "cline", "task / prompt / tool hooks — unverified; the editor side is family B"));
    out.push_back(catalogEntry("copilot", "GitHub Copilot CLI", {Family::agentHooks}, Depth::agent, false, "copilot",
                               "hooks unverified; the CLI ships inside the VS Code Copilot Chat extension"));
    // No entry from here to the end passes an event map, so every remaining sourceEvents is empty,
    // including the verified pluginSDK and watch-only entries below.
    out.push_back(catalogEntry(
        "vscode", "Visual Studio Code", {Family::vscodeExtension}, Depth::editor, false, "vscode-copilot",
        "the VS Code-family extension — saves, editor session, terminal, vscode.git commits; sideloaded .vsix"));
    out.push_back(catalogEntry("windsurf", "Windsurf", {Family::vscodeExtension}, Depth::editor, false, "windsurf",
                               "Code OSS fork — the extension; Cascade hooks unverified"));
    out.push_back(catalogEntry("kiro", "Kiro IDE", {Family::vscodeExtension}, Depth::editor, false, "kiro",
                               "Code OSS fork — the extension; workspace agent hooks .kiro/hooks unverified"));
    // Two of these forks get `none` and so carry no platform id at all.
    out.push_back(codeForkEntry("vscodium", "VSCodium", none));
    out.push_back(codeForkEntry("trae", "Trae", "trae"));
    out.push_back(codeForkEntry("void-editor", "Void", "void-editor"));
    out.push_back(codeForkEntry("pearai", "PearAI", "pearai"));
    out.push_back(codeForkEntry("positron", "Positron", none));
    // Shares its platform id with the entry above, and its probe row reuses the same desktop ids,
    // so detection finds both or neither.
    out.push_back(catalogEntry("vscode-copilot", "GitHub Copilot (in VS Code)", {Family::vscodeExtension},
                               Depth::editor, false, "vscode-copilot",
                               "no lifecycle hooks (docs/67 §2) — the extension sees the editor, not Copilot's turns. "
                               "Detected by VS Code's presence (Copilot Chat ships inside it) — installed is not the "
                               "same as signed in"));
    out.push_back(catalogEntry("roo-code", "Roo Code", {Family::vscodeExtension}, Depth::editor, false, "roo-code",
                               "extension inside VS Code; hooks unverified"));
    out.push_back(catalogEntry("kilo", "Kilo Code", {Family::vscodeExtension}, Depth::editor, false, "kilo",
                               "fork of Roo, inside VS Code"));
    out.push_back(catalogEntry("continue", "Continue", {Family::vscodeExtension}, Depth::editor, false, "continue",
                               "VS Code + JetBrains extension; hooks unverified"));
    out.push_back(catalogEntry("augment", "Augment", {Family::vscodeExtension}, Depth::editor, false, "augment",
                               "extension; hooks unverified"));
    out.push_back(catalogEntry("amp", "Amp", {Family::vscodeExtension}, Depth::editor, false, "amp",
                               "extension + CLI; hooks unverified"));
    // Eleven rows from one helper; each needs a matching row of desktop ids in the probe table.
    out.push_back(jetbrainsEntry("intellij-idea", "IntelliJ IDEA"));
    out.push_back(jetbrainsEntry("pycharm", "PyCharm"));
    out.push_back(jetbrainsEntry("webstorm", "WebStorm"));
    out.push_back(jetbrainsEntry("goland", "GoLand"));
    out.push_back(jetbrainsEntry("rider", "Rider"));
    out.push_back(jetbrainsEntry("clion", "CLion"));
    out.push_back(jetbrainsEntry("phpstorm", "PhpStorm"));
    out.push_back(jetbrainsEntry("rubymine", "RubyMine"));
    out.push_back(jetbrainsEntry("android-studio", "Android Studio"));
    out.push_back(jetbrainsEntry("datagrip", "DataGrip"));
    out.push_back(jetbrainsEntry("rustrover", "RustRover"));
    // No platform id, and its probe row is empty, so on Linux it is never detected.
    out.push_back(
        catalogEntry("xcode", "Xcode", {Family::editorPlugin}, Depth::editor, false, none,
                     "Source Editor Extensions are sandboxed and see no session — honest depth is git + build logs"));
    out.push_back(catalogEntry("zed", "Zed", {Family::editorPlugin}, Depth::editor, false, "zed",
                               "extension API (WASM) + ACP for external agents; save events unverified"));
    out.push_back(catalogEntry("neovim", "Neovim", {Family::editorPlugin}, Depth::editor, false, none,
                               "Lua plugin — VimEnter / BufWritePost / VimLeavePre → the emitter"));
    out.push_back(catalogEntry("vim", "Vim", {Family::editorPlugin}, Depth::editor, false, none,
                               "vimscript autocmds → the emitter"));
    out.push_back(catalogEntry("emacs", "Emacs", {Family::editorPlugin}, Depth::editor, false, none,
                               "elisp — after-save-hook, kill-emacs-hook → the emitter"));
    out.push_back(catalogEntry("sublime-text", "Sublime Text", {Family::editorPlugin}, Depth::editor, false, none,
                               "Python EventListener.on_post_save → the emitter"));
    out.push_back(catalogEntry("nova", "Nova", {Family::editorPlugin}, Depth::editor, false, none,
                               "JS extension, onDidSave → the emitter"));
    out.push_back(catalogEntry("eclipse", "Eclipse", {Family::editorPlugin}, Depth::editor, false, none,
                               "plugin, IResourceChangeListener → the emitter"));
    // The only pluginSDK entry: agent depth and verified, yet it passes no event map.
    out.push_back(catalogEntry("opencode", "OpenCode", {Family::pluginSDK}, Depth::agent, true, "opencode",
                               "JS/TS plugin in ~/.config/opencode/plugin/ — session.created, session.idle, "
                               "file.edited, tool.execute.after measured in the 1.17.15 binary"));
    out.push_back(catalogEntry("aider", "Aider", {Family::cliWrapper}, Depth::editor, false, "aider",
                               "--notifications-command on turn end (unverified) + its own git commits"));
    out.push_back(catalogEntry("goose", "Goose", {Family::cliWrapper}, Depth::editor, false, none,
                               "extensions are MCP servers; a turn-end command is unverified"));
    // Watch-only is the sole family of both remaining entries, so hasSourceMechanism returns false
    // for them.
    out.push_back(catalogEntry("ollama", "Ollama", {Family::watchOnly}, Depth::watch, true, none,
                               "a model server, not an IDE — log mtime (AgentSurfaceCatalog)"));
    out.push_back(catalogEntry("claude-desktop", "Claude Desktop", {Family::watchOnly}, Depth::watch, false, none,
                               "MCP only, no lifecycle hooks (docs/67 §2); its Code tab is Claude Code"));
    return out;
}

}  // namespace

// Keys are matched exactly by std::map, so case matters: the lower-case-first names in
// cursorEvents would not match these. Every PostToolUse line counts as a fileEdit, whatever tool
// it reports.
const ConnectorEventMap& IDEConnectorCatalog::claudeEvents() {
    static const ConnectorEventMap map = {{"SessionStart", Kind::sessionStart}, {"UserPromptSubmit", Kind::turnPrompt},
                                          {"PostToolUse", Kind::fileEdit},      {"Stop", Kind::turnStop},
                                          {"SubagentStop", Kind::subagentStop}, {"SessionEnd", Kind::sessionEnd}};
    return map;
}

// The same names as claudeEvents minus UserPromptSubmit, so agents using it never produce
// turnPrompt.
const ConnectorEventMap& IDEConnectorCatalog::claudeShapedNoPrompt() {
    static const ConnectorEventMap map = {{"SessionStart", Kind::sessionStart},
                                          {"PostToolUse", Kind::fileEdit},
                                          {"Stop", Kind::turnStop},
                                          {"SubagentStop", Kind::subagentStop},
                                          {"SessionEnd", Kind::sessionEnd}};
    return map;
}

// No tool or subagent names, so this map never yields fileEdit or subagentStop.
const ConnectorEventMap& IDEConnectorCatalog::grokEvents() {
    static const ConnectorEventMap map = {{"SessionStart", Kind::sessionStart},
                                          {"UserPromptSubmit", Kind::turnPrompt},
                                          {"Stop", Kind::turnStop},
                                          {"SessionEnd", Kind::sessionEnd}};
    return map;
}

// Lower-case-first names; afterFileEdit is the edit event, and nothing maps to turnPrompt.
const ConnectorEventMap& IDEConnectorCatalog::cursorEvents() {
    static const ConnectorEventMap map = {{"sessionStart", Kind::sessionStart},
                                          {"afterFileEdit", Kind::fileEdit},
                                          {"stop", Kind::turnStop},
                                          {"subagentStop", Kind::subagentStop},
                                          {"sessionEnd", Kind::sessionEnd}};
    return map;
}

// AfterAgent ends a turn and AfterTool stands for an edit; there is no prompt or subagent name.
const ConnectorEventMap& IDEConnectorCatalog::geminiEvents() {
    static const ConnectorEventMap map = {{"SessionStart", Kind::sessionStart},
                                          {"AfterAgent", Kind::turnStop},
                                          {"AfterTool", Kind::fileEdit},
                                          {"SessionEnd", Kind::sessionEnd}};
    return map;
}

// Three names only: agentSpawn counts as the session start, and nothing maps to sessionEnd,
// turnPrompt or subagentStop.
const ConnectorEventMap& IDEConnectorCatalog::kiroEvents() {
    static const ConnectorEventMap map = {
        {"agentSpawn", Kind::sessionStart}, {"postToolUse", Kind::fileEdit}, {"stop", Kind::turnStop}};
    return map;
}

// Initialised on the first call; C++ runs this initialisation once even when several threads make
// that first call together.
const std::vector<IDEConnectorEntry>& IDEConnectorCatalog::all() {
    static const std::vector<IDEConnectorEntry> entries = buildCatalog();
    return entries;
}

// Linear scan over all() with an exact, case-sensitive id compare. The pointer aims into the
// static vector, so it stays valid and must not be freed; an empty or unknown id gives null.
const IDEConnectorEntry* IDEConnectorCatalog::find(std::string_view id) {
    for (const IDEConnectorEntry& e : all())
        if (e.id == id) return &e;
    return nullptr;
}

// Copies the whole found entry, probes and event map included; find avoids that copy.
std::optional<IDEConnectorEntry> IDEConnectorCatalog::entry(std::string_view id) {
    if (const IDEConnectorEntry* e = find(id)) return *e;
    return std::nullopt;
}

}  // namespace qevkit
