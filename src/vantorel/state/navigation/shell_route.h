#pragma once
#include <optional>
#include <string_view>

#include "vantorel/state/navigation/sidebar_item.h"

namespace vantorel {

// A textual route of the shell (a deep link, the stored selection): one of
// the destinations, or the settings window.
struct ShellRoute {
    enum class Kind { destination, settings };
    Kind kind = Kind::destination;
    SidebarItem destination = SidebarItem::overview;  // for `destination`

    static ShellRoute to(SidebarItem item) { return {Kind::destination, item}; }
    static ShellRoute settings() { return {Kind::settings, SidebarItem::overview}; }
    bool operator==(const ShellRoute&) const = default;

    // Trims white space and line breaks, lower-cases, then: "settings", else
    // a destination by its current or an older name; nothing otherwise.
    static std::optional<ShellRoute> resolvingKnown(std::string_view text);
};

}  // namespace vantorel
