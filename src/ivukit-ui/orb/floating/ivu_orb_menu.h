#pragma once
#include <functional>

#include <QMenu>

#include "ivukit-ui/orb/floating/ivu_orb_panel_copy.h"

namespace ivukitui {

// The floating orb's right-click menu: open, stop listening (while the
// microphone is live), hide (disabled while it is live), the position and
// size choices, settings. The caller owns the menu.
QMenu* ivuOrbMenu(const IvuOrbPanelCopy& copy, bool micLive, const IvuOrbPanelActions& actions,
                  ivukit::IvuOrbPlacement placement, const std::function<void(ivukit::IvuOrbPlacement)>& choose,
                  ivukit::IvuOrbSize size, const std::function<void(ivukit::IvuOrbSize)>& chooseSize,
                  QWidget* parent = nullptr);

}  // namespace ivukitui
