#pragma once
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/live/rulefiles/person_agent_file.h"

namespace qevkit {

// Why an adapter could not write or withdraw a platform's files.
struct PlatformInjectError {
    std::string platform;   // the adapter's platformId
    std::string operation;  // "inject" or "clear"
    std::string path;       // what could not be handled
    PersonAgentFile::Error underlying;

    // "PlatformInjectError(cursor, inject): <path> — <cause>"
    std::string description() const;
    bool operator==(const PlatformInjectError&) const = default;
};

using PlatformResult = std::expected<void, PlatformInjectError>;

// One coding-agent platform that review findings can be handed to, and how
// to tell from a project's root that the project uses it. Every write goes
// through the link-refusing rewrite and atomic writer, walked from `below`:
// the watch root the project's root lies in (the root itself when it is a
// watch root), so a link anywhere between the watch root and a file is
// refused, and nothing lands outside the watch root.
class AgentPlatformAdapter {
public:
    virtual ~AgentPlatformAdapter() = default;
    virtual const std::string& platformId() const = 0;  // stable key
    virtual const std::string& displayName() const = 0;
    virtual const std::string& iconName() const = 0;  // symbol name the views map to an icon
    // Whether the platform's marker files or folders exist under `root`
    // (links followed, files and folders alike).
    virtual bool detectPresence(const std::string& root) const = 0;
    // Puts the findings Markdown where the platform reads it. The payload
    // is handed to every adapter; none of today's reads it.
    virtual PlatformResult injectFinding(const std::string& markdown, const nlohmann::json& payload,
                                         const std::string& root, const std::string& below) const = 0;
    // Takes back what inject wrote: rule files only while fresh (5 s), the
    // findings block of a top-level file always; the root's copy stays.
    virtual PlatformResult clearInject(const std::string& root, const std::string& below) const = 0;
};

// The three platforms whose files are fixed in code share their naming.
class NamedPlatformAdapter : public AgentPlatformAdapter {
public:
    NamedPlatformAdapter(std::string platformId, std::string displayName, std::string iconName)
        : platformId_(std::move(platformId)), displayName_(std::move(displayName)), iconName_(std::move(iconName)) {}
    const std::string& platformId() const override { return platformId_; }
    const std::string& displayName() const override { return displayName_; }
    const std::string& iconName() const override { return iconName_; }

private:
    std::string platformId_, displayName_, iconName_;
};

// ".claude/settings.json" or ".claude".
class ClaudeCodeAdapter final : public NamedPlatformAdapter {
public:
    ClaudeCodeAdapter() : NamedPlatformAdapter("claude-code", "Claude Code", "hammer.fill") {}
    bool detectPresence(const std::string& root) const override;
    PlatformResult injectFinding(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                                 const std::string& below) const override;
    PlatformResult clearInject(const std::string& root, const std::string& below) const override;
};

// ".grok".
class GrokAdapter final : public NamedPlatformAdapter {
public:
    GrokAdapter() : NamedPlatformAdapter("grok", "Grok", "bolt.fill") {}
    bool detectPresence(const std::string& root) const override;
    PlatformResult injectFinding(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                                 const std::string& below) const override;
    PlatformResult clearInject(const std::string& root, const std::string& below) const override;
};

// ".cursor" or ".cursorrules".
class CursorAdapter final : public NamedPlatformAdapter {
public:
    CursorAdapter() : NamedPlatformAdapter("cursor", "Cursor", "pencil.and.outline") {}
    bool detectPresence(const std::string& root) const override;
    PlatformResult injectFinding(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                                 const std::string& below) const override;
    PlatformResult clearInject(const std::string& root, const std::string& below) const override;
};

// A platform driven by one row of the table.
class GenericPlatformAdapter final : public AgentPlatformAdapter {
public:
    struct Row {
        std::string platformId;
        std::string displayName;
        std::string iconName;
        std::vector<std::string> detectionPaths;  // relative to the root; the first that exists
        std::optional<std::string> injectDir;     // gets the findings copy and the rules file
        std::string rulesFileName;
        std::optional<std::string> topLevelFile;  // gets the findings block
        bool writeRepoRootLive = true;
        bool operator==(const Row&) const = default;
    };
    explicit GenericPlatformAdapter(Row row) : row_(std::move(row)) {}
    const Row& row() const { return row_; }
    const std::string& platformId() const override { return row_.platformId; }
    const std::string& displayName() const override { return row_.displayName; }
    const std::string& iconName() const override { return row_.iconName; }
    bool detectPresence(const std::string& root) const override;
    PlatformResult injectFinding(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                                 const std::string& below) const override;
    PlatformResult clearInject(const std::string& root, const std::string& below) const override;

private:
    Row row_;
};

namespace AgentPlatformRegistry {

// The 54 platforms, in table order; built once, read-only after.
const std::vector<std::unique_ptr<AgentPlatformAdapter>>& all();
// Those present under `root`, in table order.
std::vector<const AgentPlatformAdapter*> detectedPlatforms(const std::string& root);
// Injects into every detected platform, each apart from the others:
// platformId -> whether it succeeded. Nothing detected, nothing written.
// Every write is walked from `below`, the watch root `root` lies in.
std::map<std::string, bool> fanOut(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                                   const std::string& below);

// The files the adapters write, relative to a root.
inline constexpr const char* kLiveFindingsName = "QEV_LIVE_FINDINGS.md";
inline constexpr const char* kClaudeRuleFile = ".claude/commands/qev-findings.md";
inline constexpr const char* kGrokRuleFile = ".grok/rules/00-qev-live-check.md";
inline constexpr const char* kCursorRuleFile = ".cursor/rules/qev-findings.mdc";

}  // namespace AgentPlatformRegistry

}  // namespace qevkit
