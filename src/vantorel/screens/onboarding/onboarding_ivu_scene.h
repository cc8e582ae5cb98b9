#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace qevkit::onboarding {
class OnboardingFlowModel;
class OnboardingIvuPort;
}  // namespace qevkit::onboarding

namespace vantorel {

// The assistant scene's body: the persona chips, the chosen persona's
// greeting and voice picker, and the speech and microphone choices, each
// written into the flow's answers. Without the assistant's port (or its
// values) only the line that it has not started. Leaving the screen stops a
// sample that is playing. Object names start with "onboarding-ivu-",
// "onboarding-persona-", "onboarding-speak-" and "onboarding-mic-".
class OnboardingIvuScene : public QWidget {
public:
    // The assistant's picker of one persona's voices; none: no picker.
    using MakeVoicePicker = std::function<QWidget*(const std::string& personaId)>;

    OnboardingIvuScene(qevkit::onboarding::OnboardingFlowModel& model, MakeVoicePicker makeVoicePicker,
                       QWidget* parent = nullptr);
    ~OnboardingIvuScene() override;
    void refresh();
    // The persona whose chip shows selected, if the port offers it.
    std::optional<std::string> chosenPersonaId() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void choosePersona(const std::string& id);
    QWidget* personaChips();
    QWidget* greeting(const std::string& personaId);
    QWidget* optIns();
    void stopHearing();

    qevkit::onboarding::OnboardingFlowModel& model_;
    std::shared_ptr<qevkit::onboarding::OnboardingIvuPort> port_;
    MakeVoicePicker makeVoicePicker_;
    QVBoxLayout* column_;
    // Kept while its persona stays chosen; another persona gets a new one.
    QPointer<QWidget> picker_;
    std::string pickerPersona_;
};

}  // namespace vantorel
