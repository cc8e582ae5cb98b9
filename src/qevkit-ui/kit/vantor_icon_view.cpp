/*
 * Shows a kit icon as a symbol glyph whose colour comes from a tone, which an enclosing kit button
 * can override.
 */
#include "qevkit-ui/kit/vantor_icon_view.h"

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_environment.h"

namespace qevkitui {

VantorIconView::VantorIconView(qevkit::VantorIcon icon, qevkit::IconHue hue, double size, QWidget* parent)
    : VantorIconView(icon, qevkit::VantorIconTone::hue(hue), size, parent) {}

// The symbol name is converted from its data and its size, with no terminator needed.
VantorIconView::VantorIconView(qevkit::VantorIcon icon, qevkit::VantorIconTone tone, double size, QWidget* parent)
    : SymbolView(
          QString::fromUtf8(qevkit::symbolName(icon).data(), static_cast<qsizetype>(qevkit::symbolName(icon).size())),
          tone.color(), size, parent),
      icon_(icon),
      tone_(tone) {}

// When imposedIconTone yields nothing, the tone given at construction is used.
qevkit::VantorIconTone VantorIconView::effectiveTone() const { return imposedIconTone(this).value_or(tone_); }

QColor VantorIconView::glyphColor() const { return tokenColor(effectiveTone().color()); }

}  // namespace qevkitui
