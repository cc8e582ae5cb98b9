#pragma once
#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "qevkit/crew/model/crew_seat.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"

namespace vantorel {

// One seat of the drafted crew: its monogram, always cyan, then its name
// over its title, each on one line. Assistive tools read it as one element.
// Named "crew-draft-seat-" and the seat's id.
class OracleSeatTile : public ivukitui::CrewPlate {
    Q_OBJECT
public:
    OracleSeatTile(const qevkit::crew::CrewSeat& seat, const onboardingparts::OnboardingStyle& style,
                   QWidget* parent = nullptr);
};

}  // namespace vantorel
