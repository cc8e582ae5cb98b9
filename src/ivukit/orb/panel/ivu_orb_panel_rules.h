#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/orb/placement/ivu_orb_placement.h"
#include "ivukit/orb/placement/ivu_orb_roam.h"
#include "ivukit/orb/position/ivu_orb_panel_position.h"

namespace ivukit {

// The orb window's placement decisions, in points with y up; the controller
// reads the screens and moves the window, these only compute.
namespace IvuOrbPanelRules {

// The first window's distance from the corner.
inline constexpr double firstInset = 24;
// Where a stored position is clamped when no screen is known.
inline constexpr IvuRect noScreenFrame{0, 0, 1440, 900};

// The first frame containing the point; none when no frame does.
std::optional<std::size_t> frameContaining(const IvuPoint& point, const std::vector<IvuRect>& frames);

// The origin a stored-position mode puts the window at: the arrangement's
// stored origin, else `firstInset` in from the fallback frame's bottom-right
// when nothing was ever stored, else the last origin; clamped into the
// visible frames (or the fallback alone when there are none).
IvuPoint storedOrigin(const IvuOrbPanelPosition::Stored& stored, const std::string& arrangement,
                      const IvuRect& fallback, IvuSize window, const std::vector<IvuRect>& visibleFrames);

// The window origin that keeps the disc's centre in place across a size
// change.
IvuPoint keepCentre(const IvuPoint& origin, IvuOrbSize from, IvuOrbSize to);

// The window origin for a roaming disc position inside visible frame V.
IvuPoint roamOrigin(const IvuOrbRoam& roam, const IvuRect& visible, const IvuOrbPanelGeometry& geometry);
// The roaming position of a window origin (the seed's starting point).
IvuPoint roamPoint(const IvuPoint& origin, const IvuRect& visible, const IvuOrbPanelGeometry& geometry);

// A popover opens above an orb in the lower part of its screen, below
// otherwise; without a screen the window's own centre plus one decides.
enum class PopoverEdge { top, bottom };
PopoverEdge popoverEdge(const IvuRect& window, const std::optional<IvuRect>& screenVisible);
// The popover's frame: centred on the window, above or below it by the
// edge, then slid inside the screen's visible frame; one larger than the
// screen keeps its left and top edges on it. Without a screen: unslid.
IvuRect popoverFrame(const IvuRect& window, IvuSize popover, const std::optional<IvuRect>& screenVisible);

}  // namespace IvuOrbPanelRules

}  // namespace ivukit
