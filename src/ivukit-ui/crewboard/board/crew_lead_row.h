#pragma once
#include <functional>

#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace ivukitui {

// A card with an icon, an emphasised title and a wrapping line.
class CrewLeadCard : public CrewPlate {
    Q_OBJECT
public:
    CrewLeadCard(qevkit::VantorIcon icon, qevkit::IconHue hue, const std::string& title, const std::string& line,
                 const ivukit::CrewPalette& palette, QWidget* parent = nullptr);
};

// The independent review panel: its four seats report to the user.
class CrewReviewPanelCard : public CrewPlate {
    Q_OBJECT
public:
    explicit CrewReviewPanelCard(const ivukit::CrewPalette& palette, QWidget* parent = nullptr);
};

// Who leads the crew: the assistant on its own night colours, Dovava, and
// the review panel beside them; the assistant shows as its orb, in the
// fleet's review state.
class CrewLeadRow : public QWidget {
    Q_OBJECT
public:
    CrewLeadRow(const ivukit::CrewLeadFace& lead, const ivukit::CrewPalette& palette,
                qevkit::HonestState::Kind fleetState, QWidget* parent = nullptr);
    qevkit::HonestState::Kind fleetState() const { return fleetState_; }

private:
    qevkit::HonestState::Kind fleetState_;
};

// The meet screen while no crew is drafted: the crew, Dovava, the trust
// note, "Meet Dovava", then the kept-file row when there is one and the
// no-crew row.
class CrewMeetHero : public QWidget {
    Q_OBJECT
public:
    CrewMeetHero(const ivukit::CrewMeetFace& meet, const ivukit::CrewPalette& palette, std::function<void()> meetOracle,
                 QWidget* parent = nullptr);
};

}  // namespace ivukitui
