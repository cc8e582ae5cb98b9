/*
 * Builds the assistant's voice cast picker for the onboarding flow, or returns null when the port
 * reports no casting. The picker's inputs come from the port and the persona, and its colours from
 * the flow style. When a voice runtime is given, the picker can play samples through it and
 * install a chosen voice script.
 */
#include "vantorel/screens/onboarding/onboarding_voice_picker.h"

#include "ivukit-ui/cast/picker/ivu_cast_picker.h"
#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"

namespace vantorel {

QWidget* makeOnboardingVoicePicker(const ivukit::IvuOnboardingPort& port,
                                   std::shared_ptr<ivukit::IvuVoiceRuntime> voice,
                                   std::optional<std::string> setupScript, const std::string& personaId) {
    // Null tells the caller there is no picker to show.
    if (!port.casting()) return nullptr;
    const auto style = onboardingparts::OnboardingStyle::flow();
    const auto palette = ivukit::IvuFormPalette::make(qevkit::VantorColor::ink, style.muted, style.card, style.line,
                                                      qevkit::color(qevkit::IconHue::violet),
                                                      qevkit::StateColor::blocked, style.raised);
    ivukit::IvuCastPickerModel::Inputs inputs;
    inputs.personaId = personaId;
    inputs.settingsReadable = port.readable();
    inputs.casting = port.casting();
    inputs.placement = ivukit::IvuCastPlacement::onboardingVoice;
    // Without a runtime, neither the auditioner nor the install callback is set.
    if (voice) {
        inputs.auditioner = voice;
        // The install callback holds only a weak reference, so it does not keep the runtime alive.
        // Once the runtime is gone, installing does nothing.
        std::weak_ptr<ivukit::IvuVoiceRuntime> weak = voice;
        inputs.install = [weak](const std::string& script) {
            if (auto runtime = weak.lock()) runtime->installVoice(script, std::nullopt);
        };
    }
    inputs.setupScript = std::move(setupScript);
    auto* picker = new ivukitui::IvuCastPicker(palette, std::move(inputs));
    picker->setObjectName("onboarding-ivu-cast-picker");
    return picker;
}

}  // namespace vantorel
