/*
 * Computes the orb window's placement in y-up points: which frame holds a point, where a stored
 * position lands, how to keep the disc centred across a resize, how window origins convert to and
 * from roam coordinates, and where a popover goes. Each function takes frames and sizes as
 * arguments and returns a point, rect or choice, keeping no state of its own.
 */
#include "ivukit/orb/panel/ivu_orb_panel_rules.h"

#include <algorithm>

namespace ivukit::IvuOrbPanelRules {

std::optional<std::size_t> frameContaining(const IvuPoint& point, const std::vector<IvuRect>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const IvuRect& f = frames[i];
        // Half-open on the max edges, so a point on an edge shared by two adjacent frames matches
        // only one of them.
        if (point.x >= f.minX() && point.x < f.maxX() && point.y >= f.minY() && point.y < f.maxY()) return i;
    }
    return std::nullopt;
}

IvuPoint storedOrigin(const IvuOrbPanelPosition::Stored& stored, const std::string& arrangement,
                      const IvuRect& fallback, IvuSize window, const std::vector<IvuRect>& visibleFrames) {
    IvuPoint wanted;
    if (auto it = stored.byArrangement.find(arrangement); it != stored.byArrangement.end()) {
        wanted = it->second;
    } else if (!stored.last) {
        // With y up, minY + firstInset is firstInset above the fallback frame's bottom.
        wanted = {fallback.maxX() - window.width - firstInset, fallback.minY() + firstInset};
    } else {
        wanted = *stored.last;
    }
    if (visibleFrames.empty()) return IvuOrbPanelPosition::clamp(wanted, window, {fallback});
    return IvuOrbPanelPosition::clamp(wanted, window, visibleFrames);
}

IvuPoint keepCentre(const IvuPoint& origin, IvuOrbSize from, IvuOrbSize to) {
    const IvuRect before = IvuOrbPanelGeometry{from}.orbInPanel();
    const IvuRect after = IvuOrbPanelGeometry{to}.orbInPanel();
    // Shifts the origin by the change in the disc's centre within the window: small to large moves
    // that centre from 94.5 to 145, so the origin moves by −50.5 on each axis.
    return {origin.x + (before.x + before.width / 2) - (after.x + after.width / 2),
            origin.y + (before.y + before.height / 2) - (after.y + after.height / 2)};
}

IvuPoint roamOrigin(const IvuOrbRoam& roam, const IvuRect& visible, const IvuOrbPanelGeometry& geometry) {
    // roam.y runs down from the top, so the disc's bottom in y-up points is maxY − roam.y − D;
    // subtracting the inset turns the disc's corner into the window origin.
    return {visible.minX() + roam.x - geometry.inset(),
            visible.maxY() - roam.y - geometry.diameter() - geometry.inset()};
}

IvuPoint roamPoint(const IvuPoint& origin, const IvuRect& visible, const IvuOrbPanelGeometry& geometry) {
    const IvuRect disc = geometry.orbInPanel();
    // The inverse of roamOrigin: disc.maxY is the disc's top inside the window, so its gap below
    // visible.maxY is the downward roam y.
    return {origin.x + disc.minX() - visible.minX(), visible.maxY() - (origin.y + disc.maxY())};
}

PopoverEdge popoverEdge(const IvuRect& window, const std::optional<IvuRect>& screenVisible) {
    const double mid = window.minY() + window.height / 2;
    // Using mid + 1 makes mid < screenMid hold, so without a screen the popover opens on top.
    const double screenMid = screenVisible ? screenVisible->minY() + screenVisible->height / 2 : mid + 1;
    return mid < screenMid ? PopoverEdge::top : PopoverEdge::bottom;
}

IvuRect popoverFrame(const IvuRect& window, IvuSize popover, const std::optional<IvuRect>& screenVisible) {
    const bool above = popoverEdge(window, screenVisible) == PopoverEdge::top;
    IvuRect frame{window.minX() + (window.width - popover.width) / 2,
                  above ? window.maxY() : window.minY() - popover.height, popover.width, popover.height};
    if (!screenVisible) return frame;
    const IvuRect& s = *screenVisible;
    // Example: on a screen {0, 0, 1440, 900}, a 300-wide popover starting at x = 1300 slides back
    // to min(1300, 1140) = 1140.
    frame.x = std::max(s.minX(), std::min(frame.x, s.maxX() - frame.width));
    frame.y = std::min(s.maxY() - frame.height, std::max(frame.y, s.minY()));
    return frame;
}

}  // namespace ivukit::IvuOrbPanelRules
