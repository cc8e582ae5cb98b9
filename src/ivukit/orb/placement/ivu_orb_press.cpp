/*
 * Tracks one pointer press on the orb to tell a click from a drag, and tests which window points
 * take the mouse. down arms the tracker, moved reports the drag once travel reaches the threshold,
 * and up reports whether the press was a click.
 */
#include "ivukit/orb/placement/ivu_orb_press.h"

#include <cmath>

#include "ivukit/orb/placement/ivu_orb_roam.h"

namespace ivukit {

IvuOrbPress::Outcome IvuOrbPress::moved(IvuPoint to) {
    if (!downAt_ || dragged_) return Outcome::none;
    // Example: travel of (3, 4) is 5 points and stays a press; (6, 0) reaches 6 and begins the
    // drag.
    if (std::hypot(to.x - downAt_->x, to.y - downAt_->y) < IvuOrbRoam::dragThreshold) return Outcome::none;
    dragged_ = true;
    return Outcome::dragBegan;
}

bool IvuOrbPress::up() {
    const bool click = downAt_.has_value() && !dragged_;
    // dragged_ is left as it is, so dragged() still describes the last press until the next down.
    downAt_.reset();
    return click;
}

bool ivuOrbTakesClick(IvuPoint point, const IvuOrbPanelGeometry& geometry, const std::optional<IvuRect>& chipFrame) {
    const IvuRect disc = geometry.orbInPanel();
    const double cx = disc.x + disc.width / 2;
    const double cy = disc.y + disc.height / 2;
    if (std::hypot(point.x - cx, point.y - cy) <= geometry.clickRadius()) return true;
    return chipFrame && point.x >= chipFrame->minX() && point.x <= chipFrame->maxX() && point.y >= chipFrame->minY() &&
           point.y <= chipFrame->maxY();
}

}  // namespace ivukit
