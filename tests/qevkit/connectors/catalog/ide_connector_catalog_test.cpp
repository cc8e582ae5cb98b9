/*
 * Tests for the fixed connector catalog of 52 tool entries, each with an id, name, families,
 * depth, platform id and Linux probe rows; a few also map hook event names to a
 * ConnectorEventKind. all() returns one shared vector (the same address on every call), and
 * entry() looks up an id exactly. IDELinuxProbes::table() must line up index by index with all().
 * fromRawValue and rawValue convert the enums to and from exact strings.
 */
#include <gtest/gtest.h>

#include <set>

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/connectors/catalog/ide_linux_probes.h"

using namespace qevkit;

namespace {

// The expected ids in catalog order; the first test compares the whole vector, so adding, removing
// or reordering an entry means editing this list.
const std::vector<std::string> kCatalogOrder = {
    "claude-code",   "codex",          "cursor",        "gemini",      "qwen-code",  "grok",        "kiro-cli",
    "kimi-code",     "zero",           "devin",         "antigravity", "factory-ai", "cline",       "copilot",
    "vscode",        "windsurf",       "kiro",          "vscodium",    "trae",       "void-editor", "pearai",
    "positron",      "vscode-copilot", "roo-code",      "kilo",        "continue",   "augment",     "amp",
    "intellij-idea", "pycharm",        "webstorm",      "goland",      "rider",      "clion",       "phpstorm",
    "rubymine",      "android-studio", "datagrip",      "rustrover",   "xcode",      "zed",         "neovim",
    "vim",           "emacs",          "sublime-text",  "nova",        "eclipse",    "opencode",    "aider",
    "goose",         "ollama",         "claude-desktop"};

}  // namespace

// Size, exact order and uniqueness are checked separately, so each kind of mistake fails with its
// own message.
TEST(IDEConnectorCatalog, HoldsTheFiftyTwoEntriesInOrderWithUniqueIds) {
    const auto& all = IDEConnectorCatalog::all();
    ASSERT_EQ(all.size(), 52u);
    std::vector<std::string> ids;
    for (const auto& e : all) ids.push_back(e.id);
    EXPECT_EQ(ids, kCatalogOrder);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 52u);
    // Comparing addresses checks that all() hands back the same object each time, so references to
    // it stay valid.
    EXPECT_EQ(&IDEConnectorCatalog::all(), &IDEConnectorCatalog::all());
}

// Only the ids in this map have source events, and two of them share the map that has no prompt
// event. Every other entry must have an empty sourceEvents.
TEST(IDEConnectorCatalog, WiresEachHookMapToItsAgentsAndNoOther) {
    const std::map<std::string, const ConnectorEventMap*> wired = {
        {"claude-code", &IDEConnectorCatalog::claudeEvents()},
        {"codex", &IDEConnectorCatalog::claudeShapedNoPrompt()},
        {"qwen-code", &IDEConnectorCatalog::claudeShapedNoPrompt()},
        {"grok", &IDEConnectorCatalog::grokEvents()},
        {"cursor", &IDEConnectorCatalog::cursorEvents()},
        {"gemini", &IDEConnectorCatalog::geminiEvents()},
        {"kiro-cli", &IDEConnectorCatalog::kiroEvents()}};
    for (const auto& e : IDEConnectorCatalog::all()) {
        auto it = wired.find(e.id);
        if (it == wired.end())
            EXPECT_TRUE(e.sourceEvents.empty()) << e.id;
        else
            EXPECT_EQ(e.sourceEvents, *it->second) << e.id;
        // No hook may map to connectorTest, the kind the connector test sends, nor to other.
        for (const auto& [name, kind] : e.sourceEvents) {
            EXPECT_NE(kind, ConnectorEventKind::connectorTest) << e.id << " " << name;
            EXPECT_NE(kind, ConnectorEventKind::other) << e.id << " " << name;
        }
    }
    EXPECT_EQ(IDEConnectorCatalog::claudeEvents().at("UserPromptSubmit"), ConnectorEventKind::turnPrompt);
    // The prompt-less map must lack UserPromptSubmit entirely, not map it to some other kind.
    EXPECT_FALSE(IDEConnectorCatalog::claudeShapedNoPrompt().contains("UserPromptSubmit"));
    EXPECT_EQ(IDEConnectorCatalog::cursorEvents().at("afterFileEdit"), ConnectorEventKind::fileEdit);
    EXPECT_EQ(IDEConnectorCatalog::geminiEvents().at("AfterAgent"), ConnectorEventKind::turnStop);
    EXPECT_EQ(IDEConnectorCatalog::kiroEvents().at("agentSpawn"), ConnectorEventKind::sessionStart);
    EXPECT_EQ(IDEConnectorCatalog::grokEvents().size(), 4u);
}

