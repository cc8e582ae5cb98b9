/*
 * Builds the assistant's form palette from colour tokens and derives a panel colour from the
 * border when none is given.
 */
#include "ivukit/cast/palette/ivu_form_palette.h"

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/icon_hue.h"

namespace ivukit {

IvuFormPalette IvuFormPalette::make(qevkit::ColorToken ink, qevkit::ColorToken muted, qevkit::ColorToken card,
                                    qevkit::ColorToken border, qevkit::ColorToken accent, qevkit::ColorToken warning,
                                    std::optional<qevkit::ColorToken> panel) {
    // The fallback is the border at 45% of its opacity in both light and dark: an alpha of 1.0
    // becomes 0.45.
    qevkit::ColorToken fallback = border;
    fallback.light.alpha *= 0.45;
    fallback.dark.alpha *= 0.45;
    return IvuFormPalette{ink, muted, card, border, accent, warning, panel.value_or(fallback)};
}

IvuFormPalette IvuFormPalette::standard() {
    // The standard palette passes a raised card colour for the panel, so the border fallback is
    // not used here.
    return make(qevkit::VantorColor::ink, qevkit::VantorColor::muted, qevkit::IvuColor::card,
                qevkit::VantorColor::border, qevkit::color(qevkit::IconHue::violet), qevkit::StateColor::blocked,
                qevkit::IvuColor::cardRaised);
}

}  // namespace ivukit
