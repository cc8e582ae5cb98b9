#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/live/agents/agent_surface.h"
#include "qevkit/live/inventory/harness_inventory.h"
#include "qevkit/live/readers/live_scan_report.h"

namespace vantorel {

// How one agent surface stands: found, found but refused to be read, not
// there, or not looked at yet. Raw values are the case names.
enum class SurfaceHealthStatus { unreadable, present, notInstalled, notChecked };

inline constexpr qevkit::EnumName<SurfaceHealthStatus> kSurfaceHealthStatusNames[] = {
    {SurfaceHealthStatus::unreadable, "unreadable"},
    {SurfaceHealthStatus::present, "present"},
    {SurfaceHealthStatus::notInstalled, "notInstalled"},
    {SurfaceHealthStatus::notChecked, "notChecked"},
};
constexpr std::span<const qevkit::EnumName<SurfaceHealthStatus>> enumNames(SurfaceHealthStatus) {
    return kSurfaceHealthStatusNames;
}

std::string_view glyph(SurfaceHealthStatus status);
qevkit::ColorToken statusColor(SurfaceHealthStatus status);
std::string badgeText(SurfaceHealthStatus status);

struct SurfaceHealthRow {
    std::string id;
    std::string label;
    std::vector<std::string> roots;
    SurfaceHealthStatus status = SurfaceHealthStatus::notChecked;
    std::vector<std::string> refusedRoots;     // only when unreadable
    std::optional<std::string> refusalReason;  // the first refusal's

    bool operator==(const SurfaceHealthRow&) const = default;
    std::string accessibilityPhrase() const;
};

// A path in the form rows are matched in: standardised ("~" expanded) and
// without trailing slashes, "/" staying "/".
std::string normalizedSurfacePath(std::string_view path, std::string_view home);

// One row per surface: the inventory's harnesses once it was captured, the
// catalog's surfaces before. An unreadable location marks every surface
// whose root holds it. No row is invented and none is sorted.
std::vector<SurfaceHealthRow> surfaceHealthRows(const qevkit::HarnessInventory& inventory,
                                                const std::vector<qevkit::LiveScanReport::UnreadableRoot>& unreadable,
                                                const std::vector<qevkit::AgentSurfaceSpec>& catalog,
                                                std::string_view home);

// What the sheet shows.
struct SurfaceHealthModel {
    std::vector<SurfaceHealthRow> rows;
    std::optional<std::string> unreadableNote;
    bool operator==(const SurfaceHealthModel&) const = default;

    static SurfaceHealthModel make(const qevkit::HarnessInventory& inventory,
                                   const std::vector<qevkit::LiveScanReport::UnreadableRoot>& unreadable,
                                   const std::string& home);
};

}  // namespace vantorel
