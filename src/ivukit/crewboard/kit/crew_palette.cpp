/*
 * Maps a host to its surface colours and accent, a department to its icon hue, and an honest
 * review state to its symbol, colour and chip tint.
 */
#include "ivukit/crewboard/kit/crew_palette.h"

namespace ivukit {

CrewPalette CrewPalette::of(CrewBoardHost host) {
    using qevkit::IvuColor;
    using qevkit::VantorColor;
    switch (host) {
        case CrewBoardHost::qevPipeline:
            return {IvuColor::card,   IvuColor::cardRaised, IvuColor::line,
                    VantorColor::ink, VantorColor::muted,   qevkit::VantorAccent::qevPipeline};
        // vantorel leaves the switch and uses the default palette below, as does any value outside
        // the enum.
        case CrewBoardHost::vantorel: break;
    }
    return {VantorColor::panelElevated, VantorColor::panel, VantorColor::border,
            VantorColor::ink,           VantorColor::muted, qevkit::VantorAccent::vantorel};
}

qevkit::IconHue CrewDepartmentHue::hue(qevkit::crew::CrewDepartment department) {
    using D = qevkit::crew::CrewDepartment;
    using H = qevkit::IconHue;
    switch (department) {
        case D::engineering: return H::indigo;
        case D::product: return H::sky;
        case D::security: return H::orchid;
        case D::finance: return H::magenta;
        case D::marketing: return H::cyan;
        case D::design: return H::violet;
        case D::support: return H::sky;
        case D::legal: return H::orchid;
        case D::operations: return H::indigo;
        case D::sales: return H::magenta;
    }
    // Reached only for values outside the enum.
    return H::indigo;
}

CrewStateTone CrewStateTone::of(qevkit::HonestState::Kind kind) {
    using K = qevkit::HonestState::Kind;
    using qevkit::StateColor;
    switch (kind) {
        // A never-opened state is tinted more faintly (0.10) than the others (0.14).
        case K::neverOpened: return {"circle.dashed", StateColor::unverified, 0.10};
        case K::partiallyReviewed: return {"circle.lefthalf.filled", StateColor::stale, 0.14};
        case K::completeClean: return {"checkmark.seal.fill", StateColor::observed, 0.14};
        case K::completeWithFindings: return {"exclamationmark.triangle.fill", StateColor::attention, 0.14};
    }
    return {"circle.dashed", StateColor::unverified, 0.10};
}

}  // namespace ivukit
