#pragma once
#include <QRect>

#include "qevkit/foundation/design/icon_hue.h"

class QWidget;

namespace qevkitui {

class VantorButton;

// The kit's "Copied" mark, shown only after a copy really happened. A button
// that copied reads "Copied" with the selected icon in its own hue, and says
// so to assistive technologies; a menu item, which closes as it copies,
// shows the mark beside the control its menu came from.
void markCopied(VantorButton& button, qevkit::IconHue hue);
// `part`: where in the anchor the menu hangs (a menu bar's title); empty:
// the whole anchor.
void showCopiedBeside(QWidget& anchor, const QRect& part = {});

}  // namespace qevkitui
