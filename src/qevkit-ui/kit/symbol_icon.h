#pragma once
#include <QIcon>
#include <QString>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// A symbol of the kit as an icon for actions and menus, drawn in `tint` in
// the active appearance at `size` points.
QIcon symbolIcon(const QString& symbolName, const qevkit::ColorToken& tint, int size = 16);

}  // namespace qevkitui
