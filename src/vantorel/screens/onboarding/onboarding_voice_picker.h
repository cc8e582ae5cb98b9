#pragma once
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace ivukit {
class IvuOnboardingPort;
class IvuVoiceRuntime;
}  // namespace ivukit

namespace vantorel {

// The assistant's cast picker on its voice screen for one persona, in the
// flow's colours: the persona's voices to hear one at a time and pick. The
// persona itself is chosen by the scene's chips. Without the casting: none.
// `voice` plays the samples and installs the local voice; none: nothing plays.
QWidget* makeOnboardingVoicePicker(const ivukit::IvuOnboardingPort& port,
                                   std::shared_ptr<ivukit::IvuVoiceRuntime> voice,
                                   std::optional<std::string> setupScript, const std::string& personaId);

}  // namespace vantorel
