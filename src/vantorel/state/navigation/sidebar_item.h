#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "vantorel/state/navigation/raw_names.h"

namespace vantorel {

// The five destinations of the main window, in the order of the sidebar and
// of the shortcuts Ctrl+1 to Ctrl+5.
enum class SidebarItem { overview, findings, bylaw, decisions, team };

inline constexpr RawNames<SidebarItem, 5> sidebarItemNames{{{
    {SidebarItem::overview, "overview"},
    {SidebarItem::findings, "findings"},
    {SidebarItem::bylaw, "bylaw"},
    {SidebarItem::decisions, "decisions"},
    {SidebarItem::team, "team"},
}}};
inline constexpr std::array<SidebarItem, 5> allSidebarItems = sidebarItemNames.values();

inline std::string_view rawValue(SidebarItem item) { return sidebarItemNames.of(item); }
// Exact, case-sensitive; no trimming.
inline std::optional<SidebarItem> sidebarItemFromRawValue(std::string_view raw) { return sidebarItemNames.parse(raw); }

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
