/*
 * Checks the catalog of agent surfaces: its size and order, the folders each surface reads under a
 * home folder, its reach and kind with their raw-name conversions, and the inventory line that
 * marks which surfaces exist on disk. The registry test checks the adapter count and unique ids,
 * then shows that detection reports platforms in table order, not in the order their markers were
 * created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/live/agents/agent_surface_catalog.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;

TEST(AgentSurfaceCatalog, ListsTheStoresThenThePresenceOnlySurfaces) {
    // A home folder with nothing on disk, so only the path building is under test.
    const std::string home = "/home/ana";
    auto all = AgentSurfaceCatalog::defaultSurfaces(home);
    // Nineteen surfaces, of which twelve are reach surfaces.
    ASSERT_EQ(all.size(), 19u);
    EXPECT_EQ(AgentSurfaceCatalog::reachSurfaces(home).size(), 12u);
    std::set<std::string> ids;
    for (const auto& s : all) ids.insert(s.id);
    // Ids are unique across all nineteen.
    EXPECT_EQ(ids.size(), 19u);

    EXPECT_EQ(all[0], (AgentSurfaceSpec{"claude-code",
                                        "Claude Code",
                                        AgentSurfaceKind::claudeJSONL,
                                        {"/home/ana/.claude/projects"},
                                        AgentSurfaceReach::hook}));
    // Cursor's application storage lives in the XDG configuration folder here.
    EXPECT_EQ(all[3].roots, (std::vector<std::string>{"/home/ana/.cursor", "/home/ana/.cursor/projects",
                                                      "/home/ana/.cursor/chats", "/home/ana/.cursor/agent-transcripts",
                                                      "/home/ana/.config/Cursor/User/workspaceStorage",
                                                      "/home/ana/.config/Cursor/User/globalStorage"}));
    EXPECT_EQ(all[6].roots, (std::vector<std::string>{"/home/ana/.gemini", "/home/ana/.config/gemini"}));
    // A presence-only surface whose only root is a single file.
    EXPECT_EQ(all[13], (AgentSurfaceSpec{"aider",
                                         "Aider",
                                         AgentSurfaceKind::presenceOnly,
                                         {"/home/ana/.aider.conf.yml"},
                                         AgentSurfaceReach::pullEveryTurn}));
    // The home folder and the rest are joined with "/" without removing a trailing slash, giving
    // "//".
    EXPECT_EQ(AgentSurfaceCatalog::defaultSurfaces("/h/")[0].roots[0], "/h//.claude/projects");

    EXPECT_EQ(fromRawValue<AgentSurfaceReach>("pullEveryTurn"), AgentSurfaceReach::pullEveryTurn);
    // Raw names match only exactly: a near name, different letter case or an empty string gives
    // nullopt.
    for (const char* bad : {"hooks", "Hook", ""}) EXPECT_EQ(fromRawValue<AgentSurfaceReach>(bad), std::nullopt);
    // Converting to a raw name and back returns the same kind.
    EXPECT_EQ(fromRawValue<AgentSurfaceKind>(rawValue(AgentSurfaceKind::customJSONL)), AgentSurfaceKind::customJSONL);
}

TEST(AgentSurfaceCatalog, InventoryMarksWhatExists) {
    const std::string home = testsupport::TestEnv::current().home;
    fs::create_directories(home + "/.claude/projects");
    fs::create_directories(home + "/elsewhere/global");
    fs::create_directories(home + "/.config/Cursor/User");
    // globalStorage is a link to an existing folder, which is enough to mark that surface as
    // present.
    fs::create_symlink(home + "/elsewhere/global", home + "/.config/Cursor/User/globalStorage");
    fs::create_symlink(home + "/gone", home + "/.qwen");  // dangling: absent
    std::string text = AgentSurfaceCatalog::inventoryDescription(home);
    // Each surface in catalog order, "●" when present and "○" when absent, joined by " · ".
    EXPECT_EQ(text,
              "● Claude Code · ○ Grok · ○ Codex · ● Cursor · ○ OpenCode · ○ Ollama · ○ Gemini · ○ Windsurf · "
              "○ GitHub Copilot · ○ Cline · ○ Roo Code · ○ Kiro · ○ Zed · ○ Aider · ○ Continue · ○ Amp · "
              "○ Factory Droid · ○ Qwen Code · ○ Augment");
}

TEST(AgentPlatformRegistry, DetectsPlatformsFromMarkersInTableOrder) {
    const auto& all = AgentPlatformRegistry::all();
    // Fifty-four adapters with unique ids.
    ASSERT_EQ(all.size(), 54u);
    std::set<std::string> ids;
    for (const auto& a : all) ids.insert(a->platformId());
    EXPECT_EQ(ids.size(), 54u);
    EXPECT_EQ(all[0]->displayName(), "Claude Code");
    EXPECT_EQ(all[53]->platformId(), "amazon-q");
    auto* vscode = dynamic_cast<const GenericPlatformAdapter*>(all[52].get());
    ASSERT_NE(vscode, nullptr);
    EXPECT_EQ(vscode->row().topLevelFile, ".vscode/copilot-instructions.md");

    const std::string root = testsupport::TestEnv::current().root + "/project";
    fs::create_directories(root);
    EXPECT_TRUE(AgentPlatformRegistry::detectedPlatforms(root).empty());
    testsupport::writeFile(root + "/AGENTS.md", "");  // not a marker on its own
    EXPECT_TRUE(AgentPlatformRegistry::detectedPlatforms(root).empty());
    fs::create_directories(root + "/.github");
    fs::create_directories(root + "/.codex");
    // A file instead of a folder still counts as a marker.
    testsupport::writeFile(root + "/.cursor", "a file still marks Cursor");
    // The file also creates the .claude folder that marks this platform.
    testsupport::writeFile(root + "/.claude/settings.json", "{}");
    std::vector<std::string> found;
    for (const auto* a : AgentPlatformRegistry::detectedPlatforms(root)) found.push_back(a->platformId());
    // The order follows the table, not the order in which the markers were created.
    EXPECT_EQ(found, (std::vector<std::string>{"claude-code", "cursor", "codex", "copilot"}));
}
