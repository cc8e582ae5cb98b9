#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "vantorel/state/navigation/sidebar_item.h"

namespace vantorel {

// One entry of a section of the sidebar's rail.
struct WorkspaceRailItem {
    SidebarItem destination;
    bool operator==(const WorkspaceRailItem&) const = default;

    std::string id() const { return std::string(qevkit::rawValue(destination)); }
    // What assistive tools read: the destination, what it holds, its shortcut.
    std::string accessibilityDescription() const;
    // "Overview · Ctrl+1".
    std::string tooltip() const;
    // "Show Overview."
    std::string hint() const;
};

// The sections of the rail; today only the record.
enum class WorkspaceRailSection { record };
inline constexpr std::array<WorkspaceRailSection, 1> allWorkspaceRailSections{WorkspaceRailSection::record};
std::string id(WorkspaceRailSection section);
std::string heading(WorkspaceRailSection section);
std::vector<WorkspaceRailItem> items(WorkspaceRailSection section);

// The footer's one-line environment status.
namespace WorkspaceStatusLine {
std::string text(const qevkit::EnvCheckState& env);
}

// The bylaw reach badge: "?" with nothing to reach, else "ok/need".
namespace BylawRailBadge {
std::string text(int ok, int need);
}

}  // namespace vantorel