// Probe rows must describe Linux places. Binary probes may live only under a few fixed directories
// or under ~/, and homePath probes must be relative to the home; the two checked macOS-style
// fragments must not appear anywhere.
TEST(IDEConnectorCatalog, EveryEntryHasALinuxProbeRowOfThisComputersPlaces) {
    const auto table = IDELinuxProbes::table();
    ASSERT_EQ(table.size(), IDEConnectorCatalog::all().size());
    // Exactly these three ids have no probes; every other entry must have at least one, as the
    // next check requires.
    const std::set<std::string> noLinuxBuild = {"xcode", "nova", "claude-desktop"};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const IDEConnectorEntry& e = IDEConnectorCatalog::all()[i];
        EXPECT_EQ(table[i].id, e.id);
        EXPECT_EQ(e.probes, table[i].probes) << e.id;
        EXPECT_EQ(e.probes.empty(), noLinuxBuild.contains(e.id)) << e.id;
        for (const IDEProbe& p : e.probes) {
            EXPECT_EQ(p.text.find("homebrew"), std::string::npos) << e.id;
            EXPECT_EQ(p.text.find(".app"), std::string::npos) << e.id;
            if (p.kind == IDEProbe::Kind::binary) {
                EXPECT_TRUE(p.text.starts_with("/usr/bin/") || p.text.starts_with("/usr/local/bin/") ||
                            p.text.starts_with("/snap/bin/") || p.text.starts_with("~/"))
                    << e.id << " " << p.text;
            }
            if (p.kind == IDEProbe::Kind::homePath) {
                EXPECT_FALSE(p.text.starts_with("/")) << e.id;
            }
        }
    }
    // VS Code and the Copilot row share the editor's desktop entry.
    EXPECT_EQ(IDEConnectorCatalog::entry("vscode")->probes.front(), IDEProbe::app("code"));
    EXPECT_EQ(IDEConnectorCatalog::entry("vscode-copilot")->probes.front(), IDEProbe::app("code"));
    // An unknown id gives an empty probe list rather than an error.
    EXPECT_TRUE(IDELinuxProbes::probesFor("no-such-ide").empty());
}

// entry() matches ids exactly: a wrong case, a trailing space, an empty string and a value that is
// only a platformId all miss.
TEST(IDEConnectorCatalog, LooksEntriesUpByExactId) {
    EXPECT_EQ(IDEConnectorCatalog::entry("kiro")->name, "Kiro IDE");
    EXPECT_EQ(IDEConnectorCatalog::entry("kiro-cli")->name, "Kiro CLI");
    for (const char* miss : {"jetbrains-ai", "vscode ", "Cursor", ""})
        EXPECT_FALSE(IDEConnectorCatalog::entry(miss)) << miss;
    // Two entries share one platformId, so platformId cannot serve as a lookup key.
    EXPECT_EQ(IDEConnectorCatalog::entry("vscode")->platformId, "vscode-copilot");
    EXPECT_EQ(IDEConnectorCatalog::entry("vscode-copilot")->platformId, "vscode-copilot");
    EXPECT_EQ(IDEConnectorCatalog::entry("cursor")->families,
              (std::vector{IDEConnectorFamily::agentHooks, IDEConnectorFamily::vscodeExtension}));
    EXPECT_EQ(IDEConnectorCatalog::entry("cline")->families.front(), IDEConnectorFamily::agentHooks);
    const auto idea = IDEConnectorCatalog::entry("rustrover");
    EXPECT_EQ(idea->families, std::vector{IDEConnectorFamily::jetbrainsPlugin});
    EXPECT_EQ(idea->platformId, "jetbrains-ai");
    EXPECT_EQ(idea->depth, IDEConnectorDepth::editor);
}

// hasSourceMechanism() is false for a default-built entry and for exactly two catalog ids.
TEST(IDEConnectorCatalog, OnlyOllamaAndClaudeDesktopLackASourceMechanism) {
    std::set<std::string> without;
    for (const auto& e : IDEConnectorCatalog::all())
        if (!e.hasSourceMechanism()) without.insert(e.id);
    EXPECT_EQ(without, (std::set<std::string>{"ollama", "claude-desktop"}));
    EXPECT_FALSE(IDEConnectorEntry{}.hasSourceMechanism());
}

// Raw values must match case and punctuation exactly: only "L2" maps to editor, and the event kind
// uses a dot, as in "connector.test".
TEST(IDEConnectorCatalog, RawValuesAreExact) {
    EXPECT_EQ(fromRawValue<IDEConnectorDepth>("L2"), IDEConnectorDepth::editor);
    for (const char* raw : {"l2", "", "L4"}) EXPECT_FALSE(fromRawValue<IDEConnectorDepth>(raw)) << raw;
    EXPECT_EQ(fromRawValue<IDEConnectorFamily>("watchOnly"), IDEConnectorFamily::watchOnly);
    for (const char* raw : {"watch-only", "WatchOnly"}) EXPECT_FALSE(fromRawValue<IDEConnectorFamily>(raw)) << raw;
    EXPECT_EQ(fromRawValue<ConnectorEventKind>("connector.test"), ConnectorEventKind::connectorTest);
    EXPECT_EQ(fromRawValue<ConnectorEventKind>("other"), ConnectorEventKind::other);
    EXPECT_FALSE(fromRawValue<ConnectorEventKind>(""));
    EXPECT_EQ(rawValue(ConnectorEventKind::subagentStop), "subagent.stop");
}
