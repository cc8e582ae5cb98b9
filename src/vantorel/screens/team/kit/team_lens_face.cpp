/*
 * Gives each team lens the face its tab shows. A private lookup picks the symbol and hue.
 * teamLensFace adds the localized title and an object name. teamLensFaces walks TeamPanes::all in
 * order, building one face per lens.
 */
#include "vantorel/screens/team/kit/team_lens_face.h"

#include "qevkit/foundation/design/vantor_icon.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

namespace {

// The symbol is only a view, so teamLensFace copies it into the face's own string.
struct TeamLensLook {
    std::string_view symbol;
    qevkit::IconHue hue;
};

TeamLensLook teamLensLook(qevkit::TeamPane pane) {
    using qevkit::IconHue;
    using qevkit::TeamPane;
    using qevkit::VantorIcon;
    // The switch names every lens; the return after it is reached only for a value outside the
    // enum, which gets the thisMac look.
    switch (pane) {
        case TeamPane::thisMac: return {qevkit::symbolName(VantorIcon::profile), IconHue::sky};
        case TeamPane::devices: return {qevkit::symbolName(VantorIcon::overview), IconHue::sky};
        case TeamPane::org: return {qevkit::symbolName(VantorIcon::org), IconHue::magenta};
        // The kit has no plan icon: the usage meter's gauge stands for it.
        case TeamPane::accountsSpend: return {"gauge.with.needle", IconHue::magenta};
        case TeamPane::crew: return {qevkit::symbolName(VantorIcon::crew), IconHue::cyan};
    }
    return {qevkit::symbolName(VantorIcon::profile), IconHue::sky};
}

}  // namespace

TeamLensFace teamLensFace(qevkit::TeamPane pane) {
    const TeamLensLook look = teamLensLook(pane);
    // The object name joins the fixed prefix with TeamPanes::raw, so changing a lens's raw value
    // renames its tab.
    return {pane, spokenTeamLens(pane), std::string(look.symbol), look.hue,
            "team-lens-" + std::string(qevkit::TeamPanes::raw(pane))};
}

std::vector<TeamLensFace> teamLensFaces() {
    std::vector<TeamLensFace> faces;
    for (qevkit::TeamPane pane : qevkit::TeamPanes::all) faces.push_back(teamLensFace(pane));
    return faces;
}

// The title is looked up through the shared L10n on every call, so it follows the current
// language.
std::string spokenTeamLens(qevkit::TeamPane pane) { return qevkit::TeamPanes::title(pane, qevkit::L10n::shared()); }

}  // namespace vantorel
