#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace vantorel {

// The five destinations of the main window, in the order of the sidebar and
// of the shortcuts Ctrl+1 to Ctrl+5.
enum class SidebarItem { overview, findings, bylaw, decisions, team };

inline constexpr qevkit::EnumName<SidebarItem> kSidebarItemNames[] = {
    {SidebarItem::overview, "overview"},   {SidebarItem::findings, "findings"}, {SidebarItem::bylaw, "bylaw"},
    {SidebarItem::decisions, "decisions"}, {SidebarItem::team, "team"},
};
constexpr std::span<const qevkit::EnumName<SidebarItem>> enumNames(SidebarItem) { return kSidebarItemNames; }
static_assert(qevkit::isNameTable(kSidebarItemNames));
inline constexpr std::array<SidebarItem, 5> allSidebarItems = qevkit::valuesOf(kSidebarItemNames);

// The raw values first, then the route names older versions wrote ("qev",
// "alerts", "live", "audit" -> findings; "kestrune" -> decisions;
// "projects" -> overview). Case-sensitive, no trimming.
std::optional<SidebarItem> resolvingKnownLegacy(std::string_view text);
// The same, with the overview for anything unrecognised.
SidebarItem resolvingLegacy(std::string_view text);

// 1 to 5: the position in the sidebar and the digit of its shortcut.
int position(SidebarItem item);
std::string title(SidebarItem item);
qevkit::VantorIcon icon(SidebarItem item);
qevkit::IconHue iconHue(SidebarItem item);

}  // namespace vantorel
