#pragma once
#include <functional>
#include <string>

class QWidget;

namespace vantorel {

class HarnessState;
class LiveState;
class SurfaceHealthSheet;

// The sheet bound to the state it shows: drawn from the published harness
// inventory and the live scan's unreadable locations, redrawn when either
// changes, and a fresh inventory asked for as it opens. Deleted on close.
SurfaceHealthSheet* presentSurfaceHealthSheet(QWidget* parent, const HarnessState& harness, const LiveState& live,
                                              std::string home, const std::function<void()>& refreshInventory);

}  // namespace vantorel
