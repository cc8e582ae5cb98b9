/*
 * Checks every agent platform adapter in the registry against a table of expected rows, pairing
 * the two by position. For each row, each detection marker is planted alone in a fresh root to
 * prove it is detected. The first root is then fanned out to, and the test checks the shared
 * findings copy, the platform's rule files and the marked section in any top-level instructions
 * file. It injects again to show the section does not change, then clears and checks what is
 * removed and what survives. Further tests cover a root with no markers, one platform failing
 * among others, the read cap on a top-level file, and clearing after the files have aged.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/files/file_test_support.h"
#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/live/agents/platform_rule_texts.h"
#include "qevkit/live/rulefiles/qev_section_markers.h"

using namespace qevkit;
using namespace filetest;
namespace fs = std::filesystem;

namespace {

// fanOut must write this text unchanged to QEV_LIVE_FINDINGS.md at the root, and into any inject
// folder.
const std::string kMarkdown = "# QEV live findings\n\nHIGH · src/a.cpp:12 · use after free\n";
// Passed to every inject call together with the markdown.
const nlohmann::json kPayload = {{"id", "r-1"}, {"max_severity", "HIGH"}};

// Mirrors GenericPlatformAdapter::Row, except for that type's final field, which the comparison
// below always fills with true.
struct Row {
    const char* id;
    const char* name;
    const char* icon;
    // Detection markers relative to the root. Any one of them alone is enough to detect the
    // platform.
    std::vector<std::string> detect;
    // Folder, relative to the root, that receives a findings copy and the rules file. Empty means
    // the platform writes no such folder.
    std::optional<std::string> injectDir;
    // Name of the rules file inside injectDir. It is empty for the first three rows.
    std::string rules;
    // Instructions file, relative to the root, that gets a marked findings section.
    std::optional<std::string> topLevel;
};

// Every platform as users will meet it; the three fixed ones have no row
// data beyond their names.
const std::vector<Row>& table() {
    // Built once and kept in the same order as AgentPlatformRegistry::all(), because the test
    // pairs rows and adapters by index.
    static const std::vector<Row> rows = {
        {"claude-code", "Claude Code", "hammer.fill", {".claude"}, {}, "", {}},
        {"grok", "Grok", "bolt.fill", {".grok"}, {}, "", {}},
        {"cursor", "Cursor", "pencil.and.outline", {".cursor", ".cursorrules"}, {}, "", {}},
        {"qwen-code", "Qwen Code", "sparkles", {".qwen"}, ".qwen/rules", "qev-live.md", {}},
        {"codex", "Codex", "cpu", {"CODEX.md", ".codex"}, {}, "qev.md", "AGENTS.md"},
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
         {},
         "qev.md",
         "AGENTS.md"},
        {"kiro", "Kiro", "arrow.triangle.turn.up.right.circle", {".kiro"}, ".kiro/steering", "qev-findings.md", {}},
        {"amp", "AMP", "terminal", {".amp"}, {}, "qev.md", "AGENTS.md"},
        {"kilo", "Kilo", "terminal", {".kilo"}, ".kilo/rules", "qev.md", {}},
        {"mimo", "Mimo", "terminal", {".mimo"}, ".mimo/context", "qev.md", {}},
        {"deepseek", "DeepSeek", "magnifyingglass", {".deepseek"}, ".deepseek/rules", "qev.md", {}},
        {"mistral", "Mistral", "terminal", {".mistral"}, ".mistral/instructions", "qev.md", {}},
        {"vertexai", "Vertex AI", "cloud.fill", {".vertex", "VERTEX.md"}, ".vertex/instructions", "qev.md", {}},
        {"abacus-ai", "Abacus AI", "terminal", {".abacus"}, ".abacus/rules", "qev.md", {}},
        {"warp", "Warp", "bolt.horizontal.fill", {".warp"}, ".warp/rules", "qev.md", {}},
        {"antigravity", "Antigravity", "terminal", {".antigravity"}, ".antigravity/rules", "qev.md", {}},
        {"minmax", "MinMax", "terminal", {".minmax"}, ".minmax/rules", "qev.md", {}},
        {"kimi-code", "Kimi Code", "terminal", {".kimi"}, ".kimi/rules", "qev.md", {}},
        {"replit", "Replit", "play.rectangle.fill", {".replit", "replit.nix"}, ".replit/rules", "qev.md", {}},
        {"aider", "Aider", "hands.sparkles.fill", {".aider", ".aider.conf.yml"}, ".aider/conventions", "qev.md", {}},
        {"continue", "Continue", "terminal", {".continue"}, ".continue/rules", "qev.md", {}},
        {"cody", "Cody", "terminal", {".cody", "cody.json"}, ".cody/rules", "qev.md", {}},
        {"tabnine", "Tabnine", "terminal", {".tabnine", "tabnine.config.json"}, ".tabnine/rules", "qev.md", {}},
        {"supermaven", "Supermaven", "terminal", {".supermaven"}, ".supermaven/rules", "qev.md", {}},
        {"devin", "Devin", "terminal", {"DEVIN.md", ".devin"}, ".devin/rules", "qev.md", "DEVIN.md"},
        {"sweep", "Sweep", "terminal", {"sweep.yaml", ".sweep"}, ".sweep/rules", "qev.md", {}},
        {"swe-agent", "SWE-agent", "terminal", {".swe-agent"}, ".swe-agent/rules", "qev.md", {}},
        {"bolt", "Bolt", "bolt.fill", {".bolt", "bolt.json"}, ".bolt/rules", "qev.md", {}},
        {"v0", "v0", "terminal", {".v0", "v0.json"}, ".v0/rules", "qev.md", {}},
        {"lovable", "Lovable", "heart.fill", {".lovable"}, ".lovable/rules", "qev.md", {}},
        {"trae", "Trae", "terminal", {".trae"}, ".trae/rules", "qev-findings.md", {}},
        {"augment", "Augment", "terminal", {".augment"}, ".augment/rules", "qev.md", {}},
        {"codeium", "Codeium", "terminal", {".codeium"}, ".codeium/rules", "qev.md", {}},
        {"sourcegraph",
         "Sourcegraph",
         "doc.text.magnifyingglass",
         {".sourcegraph"},
         ".sourcegraph/rules",
         "qev.md",
         {}},
        {"cline", "Cline", "terminal", {".cline"}, ".cline/rules", "qev-findings.md", {}},
        {"roo-code", "Roo Code", "terminal", {".roo"}, ".roo/rules", "qev.md", {}},
        {"mentat", "Mentat", "terminal", {".mentat"}, ".mentat/rules", "qev.md", {}},
        {"gpt-engineer",
         "GPT Engineer",
         "terminal",
         {"gpt-engineer.toml", ".gpt-engineer"},
         ".gpt-engineer/rules",
         "qev.md",
         {}},
        {"pieces", "Pieces", "puzzlepiece.fill", {".pieces"}, ".pieces/rules", "qev.md", {}},
        {"poolside", "Poolside", "terminal", {".poolside"}, ".poolside/rules", "qev.md", {}},
        {"factory-ai", "Factory AI", "terminal", {".factory"}, ".factory/rules", "qev.md", {}},
        {"greptile", "Greptile", "terminal", {".greptile"}, ".greptile/rules", "qev.md", {}},
        {"zed", "Zed", "z.circle", {".zed"}, ".zed/rules", "qev.md", {}},
        {"helix", "Helix", "terminal", {".helix", "languages.toml"}, ".helix/rules", "qev.md", {}},
        {"lapce", "Lapce", "terminal", {".lapce"}, ".lapce/rules", "qev.md", {}},
        {"void-editor", "Void Editor", "terminal", {".void"}, ".void/rules", "qev.md", {}},
        {"pearai", "PearAI", "terminal", {".pearai"}, ".pearai/rules", "qev.md", {}},
        {"melty", "Melty", "terminal", {".melty"}, ".melty/rules", "qev.md", {}},
        {"jetbrains-ai", "JetBrains AI", "j.circle", {".idea"}, ".idea", "qev-findings.md", {}},
        {"vscode-copilot",
         "VS Code Copilot",
         "curlybraces",
         {".vscode/settings.json"},
         ".vscode",
         "copilot-instructions-qev.md",
         ".vscode/copilot-instructions.md"},
        {"amazon-q", "Amazon Q", "a.circle", {".amazonq"}, ".amazonq/rules", "qev.md", {}},
    };
    return rows;
}

// A marker as a project has it: a file when it names one (it has an
// extension or is the instructions file itself), a folder otherwise.
void plant(const std::string& root, const std::string& rel, const Row& row) {
    const std::string leaf = fs::path(rel).filename().string();
    // The search starts at index 1 so that a leading dot does not count as an extension. For
    // example, ".codex" becomes a folder, while "CODEX.md", ".aider.conf.yml" and the leaf
    // "settings.json" become files.
    const bool file = row.topLevel == rel || leaf.find('.', 1) != std::string::npos;
    // Files hold "user text\n", which the top-level checks expect to survive both inject and
    // clear.
    if (file)
        testsupport::writeFile(root + "/" + rel, "user text\n");
    else
        fs::create_directories(root + "/" + rel);
}

// "<absent>" differs from any expected content, including "", so a missing file fails a comparison
// instead of reading as empty.
std::string read(const std::string& path) { return fs::exists(path) ? testsupport::readFile(path) : "<absent>"; }

// Moves a file's access and modification times secondsAgo seconds into the past.
void age(const std::string& path, int secondsAgo) {
    struct timeval times[2]{};
    ::gettimeofday(&times[0], nullptr);
    // times[0] is the access time. Taking it from the current time keeps the shift relative to
    // now.
    times[0].tv_sec -= secondsAgo;
    // The modification time gets the same value as the access time.
    times[1] = times[0];
    ::lutimes(path.c_str(), times);
}

}  // namespace

TEST(AgentPlatformRegistry, EveryRowDetectsInjectsAndClears) {
    const auto& all = AgentPlatformRegistry::all();
    // Equal sizes mean the index pairing below covers every adapter.
    ASSERT_EQ(all.size(), table().size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = table()[i];
        const auto& adapter = *all[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(adapter.platformId(), row.id);
        EXPECT_EQ(adapter.displayName(), row.name);
        EXPECT_EQ(adapter.iconName(), row.icon);
        // Only generic adapters expose a row to compare against.
        if (const auto* g = dynamic_cast<const GenericPlatformAdapter*>(&adapter)) {
            EXPECT_EQ(g->row(), (GenericPlatformAdapter::Row{row.id, row.name, row.icon, row.detect, row.injectDir,
                                                             row.rules, row.topLevel, true}));
        } else {
            // Only the first three adapters may be something other than generic.
            EXPECT_LT(i, 3u);
        }

        // Each detection path alone is enough.
        for (const auto& marker : row.detect) {
            // The marker's index within detect keeps each marker's root separate. For example, a
            // row's second marker lands in "<id>-1".
            const std::string root = filetest::root() + "/" + row.id + "-" + std::to_string(&marker - &row.detect[0]);
            fs::create_directories(root);
            // Nothing is detected before planting, so the single marker alone must cause the
            // detection.
            EXPECT_TRUE(AgentPlatformRegistry::detectedPlatforms(root).empty());
            plant(root, marker, row);
            const auto detected = AgentPlatformRegistry::detectedPlatforms(root);
            // Exactly one platform is detected, so no other row reacts to this marker.
            ASSERT_EQ(detected.size(), 1u) << marker;
            EXPECT_EQ(detected[0], &adapter);
        }

        // Reuses the first marker's root, where this platform is already detected.
        const std::string root = filetest::root() + "/" + row.id + "-0";
        // fanOut maps each detected platform id to whether its inject succeeded.
        EXPECT_EQ(AgentPlatformRegistry::fanOut(kMarkdown, kPayload, root, root),
                  (std::map<std::string, bool>{{row.id, true}}));
        EXPECT_EQ(read(root + "/QEV_LIVE_FINDINGS.md"), kMarkdown);
        std::vector<std::string> ruleFiles;
        // The three non-generic adapters each write a single rule file at a path of their own.
        if (row.id == std::string("claude-code")) {
            EXPECT_EQ(read(root + "/.claude/commands/qev-findings.md"), kMarkdown);
            ruleFiles = {root + "/.claude/commands/qev-findings.md"};
        } else if (row.id == std::string("grok")) {
            EXPECT_EQ(read(root + "/.grok/rules/00-qev-live-check.md"), PlatformRuleTexts::kGrokRule);
            ruleFiles = {root + "/.grok/rules/00-qev-live-check.md"};
        } else if (row.id == std::string("cursor")) {
            EXPECT_EQ(read(root + "/.cursor/rules/qev-findings.mdc"), PlatformRuleTexts::cursorRule(kMarkdown));
            ruleFiles = {root + "/.cursor/rules/qev-findings.mdc"};
        }
        // A generic row writes a findings copy into its folder, plus rules text that refers to
        // both that copy and the one at the root.
        if (row.injectDir) {
            const std::string folder = root + "/" + *row.injectDir;
            EXPECT_EQ(read(folder + "/QEV_LIVE_FINDINGS.md"), kMarkdown);
            EXPECT_EQ(read(folder + "/" + row.rules),
                      PlatformRuleTexts::genericRules(row.name, folder + "/QEV_LIVE_FINDINGS.md",
                                                      root + "/QEV_LIVE_FINDINGS.md"));
            // These are the files that the clear below must remove.
            ruleFiles = {folder + "/QEV_LIVE_FINDINGS.md", folder + "/" + row.rules};
        }
        std::string topBefore;
        if (row.topLevel) {
            const std::string top = root + "/" + *row.topLevel;
            // The file held "user text\n" only when the first marker planted was the top-level
            // file itself, as with DEVIN.md. Otherwise the inject created it from nothing.
            topBefore = row.detect[0] == *row.topLevel ? "user text\n" : "";
            EXPECT_EQ(read(top), QevSectionMarkers::injectSection(topBefore, kMarkdown));
            // Injecting again changes nothing.
            ASSERT_TRUE(adapter.injectFinding(kMarkdown, kPayload, root, root));
            EXPECT_EQ(read(top), QevSectionMarkers::injectSection(topBefore, kMarkdown));
        }

        // Clearing succeeds for every row.
        ASSERT_TRUE(adapter.clearInject(root, root));
        for (const auto& f : ruleFiles) EXPECT_FALSE(fs::exists(f)) << f;
        // The shared findings copy at the root survives the clear.
        EXPECT_EQ(read(root + "/QEV_LIVE_FINDINGS.md"), kMarkdown);
        if (row.topLevel) {
            // The section goes and so does the final newline, leaving "user text". A file that the
            // inject created stays as an empty file instead of being deleted.
            EXPECT_EQ(read(root + "/" + *row.topLevel), topBefore.empty() ? "" : "user text");
        }
    }
}

TEST(AgentPlatformRegistry, ARootWithoutPlatformsGetsNothing) {
    const std::string root = filetest::root() + "/plain";
    // AGENTS.md is a top-level file for some rows but is not a marker for any of them.
    testsupport::writeFile(root + "/AGENTS.md", "alone it shows no platform\n");
    EXPECT_TRUE(AgentPlatformRegistry::fanOut(kMarkdown, kPayload, root, root).empty());
    // With nothing detected, not even the shared findings copy is written.
    EXPECT_FALSE(fs::exists(root + "/QEV_LIVE_FINDINGS.md"));
    EXPECT_EQ(testsupport::readFile(root + "/AGENTS.md"), "alone it shows no platform\n");
}

TEST(AgentPlatformRegistry, OnePlatformsFailureLeavesTheOthersServed) {
    const std::string root = filetest::root() + "/mixed";
    // A file stands where the folder belongs. It still marks this platform, but its inject reports
    // false.
    testsupport::writeFile(root + "/.cursor", "a file, not the folder");
    fs::create_directories(root + "/.codex");
    fs::create_directories(root + "/.kiro");
    testsupport::writeFile(root + "/elsewhere.md", "not ours\n");
    // AGENTS.md becomes a link to a file the project does not own, so the inject must refuse to
    // write through it.
    userLink(root + "/elsewhere.md", root + "/AGENTS.md");
    auto result = AgentPlatformRegistry::fanOut(kMarkdown, kPayload, root, root);
    // The two failures do not stop the remaining platform from being served.
    EXPECT_EQ(result, (std::map<std::string, bool>{{"cursor", false}, {"codex", false}, {"kiro", true}}));
    EXPECT_EQ(testsupport::readFile(root + "/elsewhere.md"), "not ours\n");
    // The heading shows the rules text names the platform.
    EXPECT_TRUE(read(root + "/.kiro/steering/qev-findings.md").starts_with("# QEV live findings — Kiro"));
    EXPECT_EQ(read(root + "/QEV_LIVE_FINDINGS.md"), kMarkdown);

    // Detection follows table order, so the list holds cursor, codex and kiro, and index 1 is
    // codex.
    const auto* codex = AgentPlatformRegistry::detectedPlatforms(root)[1];
    auto refused = codex->injectFinding(kMarkdown, kPayload, root, root);
    ASSERT_FALSE(refused);
    // The description gives the platform, the operation, the path and the reason the file was left
    // alone.
    EXPECT_EQ(refused.error().description(),
              "PlatformInjectError(codex, inject): " + root +
                  "/AGENTS.md — left unchanged: it is a link, a pipe or a folder, not a regular file");
    auto clear = codex->clearInject(root, root);
    ASSERT_FALSE(clear);
    // Clearing refuses the link for the same reason, and the error names its operation.
    EXPECT_EQ(clear.error().operation, "clear");
}

// An AGENTS.md of exactly the read cap: a block would carry it past the cap,
// after which no clear could read it again; it is refused and the file kept.
TEST(AgentPlatformRegistry, AnInjectNeverGrowsATopLevelFilePastTheReadCap) {
    const std::string root = filetest::root() + "/full";
    fs::create_directories(root + "/.codex");
    // A file of exactly the cap, so any added section pushes it past the cap.
    const std::string full(PersonAgentFile::kReadCap, 'a');
    testsupport::writeFile(root + "/AGENTS.md", full);
    // AGENTS.md is not a marker, so the .codex folder makes codex the only platform detected.
    const auto* codex = AgentPlatformRegistry::detectedPlatforms(root).at(0);
    auto refused = codex->injectFinding(kMarkdown, kPayload, root, root);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(),
              "PlatformInjectError(codex, inject): " + root +
                  "/AGENTS.md — left unchanged: the change would make it larger than 8388608 bytes, more than is "
                  "read back");
    EXPECT_EQ(testsupport::readFile(root + "/AGENTS.md"), full);
    // Clearing a file that holds no section still succeeds.
    EXPECT_TRUE(codex->clearInject(root, root));

    // A block already there is replaced while the file stays within the cap.
    const std::string withBlock = QevSectionMarkers::injectSection("mine", kMarkdown);
    // Padding brings the file to exactly the cap with a section at its end. Replacing that section
    // with the same markdown keeps the size unchanged, so the inject is allowed.
    const std::string padded = std::string(PersonAgentFile::kReadCap - withBlock.size(), 'a') + withBlock;
    testsupport::writeFile(root + "/AGENTS.md", padded);
    EXPECT_TRUE(codex->injectFinding(kMarkdown, kPayload, root, root));
    EXPECT_EQ(testsupport::readFile(root + "/AGENTS.md"), padded);
    ASSERT_TRUE(codex->clearInject(root, root));
    // injectSection placed "mine" before the section, and clearing keeps only that text.
    EXPECT_EQ(testsupport::readFile(root + "/AGENTS.md"),
              std::string(PersonAgentFile::kReadCap - withBlock.size(), 'a') + "mine");
}

TEST(AgentPlatformRegistry, ClearingLaterLeavesRuleFilesButTakesTheBlock) {
    const std::string root = filetest::root() + "/later";
    fs::create_directories(root + "/.github");
    fs::create_directories(root + "/.claude");
    testsupport::writeFile(root + "/.github/copilot-instructions.md", "Be brief.\n");
    // Only the two platforms whose folders exist are fanned out to.
    AgentPlatformRegistry::fanOut(kMarkdown, kPayload, root, root);
    for (const char* f :
         {"/.github/QEV_LIVE_FINDINGS.md", "/.github/copilot-instructions-qev.md", "/.claude/commands/qev-findings.md"})
        age(root + f, 6);
    // Every detected platform's clear still reports success.
    for (const auto* a : AgentPlatformRegistry::detectedPlatforms(root)) EXPECT_TRUE(a->clearInject(root, root));
    for (const char* f :
         {"/.github/QEV_LIVE_FINDINGS.md", "/.github/copilot-instructions-qev.md", "/.claude/commands/qev-findings.md"})
        EXPECT_TRUE(fs::exists(root + f)) << f;
    // The marked section leaves the user's own instructions file, together with its final newline.
    EXPECT_EQ(testsupport::readFile(root + "/.github/copilot-instructions.md"), "Be brief.");
}
