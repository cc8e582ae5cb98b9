#pragma once
#include <optional>
#include <vector>

#include <QRect>

#include "ivukit/orb/placement/ivu_orb_geometry.h"

class QWidget;

namespace ivukitui {

// The desktop as the orb's rules see it: points with y up from the bottom
// of the primary screen. Every flip between Qt's y-down frames and the
// rules' y-up frames happens here.
namespace IvuDesktop {

ivukit::IvuRect up(const QRect& frame);
QRect down(const ivukit::IvuRect& frame);
// The screens' available (visible) and full frames, in the system's order.
std::vector<ivukit::IvuRect> visibleFrames();
std::vector<ivukit::IvuRect> fullFrames();
std::optional<ivukit::IvuRect> mainVisibleFrame();
// The visible frame of the first screen whose full frame holds the point.
std::optional<ivukit::IvuRect> visibleFrameAt(const ivukit::IvuPoint& point);

// On Wayland the compositor places and stacks windows: the orb's modes
// move nothing there.
bool compositorPlaces();

// On X11: on every desktop, and out of the taskbar and the pager. Nothing
// elsewhere.
void keepOnEveryDesktop(QWidget& window);

}  // namespace IvuDesktop

}  // namespace ivukitui
