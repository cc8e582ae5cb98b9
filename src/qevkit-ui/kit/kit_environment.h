#pragma once
#include <optional>

#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/foundation/design/vantor_icon_tone.h"

class QWidget;

namespace qevkitui {

// Values a widget hands down to everything inside it, like an environment:
// the nearest widget (itself or an ancestor) that set one decides.

// The accent of primary buttons without one of their own; `vantorel` when
// no ancestor set one.
void setVantorAccent(QWidget* widget, qevkit::VantorAccent accent);
qevkit::VantorAccent vantorAccent(const QWidget* widget);

// The tone imposed on icons inside `widget`. Setting none stops an outer
// tone from reaching them.
void setImposedIconTone(QWidget* widget, std::optional<qevkit::VantorIconTone> tone);
std::optional<qevkit::VantorIconTone> imposedIconTone(const QWidget* widget);

}  // namespace qevkitui
