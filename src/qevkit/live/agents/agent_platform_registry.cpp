/*
 * Knows the agent platforms whose rule files can carry live findings into a repository: three
 * adapters with fixed paths, plus a table of rows served by one generic adapter. all() builds the
 * list once. detectedPlatforms keeps the adapters whose marker paths exist under a root, and
 * fanOut injects the findings markdown into each of them and reports success per platform. Every
 * write passes `below` on to AtomicFileWriter or PersonAgentFile. Clearing takes back only files
 * written within the last five seconds, plus the marked section of a top-level file.
 */
#include "qevkit/live/agents/agent_platform_registry.h"

#include <sys/stat.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/live/agents/platform_rule_texts.h"
#include "qevkit/live/rulefiles/qev_section_markers.h"

namespace qevkit {

namespace {

using namespace std::chrono_literals;

// Rule files are taken back only while they are this fresh: an older one
// may have been adopted or edited since.
constexpr auto kClearWindow = 5s;

// Uses stat, which follows links; any failure, whether a missing file or a denied lookup, counts
// as absent.
bool existsUnder(const std::string& root, const std::string& relative) {
    struct stat st {};
    return ::stat((root + "/" + relative).c_str(), &st) == 0;
}

// Packs the adapter's platform id, the operation name and the path into the error, keeping the
// underlying cause.
std::unexpected<PlatformInjectError> failed(const AgentPlatformAdapter& a, const char* operation,
                                            const std::string& path, PersonAgentFile::Error cause) {
    return std::unexpected(PlatformInjectError{a.platformId(), operation, path, std::move(cause)});
}

// Makes the folder (0700, links refused from `below` on) and writes one
// file into it.
PlatformResult writeRuleFile(const AgentPlatformAdapter& a, const std::string& below, const std::string& folder,
                             const std::string& file, const std::string& content) {
    // The folder comes first because the atomic write places its file inside it. If the folder
    // fails, the file is not tried and the error names the folder.
    if (auto opened = OnboardingFileIO::openFolder(folder, below, true); !opened)
        return failed(a, "inject", folder, opened.error());
    if (auto written = AtomicFileWriter::writeAtomically(content, file, below); !written)
        return failed(a, "inject", file, written.error());
    return {};
}

// A failure here never stops an inject: the platform's own files matter more.
void writeRootCopy(const std::string& markdown, const std::string& root, const std::string& below) {
    (void)AtomicFileWriter::writeAtomically(markdown, root + "/" + AgentPlatformRegistry::kLiveFindingsName, below);
}

PlatformResult fixedInject(const AgentPlatformAdapter& a, const std::string& root, const std::string& below,
                           const char* folder, const char* file, const std::string& content,
                           const std::string& markdown) {
    // The root copy is written only after the platform's own rule file succeeded. Its result is
    // dropped, so success here vouches only for the rule file.
    auto r = writeRuleFile(a, below, root + "/" + folder, root + "/" + file, content);
    if (!r) return r;
    writeRootCopy(markdown, root, below);
    return {};
}

void removeFresh(const std::string& below, const std::string& path) {
    // The outcome of the removal is not examined, and the callers return success for these files
    // either way.
    AtomicFileWriter::removeIfRecentlyWritten(path, below, kClearWindow);
}

}  // namespace

// Reads as "PlatformInjectError(<platform>, <operation>): <path> — <cause>".
std::string PlatformInjectError::description() const {
    return "PlatformInjectError(" + platform + ", " + operation + "): " + path + " — " +
           PersonAgentFile::describe(underlying);
}

bool ClaudeCodeAdapter::detectPresence(const std::string& root) const {
    // Either the settings file or the folder itself is enough.
    return existsUnder(root, ".claude/settings.json") || existsUnder(root, ".claude");
}

bool GrokAdapter::detectPresence(const std::string& root) const { return existsUnder(root, ".grok"); }

bool CursorAdapter::detectPresence(const std::string& root) const {
    return existsUnder(root, ".cursor") || existsUnder(root, ".cursorrules");
}

bool GenericPlatformAdapter::detectPresence(const std::string& root) const {
    // The first listed path that exists decides; a row with no paths is never detected.
    for (const auto& p : row_.detectionPaths)
        if (existsUnder(root, p)) return true;
    return false;
}

PlatformResult ClaudeCodeAdapter::injectFinding(const std::string& markdown, const nlohmann::json&,
                                                const std::string& root, const std::string& below) const {
    // Claude's rule file receives the findings markdown itself, the same text as the root copy.
    // None of the adapters here use the JSON payload.
    return fixedInject(*this, root, below, ".claude/commands", AgentPlatformRegistry::kClaudeRuleFile, markdown,
                       markdown);
}

PlatformResult GrokAdapter::injectFinding(const std::string& markdown, const nlohmann::json&, const std::string& root,
                                          const std::string& below) const {
    // Grok's rule file holds the fixed text kGrokRule, not the findings, which reach only the root
    // copy.
    return fixedInject(*this, root, below, ".grok/rules", AgentPlatformRegistry::kGrokRuleFile,
                       std::string(PlatformRuleTexts::kGrokRule), markdown);
}

PlatformResult CursorAdapter::injectFinding(const std::string& markdown, const nlohmann::json&, const std::string& root,
                                            const std::string& below) const {
    // Cursor's rule text is built from the markdown by PlatformRuleTexts::cursorRule.
    return fixedInject(*this, root, below, ".cursor/rules", AgentPlatformRegistry::kCursorRuleFile,
                       PlatformRuleTexts::cursorRule(markdown), markdown);
}

PlatformResult ClaudeCodeAdapter::clearInject(const std::string& root, const std::string& below) const {
    // Only the rule file is taken back; its folder and the root copy stay.
    removeFresh(below, root + "/" + AgentPlatformRegistry::kClaudeRuleFile);
    return {};
}

PlatformResult GrokAdapter::clearInject(const std::string& root, const std::string& below) const {
    removeFresh(below, root + "/" + AgentPlatformRegistry::kGrokRuleFile);
    return {};
}

PlatformResult CursorAdapter::clearInject(const std::string& root, const std::string& below) const {
    removeFresh(below, root + "/" + AgentPlatformRegistry::kCursorRuleFile);
    return {};
}

PlatformResult GenericPlatformAdapter::injectFinding(const std::string& markdown, const nlohmann::json&,
                                                     const std::string& root, const std::string& below) const {
    // Steps run in order (folder copy, rules file, root copy, top-level section) and stop at the
    // first reported failure. Files from earlier steps are left in place.
    if (row_.injectDir) {
        const std::string folder = root + "/" + *row_.injectDir;
        const std::string copy = folder + "/" + AgentPlatformRegistry::kLiveFindingsName;
        if (auto r = writeRuleFile(*this, below, folder, copy, markdown); !r) return r;
        const std::string rules = folder + "/" + row_.rulesFileName;
        // The rules text is built from the display name and the paths of both copies, the folder
        // one and the one at the root.
        const std::string body = PlatformRuleTexts::genericRules(row_.displayName, copy,
                                                                 root + "/" + AgentPlatformRegistry::kLiveFindingsName);
        if (auto written = AtomicFileWriter::writeAtomically(body, rules, below); !written)
            return failed(*this, "inject", rules, written.error());
    }
    // A failed root copy is ignored, as in fixedInject.
    if (row_.writeRepoRootLive) writeRootCopy(markdown, root, below);
    if (row_.topLevelFile) {
        const std::string top = root + "/" + *row_.topLevelFile;
        // The lambda always returns a value, so the top-level file always gets the text
        // injectSection builds from its current content and the markdown.
        auto r = PersonAgentFile::rewrite(top, below, [&](const std::string& current) {
            return std::optional<std::string>(QevSectionMarkers::injectSection(current, markdown));
        });
        if (!r) return failed(*this, "inject", top, r.error());
    }
    return {};
}

PlatformResult GenericPlatformAdapter::clearInject(const std::string& root, const std::string& below) const {
    // Both the folder copy and the rules file go only if they were written within kClearWindow; an
    // older file is left as it is.
    if (row_.injectDir) {
        const std::string folder = root + "/" + *row_.injectDir;
        removeFresh(below, folder + "/" + AgentPlatformRegistry::kLiveFindingsName);
        removeFresh(below, folder + "/" + row_.rulesFileName);
    }
    if (row_.topLevelFile) {
        const std::string top = root + "/" + *row_.topLevelFile;
        // removeSection's result goes straight back to the rewrite; a rewrite failure is the only
        // error this method reports.
        auto r = PersonAgentFile::rewrite(
            top, below, [](const std::string& current) { return QevSectionMarkers::removeSection(current); });
        if (!r) return failed(*this, "clear", top, r.error());
    }
    return {};
}

namespace AgentPlatformRegistry {

namespace {

// One table row, in order: id, display name, icon name, detection paths, inject folder, rules file
// name and top-level file.
struct R {
    const char* id;
    const char* name;
    const char* icon;
    std::vector<std::string> detect;
    const char* injectDir;  // nullptr: none
    const char* rules;
    const char* topLevel;  // nullptr: none
};

std::vector<std::unique_ptr<AgentPlatformAdapter>> build() {
    // Rows without an inject folder (codex, opencode, amp) use only the root copy and their
    // top-level file, so their rules name goes unused. Some top-level files are shared: codex,
    // opencode and amp all name AGENTS.md, and each detected one rewrites it in turn.
    const std::vector<R> rows = {
        {"qwen-code", "Qwen Code", "sparkles", {".qwen"}, ".qwen/rules", "qev-live.md", nullptr},
        {"codex", "Codex", "cpu", {"CODEX.md", ".codex"}, nullptr, "qev.md", "AGENTS.md"},
        {"copilot",
         "Copilot",
         "person.2.fill",
         {".github"},
         ".github",
         "copilot-instructions-qev.md",
         ".github/copilot-instructions.md"},
        {"gemini", "Gemini", "star.fill", {".gemini", "GEMINI.md"}, ".gemini/rules", "qev.md", "GEMINI.md"},
        {"windsurf",
         "Windsurf",
         "wind",
         {".windsurfrules", ".windsurf"},
         ".windsurf/rules",
         "qev.md",
         ".windsurfrules"},
        {"opencode",
         "OpenCode",
         "chevron.left.forwardslash.chevron.right",
         {"opencode.json", ".opencode"},
         nullptr,
         "qev.md",
         "AGENTS.md"},
        {"kiro",
         "Kiro",
         "arrow.triangle.turn.up.right.circle",
         {".kiro"},
         ".kiro/steering",
         "qev-findings.md",
         nullptr},
        {"amp", "AMP", "terminal", {".amp"}, nullptr, "qev.md", "AGENTS.md"},
        {"kilo", "Kilo", "terminal", {".kilo"}, ".kilo/rules", "qev.md", nullptr},
        {"mimo", "Mimo", "terminal", {".mimo"}, ".mimo/context", "qev.md", nullptr},
        {"deepseek", "DeepSeek", "magnifyingglass", {".deepseek"}, ".deepseek/rules", "qev.md", nullptr},
        {"mistral", "Mistral", "terminal", {".mistral"}, ".mistral/instructions", "qev.md", nullptr},
        {"vertexai", "Vertex AI", "cloud.fill", {".vertex", "VERTEX.md"}, ".vertex/instructions", "qev.md", nullptr},
        {"abacus-ai", "Abacus AI", "terminal", {".abacus"}, ".abacus/rules", "qev.md", nullptr},
        {"warp", "Warp", "bolt.horizontal.fill", {".warp"}, ".warp/rules", "qev.md", nullptr},
        {"antigravity", "Antigravity", "terminal", {".antigravity"}, ".antigravity/rules", "qev.md", nullptr},
        {"minmax", "MinMax", "terminal", {".minmax"}, ".minmax/rules", "qev.md", nullptr},
        {"kimi-code", "Kimi Code", "terminal", {".kimi"}, ".kimi/rules", "qev.md", nullptr},
        {"replit", "Replit", "play.rectangle.fill", {".replit", "replit.nix"}, ".replit/rules", "qev.md", nullptr},
        {"aider",
         "Aider",
         "hands.sparkles.fill",
         {".aider", ".aider.conf.yml"},
         ".aider/conventions",
         "qev.md",
         nullptr},
        {"continue", "Continue", "terminal", {".continue"}, ".continue/rules", "qev.md", nullptr},
        {"cody", "Cody", "terminal", {".cody", "cody.json"}, ".cody/rules", "qev.md", nullptr},
        {"tabnine", "Tabnine", "terminal", {".tabnine", "tabnine.config.json"}, ".tabnine/rules", "qev.md", nullptr},
        {"supermaven", "Supermaven", "terminal", {".supermaven"}, ".supermaven/rules", "qev.md", nullptr},
        {"devin", "Devin", "terminal", {"DEVIN.md", ".devin"}, ".devin/rules", "qev.md", "DEVIN.md"},
        {"sweep", "Sweep", "terminal", {"sweep.yaml", ".sweep"}, ".sweep/rules", "qev.md", nullptr},
        {"swe-agent", "SWE-agent", "terminal", {".swe-agent"}, ".swe-agent/rules", "qev.md", nullptr},
        {"bolt", "Bolt", "bolt.fill", {".bolt", "bolt.json"}, ".bolt/rules", "qev.md", nullptr},
        {"v0", "v0", "terminal", {".v0", "v0.json"}, ".v0/rules", "qev.md", nullptr},
        {"lovable", "Lovable", "heart.fill", {".lovable"}, ".lovable/rules", "qev.md", nullptr},
        {"trae", "Trae", "terminal", {".trae"}, ".trae/rules", "qev-findings.md", nullptr},
        {"augment", "Augment", "terminal", {".augment"}, ".augment/rules", "qev.md", nullptr},
        {"codeium", "Codeium", "terminal", {".codeium"}, ".codeium/rules", "qev.md", nullptr},
        {"sourcegraph",
         "Sourcegraph",
         "doc.text.magnifyingglass",
         {".sourcegraph"},
         ".sourcegraph/rules",
         "qev.md",
         nullptr},
        {"cline", "Cline", "terminal", {".cline"}, ".cline/rules", "qev-findings.md", nullptr},
        {"roo-code", "Roo Code", "terminal", {".roo"}, ".roo/rules", "qev.md", nullptr},
        {"mentat", "Mentat", "terminal", {".mentat"}, ".mentat/rules", "qev.md", nullptr},
        {"gpt-engineer",
         "GPT Engineer",
         "terminal",
         {"gpt-engineer.toml", ".gpt-engineer"},
         ".gpt-engineer/rules",
         "qev.md",
         nullptr},
        {"pieces", "Pieces", "puzzlepiece.fill", {".pieces"}, ".pieces/rules", "qev.md", nullptr},
        {"poolside", "Poolside", "terminal", {".poolside"}, ".poolside/rules", "qev.md", nullptr},
        {"factory-ai", "Factory AI", "terminal", {".factory"}, ".factory/rules", "qev.md", nullptr},
        {"greptile", "Greptile", "terminal", {".greptile"}, ".greptile/rules", "qev.md", nullptr},
        {"zed", "Zed", "z.circle", {".zed"}, ".zed/rules", "qev.md", nullptr},
        {"helix", "Helix", "terminal", {".helix", "languages.toml"}, ".helix/rules", "qev.md", nullptr},
        {"lapce", "Lapce", "terminal", {".lapce"}, ".lapce/rules", "qev.md", nullptr},
        {"void-editor", "Void Editor", "terminal", {".void"}, ".void/rules", "qev.md", nullptr},
        {"pearai", "PearAI", "terminal", {".pearai"}, ".pearai/rules", "qev.md", nullptr},
        {"melty", "Melty", "terminal", {".melty"}, ".melty/rules", "qev.md", nullptr},
        {"jetbrains-ai", "JetBrains AI", "j.circle", {".idea"}, ".idea", "qev-findings.md", nullptr},
        {"vscode-copilot",
         "VS Code Copilot",
         "curlybraces",
         {".vscode/settings.json"},
         ".vscode",
         "copilot-instructions-qev.md",
         ".vscode/copilot-instructions.md"},
        {"amazon-q", "Amazon Q", "a.circle", {".amazonq"}, ".amazonq/rules", "qev.md", nullptr},
    };
    std::vector<std::unique_ptr<AgentPlatformAdapter>> out;
    // The three fixed adapters come before the table rows, and this order is the order in which
    // detection runs.
    out.push_back(std::make_unique<ClaudeCodeAdapter>());
    out.push_back(std::make_unique<GrokAdapter>());
    out.push_back(std::make_unique<CursorAdapter>());
    for (const auto& r : rows) {
        // A nullptr in the table becomes nullopt, which makes the generic adapter skip that step
        // on both inject and clear. Every row gets the same final flag, true.
        GenericPlatformAdapter::Row row{r.id,
                                        r.name,
                                        r.icon,
                                        r.detect,
                                        r.injectDir ? std::optional<std::string>(r.injectDir) : std::nullopt,
                                        r.rules,
                                        r.topLevel ? std::optional<std::string>(r.topLevel) : std::nullopt,
                                        true};
        out.push_back(std::make_unique<GenericPlatformAdapter>(std::move(row)));
    }
    return out;
}

}  // namespace

const std::vector<std::unique_ptr<AgentPlatformAdapter>>& all() {
    // A function-local static, built on the first call with initialisation the language makes
    // thread-safe. The adapters then live until exit, so the pointers handed out by
    // detectedPlatforms stay valid.
    static const std::vector<std::unique_ptr<AgentPlatformAdapter>> table = build();
    return table;
}

std::vector<const AgentPlatformAdapter*> detectedPlatforms(const std::string& root) {
    std::vector<const AgentPlatformAdapter*> out;
    // Every adapter is asked, and one root can match several, for example .github for copilot and
    // .vscode/settings.json for vscode-copilot.
    for (const auto& a : all())
        if (a->detectPresence(root)) out.push_back(a.get());
    return out;
}

std::map<std::string, bool> fanOut(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                                   const std::string& below) {
    std::map<std::string, bool> out;
    // The map is keyed and ordered by platform id, not by detection order. A value is true when
    // injectFinding succeeded, and the error itself is dropped. A failing platform does not stop
    // the others.
    for (const auto* adapter : detectedPlatforms(root))
        out[adapter->platformId()] = adapter->injectFinding(markdown, payload, root, below).has_value();
    return out;
}

}  // namespace AgentPlatformRegistry

}  // namespace qevkit
