#pragma once
#include <functional>
#include <string>

#include "qevkit/review/seats/honest_state.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace qevkit::onboarding {
class OnboardingFlowModel;
}

namespace qevkitui {
class KitText;
}

namespace vantorel {

class OnboardingSceneView;
class OnboardingStepDots;

// The first-run flow over the whole main window: a child widget laid over
// everything, taking every click while it shows, with the chrome (step
// dots, counter, skip) above the current scene, or the finish screen. It
// follows the flow model's phase and is hidden while the flow is.
class OnboardingOverlay : public QWidget {
public:
    struct Options {
        // The usage-signals line of the reviews scene; none: no line.
        std::function<QWidget*()> makeSignalsLine;
        // After the overlay closed the flow (skip, or the finish screen).
        std::function<void()> onClosed;
        // The fleet's honest state the orbs show, read as each scene is
        // made; none: never opened.
        std::function<qevkit::HonestState::Kind()> fleetKind;
        // The assistant's picker of one persona's voices; none: no picker.
        std::function<QWidget*(const std::string& personaId)> makeVoicePicker;
        // Shown as "~" in the projects' paths.
        std::string home;
    };

    OnboardingOverlay(qevkit::onboarding::OnboardingFlowModel& model, QWidget* window, Options options);
    ~OnboardingOverlay() override;
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void close();
    void showFinish();

    qevkit::onboarding::OnboardingFlowModel& model_;
    Options options_;
    QStackedLayout* pages_;
    QWidget* scenePage_;
    QWidget* finishPage_;
    QVBoxLayout* finishColumn_;
    QScrollArea* scroll_;
    OnboardingStepDots* dots_;
    qevkitui::KitText* counter_;
    QPointer<OnboardingSceneView> sceneView_;
};

}  // namespace vantorel
