#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/team/board/team_pane.h"

namespace vantorel {

// One tab of the lens row: its lens, title (also what is read out), the
// symbol it shows in its hue, and its identifier "team-lens-" and the
// lens's raw value.
struct TeamLensFace {
    qevkit::TeamPane pane;
    std::string title;
    std::string symbol;
    qevkit::IconHue hue;
    std::string objectName;
    bool operator==(const TeamLensFace&) const = default;
};

// The five lenses in their fixed order, whatever the enrolment.
std::vector<TeamLensFace> teamLensFaces();
TeamLensFace teamLensFace(qevkit::TeamPane pane);
// What assistive tools read for a lens: its title.
std::string spokenTeamLens(qevkit::TeamPane pane);

}  // namespace vantorel
