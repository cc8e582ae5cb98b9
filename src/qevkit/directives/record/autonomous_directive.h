#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// One written instruction to a coding agent, raised from a review: fix a
// finding, or know that no reviewer is reading. Stored as a one-line JSON
// front matter between "---" lines, then the Markdown body.
struct AutonomousDirective {
    enum class Kind { fix, panelDown };
    enum class Routing { agent, repoLane };

    // The agent session addressed.
    struct Target {
        std::string sessionId;
        std::string agentId;
        std::string cwd;
        bool operator==(const Target&) const = default;
    };

    static constexpr std::string_view schema = "vl.directive/1";

    std::string id;
    Kind kind = Kind::fix;
    std::string severity;
    std::string repoRoot;
    std::string lane;
    std::string reviewId;
    std::optional<std::string> issueFingerprint;
    std::optional<std::string> commit;
    std::optional<std::string> file;
    std::optional<std::int64_t> line;
    std::string title;
    std::vector<std::string> raisedBy;
    std::string panel;
    Routing routing = Routing::repoLane;
    std::optional<Target> target;
    std::optional<std::string> orchestratorSessionId;
    std::string body;

    // Keys sorted at both levels; optionals absent rather than null.
    nlohmann::json frontMatter() const;
    // "---\n", the compact front matter, "\n---\n", the body.
    std::string fileText() const;

    // Two directives are the same when their files would be.
    bool operator==(const AutonomousDirective& other) const { return fileText() == other.fileText(); }
};

inline constexpr EnumName<AutonomousDirective::Kind> kDirectiveKindNames[] = {
    {AutonomousDirective::Kind::fix, "fix"},
    {AutonomousDirective::Kind::panelDown, "panel-down"},
};
constexpr std::span<const EnumName<AutonomousDirective::Kind>> enumNames(AutonomousDirective::Kind) {
    return kDirectiveKindNames;
}
static_assert(isNameTable(kDirectiveKindNames));

inline constexpr EnumName<AutonomousDirective::Routing> kDirectiveRoutingNames[] = {
    {AutonomousDirective::Routing::agent, "agent"},
    {AutonomousDirective::Routing::repoLane, "repo-lane"},
};
constexpr std::span<const EnumName<AutonomousDirective::Routing>> enumNames(AutonomousDirective::Routing) {
    return kDirectiveRoutingNames;
}
static_assert(isNameTable(kDirectiveRoutingNames));

}  // namespace qevkit
