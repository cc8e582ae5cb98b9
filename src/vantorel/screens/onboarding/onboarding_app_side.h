#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "vantorel/screens/onboarding/onboarding_overlay.h"

namespace vantorel {

class AppState;
class IvuConsole;

// The application's side of the first-run flow: the one flow model of the
// process over this application's stores (progress, company profile and
// crew in the support folder, the shared language and settings), the
// engine choice, the projects the projects scene offers (the overview's
// discovery on the worker pool, worded as the overview's rows), and the
// overlay over the main window. While the assistant's console runs, the
// flow reaches it through the assistant's port and the orbs show its fleet.
class OnboardingAppSide : public QObject {
public:
    struct Hooks {
        // The running console; none while it is not running.
        std::function<IvuConsole*()> console;
        // The folders chosen to add as projects; none: the folder dialog.
        std::function<QStringList(QWidget* parent, const QString& start)> pickFolders;
    };

    OnboardingAppSide(AppState& state, QWidget* window, OnboardingOverlay::Options options, Hooks hooks = {},
                      QObject* parent = nullptr);
    ~OnboardingAppSide() override;

    qevkit::onboarding::OnboardingFlowModel& model() { return *model_; }
    OnboardingOverlay& overlay() { return *overlay_; }
    // At start-up: opens the flow when the progress record says so.
    void presentAtLaunch();
    // The menu entry: the flow again at its first scene, whatever the record says.
    void reopenFromMenu();

private:
    // Hands the flow the assistant's port once the console runs; the flow
    // reads it each time it opens.
    void reachAssistant();
    IvuConsole* console() const;
    QWidget* voicePicker(const std::string& personaId);
    void addFolders();
    void readProjects();
    void publishProjects();

    AppState& state_;
    Hooks hooks_;
    QPointer<QWidget> window_;
    std::optional<std::vector<qevkit::onboarding::OnboardingProject>> rows_;
    bool reading_ = false;
    std::shared_ptr<qevkit::onboarding::OnboardingEngineStore> engine_;
    std::unique_ptr<qevkit::onboarding::OnboardingFlowModel> model_;
    // Owned by the window; gone before the model when this goes first.
    QPointer<OnboardingOverlay> overlay_;
};

}  // namespace vantorel
