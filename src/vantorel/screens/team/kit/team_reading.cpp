/*
 * Maps reading tones to colour tokens and reading actions to their button's title and icon.
 * meterColor and toneColor differ only for the observed tone.
 */
#include "vantorel/screens/team/kit/team_reading.h"

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

qevkit::ColorToken meterColor(TeamReadingTone tone) {
    // An observed meter takes the kit's signal colour, while its tone bar and overline take
    // StateColor::observed. Every other tone gets the same token from both.
    if (tone == TeamReadingTone::observed) return qevkit::Theme::signal;
    return toneColor(tone);
}

qevkit::ColorToken toneColor(TeamReadingTone tone) {
    using qevkit::StateColor;
    switch (tone) {
        case TeamReadingTone::observed: return StateColor::observed;
        case TeamReadingTone::attention: return StateColor::attention;
        case TeamReadingTone::blocked: return StateColor::blocked;
        case TeamReadingTone::unverified: return StateColor::unverified;
        case TeamReadingTone::stale: return StateColor::stale;
    }
    // Reached only for a value outside the enum; it gives unverified, the same as TeamReading's
    // default tone.
    return StateColor::unverified;
}

TeamReadingActionFace readingActionFace(TeamReadingAction action) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    switch (action) {
        case TeamReadingAction::openSettings: return {l10n.t("vl.team.openSettings"), qevkit::VantorIcon::settings};
        case TeamReadingAction::dismissProblem: return {l10n.t("vl.team.dismiss"), qevkit::VantorIcon::dismiss};
    }
    // An action outside the enum falls back to the dismiss face.
    return {l10n.t("vl.team.dismiss"), qevkit::VantorIcon::dismiss};
}

}  // namespace vantorel
