#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>

#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "vantorel/screens/onboarding/onboarding_overlay.h"

namespace vantorel {

class AppState;

// The application's side of the first-run flow: the one flow model of the
// process over this application's stores (progress, company profile and
// crew in the support folder, the shared language and settings), the
// engine choice, the projects the projects scene offers (the overview's
// discovery on the worker pool, worded as the overview's rows), and the
// overlay over the main window. The assistant is not reachable from this
// build, so the flow runs without its port.
class OnboardingAppSide : public QObject {
public:
    OnboardingAppSide(AppState& state, QWidget* window, OnboardingOverlay::Options options, QObject* parent = nullptr);
    ~OnboardingAppSide() override;

    qevkit::onboarding::OnboardingFlowModel& model() { return *model_; }
    OnboardingOverlay& overlay() { return *overlay_; }
    // At start-up: opens the flow when the progress record says so.
    void presentAtLaunch();
    // The menu entry: the flow again at its first scene, whatever the record says.
    void reopenFromMenu();

private:
    void readProjects();
    void publishProjects();

    AppState& state_;
    std::optional<std::vector<qevkit::onboarding::OnboardingProject>> rows_;
    bool reading_ = false;
    std::shared_ptr<qevkit::onboarding::OnboardingEngineStore> engine_;
    std::unique_ptr<qevkit::onboarding::OnboardingFlowModel> model_;
    // Owned by the window; gone before the model when this goes first.
    QPointer<OnboardingOverlay> overlay_;
};

}  // namespace vantorel
