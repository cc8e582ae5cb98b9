#pragma once
#include <functional>

#include <QWidget>

#include "qevkit/onboarding/script/onboarding_script.h"
#include "vantorel/screens/onboarding/onboarding_overlay.h"

class QVBoxLayout;
class QLineEdit;

namespace qevkit::onboarding {
class OnboardingFlowModel;
}

namespace qevkitui {
class VantorButton;
}

namespace vantorel {

class OnboardingIvuScene;
class VeruruRizuVizedCard;

// The frame of one scene: the hero row, title and lede, the scene's body,
// the flow's notices and the action bar. Made anew when the scene changes;
// `refresh` updates what the model's other changes touch, so a text field
// keeps its focus while the user types. Object names start with
// "onboarding-".
class OnboardingSceneView : public QWidget {
public:
    OnboardingSceneView(qevkit::onboarding::OnboardingFlowModel& model, qevkit::onboarding::OnboardingScene scene,
                        const OnboardingOverlay::Options& options, QWidget* parent = nullptr);
    ~OnboardingSceneView() override;
    qevkit::onboarding::OnboardingScene scene() const { return scene_; }
    void refresh();

private:
    void buildBody(QVBoxLayout* column, const OnboardingOverlay::Options& options);
    QWidget* projectRow(const qevkit::onboarding::OnboardingProject& project);
    void refreshChoices();

    qevkit::onboarding::OnboardingFlowModel& model_;
    qevkit::onboarding::OnboardingScene scene_;
    QVBoxLayout* choices_ = nullptr;  // the body's parts that follow the answers
    QVBoxLayout* notes_ = nullptr;
    VeruruRizuVizedCard* crewCard_ = nullptr;
    OnboardingIvuScene* ivuScene_ = nullptr;
    std::string home_;
    qevkitui::VantorButton* continue_ = nullptr;
};

}  // namespace vantorel
