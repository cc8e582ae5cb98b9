#pragma once
#include <optional>

#include "qevkit/foundation/design/color_token.h"

namespace ivukit {

// The colour set the assistant's forms, sheets and pickers draw with. Each
// host builds one from its own colours: the settings from the design
// tokens, the first-run flow from its style. The colours stay tokens, so a
// form follows the appearance it is drawn in.
struct IvuFormPalette {
    qevkit::ColorToken ink;
    qevkit::ColorToken muted;
    qevkit::ColorToken card;
    qevkit::ColorToken border;
    qevkit::ColorToken accent;
    qevkit::ColorToken warning;
    qevkit::ColorToken panel;

    // Without a panel colour the panel is the border at 0.45 opacity.
    static IvuFormPalette make(qevkit::ColorToken ink, qevkit::ColorToken muted, qevkit::ColorToken card,
                               qevkit::ColorToken border, qevkit::ColorToken accent, qevkit::ColorToken warning,
                               std::optional<qevkit::ColorToken> panel = std::nullopt);
    // The assistant's own forms: ink, muted and border of the chrome, the
    // assistant's card, violet accent, the blocked state as warning and the
    // assistant's raised card as panel.
    static IvuFormPalette standard();

    bool operator==(const IvuFormPalette&) const = default;
};

}  // namespace ivukit
