#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

struct HarnessInventory;

// The tool-paths card of the general tab: where node and the
// session-history query script were found (the overrides taken only when
// they qualify), and the harness line.
namespace ToolPathsSection {

struct PathRow {
    std::string label;                // "node", "kestrune-query.js"
    std::optional<std::string> path;  // none: not found
    std::string value;                // the path, or "not found — <what breaks>"
    std::string accessibleLabel;      // "<label>: found at <path>" or "<label>: not found"
    bool found() const { return path.has_value(); }
    bool operator==(const PathRow&) const = default;
};

PathRow pathRow(const std::string& label, const std::optional<std::string>& resolved, const std::string& breaks);

// Both rows, resolved afresh from the override texts (empty: automatic).
std::vector<PathRow> rows(const std::string& nodeOverride, const std::string& kestruneOverride,
                          const std::string& home);

// The inventory's summary once captured, else "checking which agent tools...".
std::string harnessLine(const HarnessInventory& inventory);

inline constexpr const char* nodePlaceholder = "/usr/local/bin/node";
inline constexpr const char* kestrunePlaceholder = "~/.claude/kestrune/bin/kestrune-query.js";

}  // namespace ToolPathsSection

}  // namespace qevkit
