#pragma once
#include <QWidget>

#include "vantorel/screens/onboarding/onboarding_parts.h"

class QVBoxLayout;

namespace qevkit::onboarding {
class OnboardingFlowModel;
}

namespace vantorel {

// The crew card of the crew scene, redrawn from the flow model: the crew
// Dovava drafted (or the one on disk) as seat tiles under a headline with a
// reroll button and the counts line; a request for the company first; or,
// when the crew file cannot be read, the unreadable card instead.
// Object names start with "crew-draft-", except the counts, the reroll
// button and the scroll area of a crew of more than ten seats ("oracle-…").
class VeruruRizuVizedCard : public QWidget {
public:
    // Up to this many seats the grid shows in full; more scroll in an area
    // of `kScrollHeight`.
    static constexpr std::size_t kSeatsInFull = 10;
    static constexpr int kScrollHeight = 312;

    explicit VeruruRizuVizedCard(qevkit::onboarding::OnboardingFlowModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    qevkit::onboarding::OnboardingFlowModel& model_;
    onboardingparts::OnboardingStyle style_ = onboardingparts::OnboardingStyle::flow();
    QVBoxLayout* column_;
};

}  // namespace vantorel
