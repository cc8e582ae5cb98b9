#pragma once
#include <cstdint>

#include "qevkit/foundation/core/clock.h"

class QVBoxLayout;
class QWidget;

namespace vantorel {

// The frame a team lens's cards stand in: one scroll area filling `pane`,
// named `scrollName`, holding a column padded 28 points at the sides and
// 20 at the bottom; the cards go in before its closing stretch.
QVBoxLayout* teamLensColumn(QWidget* pane, const char* scrollName);

// A card of a lens: `content` on a kit card with 12 points of padding.
QWidget* teamLensCard(QWidget* content, const char* name);

// Milliseconds since 1970 on `clock`, as the board's times are.
std::int64_t teamLensNowMs(const qevkit::Clock& clock);

}  // namespace vantorel
