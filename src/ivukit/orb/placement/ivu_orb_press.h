#pragma once
#include <optional>

#include "ivukit/orb/placement/ivu_orb_geometry.h"
#include "ivukit/orb/placement/ivu_orb_placement.h"

namespace ivukit {

// A press on the floating orb: a release without 6 points of travel is a
// click; reaching 6 points turns it into a drag of the window, after which
// no click follows.
class IvuOrbPress {
public:
    enum class Outcome { none, dragBegan };

    void down(IvuPoint at) {
        downAt_ = at;
        dragged_ = false;
    }
    // `dragBegan` once, when the pointer first reaches the threshold.
    Outcome moved(IvuPoint to);
    // True when the press ends in a click.
    bool up();
    bool isDown() const { return downAt_.has_value(); }
    bool dragged() const { return dragged_; }

private:
    std::optional<IvuPoint> downAt_;
    bool dragged_ = false;
};

// Which points of the orb window take the mouse: the disc (within its click
// radius of its centre) and the state chip; everything else falls through
// to the window below. Window coordinates, origin bottom-left.
bool ivuOrbTakesClick(IvuPoint point, const IvuOrbPanelGeometry& geometry, const std::optional<IvuRect>& chipFrame);

// Whether the floating orb shows: always while the microphone is live, else
// when it is wanted and this process hosts the assistant.
inline bool ivuOrbShouldShow(bool orbVisible, bool micLive, bool hosting) { return micLive || (orbVisible && hosting); }

}  // namespace ivukit
