#pragma once
#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"

namespace qevkit::onboarding {
class OnboardingFlowModel;
}

namespace vantorel {

// Shown instead of a draft when the crew file exists and cannot be read:
// what that means, and a way to set the file aside once the user confirms
// in a box below; a refused set-aside is worded under the button.
// Named "crew-draft-unreadable"; its parts "crew-draft-set-aside…".
class OracleCrewUnreadableCard : public ivukitui::CrewPlate {
    Q_OBJECT
public:
    OracleCrewUnreadableCard(qevkit::onboarding::OnboardingFlowModel& model,
                             const onboardingparts::OnboardingStyle& style, QWidget* parent = nullptr);
};

}  // namespace vantorel
