/*
 * Builds a KitText from the upper-cased text with the overline font, tracking and colour, keeping
 * the caller's text for sourceText().
 */
#include "qevkit-ui/kit/section_overline.h"

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {

SectionOverline::SectionOverline(const QString& text, QWidget* parent)
    : KitText(text.toUpper(), parent), source_(text) {
    setFont(kitFont(qevkit::Theme::overline));
    setTracking(0.8);
    setColor(qevkit::Theme::vantorMuted);
    setMaxLines(1);
    setMinimumScale(0.85);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace qevkitui
