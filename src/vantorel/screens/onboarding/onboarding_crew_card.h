#pragma once
#include <QWidget>

class QVBoxLayout;

namespace qevkit::onboarding {
class OnboardingFlowModel;
}

namespace vantorel {

// The crew draft card of the crew scene: the crew Dovava drafted (or the one
// on disk) for the chosen size with a redraw of the names, a request for the
// company first, or an unreadable file with its confirmed set-aside.
// Object names start with "crew-draft-".
class OnboardingCrewCard : public QWidget {
public:
    explicit OnboardingCrewCard(qevkit::onboarding::OnboardingFlowModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    qevkit::onboarding::OnboardingFlowModel& model_;
    QVBoxLayout* column_;
};

}  // namespace vantorel
