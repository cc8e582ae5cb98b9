#pragma once
#include <string>

#include "ivukit/crewboard/kit/crew_board_host.h"
#include "qevkit/crew/model/crew_roles.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// The board's colours for one host. Text colours are the same for both;
// the surfaces and the accent follow the host.
struct CrewPalette {
    qevkit::ColorToken card;
    qevkit::ColorToken raised;
    qevkit::ColorToken line;
    qevkit::ColorToken ink;
    qevkit::ColorToken muted;
    qevkit::VantorAccent accent = qevkit::VantorAccent::vantorel;
    bool operator==(const CrewPalette&) const = default;

    static CrewPalette of(CrewBoardHost host);

    // The same for every host: the assistant's night surface and its texts,
    // and the colour of a selected seat.
    static constexpr qevkit::ColorToken onNight = qevkit::IvuColor::onNight;
    static constexpr qevkit::ColorToken onNightMuted = qevkit::IvuColor::onNightMuted;
    static constexpr qevkit::ColorToken night = qevkit::IvuColor::night;
    static qevkit::ColorToken selected() { return qevkit::color(qevkit::IconHue::cyan); }
};

// The icon hue of each department; six hues for ten departments, so a hue
// alone does not name a department.
namespace CrewDepartmentHue {
qevkit::IconHue hue(qevkit::crew::CrewDepartment department);
}

// How an honest review state is drawn on the board: its symbol, its colour
// and how strongly that colour fills a chip.
struct CrewStateTone {
    std::string symbol;
    qevkit::ColorToken ink;
    double tint = 0.14;
    bool operator==(const CrewStateTone&) const = default;

    static CrewStateTone of(qevkit::HonestState::Kind kind);
};

}  // namespace ivukit
