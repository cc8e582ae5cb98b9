/*
 * Adapts the console's state and posture to the panel-hosting interface. The constructor relays
 * each relevant state signal as one changed signal. Readers fall back to not hosting, no error and
 * needsSignedBuild when the console is gone. The microphone operations route through consent:
 * opening requires ready readiness and stored consent, or else shows the consent prompt.
 */
#include "vantorel/services/assistant/ivu_console_hosting.h"

#include <cstdlib>

#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace vantorel {

IvuConsoleHosting::IvuConsoleHosting(IvuConsole& console, std::optional<std::string> setupScript, QObject* parent)
    : IvuPanelHosting(parent), console_(&console), setupScript_(std::move(setupScript)) {
    auto& state = console.state();
    // Every watched signal collapses into one changed, so views re-read all values instead of
    // tracking which one moved.
    const auto relay = [this] { emit changed(); };
    connect(&state, &IvuConsoleState::hostingChanged, this, relay);
    connect(&state, &IvuConsoleState::hostElsewhereChanged, this, relay);
    connect(&state, &IvuConsoleState::micReadinessChanged, this, relay);
    connect(&state, &IvuConsoleState::micErrorChanged, this, relay);
    connect(&state, &IvuConsoleState::micConsentedChanged, this, relay);
    connect(&state, &IvuConsoleState::showingMicConsentChanged, this, relay);
}

bool IvuConsoleHosting::hosting() const { return console_ && console_->state().hosting(); }

std::optional<std::string> IvuConsoleHosting::hostElsewhere() const {
    return console_ ? console_->state().hostElsewhere() : std::nullopt;
}

ivukit::IvuMicReadiness IvuConsoleHosting::micReadiness() const {
    // With no console, the microphone reads as not ready, so views offer no start.
    return console_ ? console_->state().micReadiness() : ivukit::IvuMicReadiness::needsSignedBuild;
}

std::optional<std::string> IvuConsoleHosting::micError() const {
    return console_ ? console_->state().micError() : std::nullopt;
}

bool IvuConsoleHosting::showingMicConsent() const { return console_ && console_->state().showingMicConsent(); }

void IvuConsoleHosting::setShowingMicConsent(bool showing) {
    if (console_) console_->state().setShowingMicConsent(showing);
}

ivukit::IvuMicPosture& IvuConsoleHosting::posture() const {
    // The views ask for the posture only of a host with a voice.
    if (!console_ || !console_->parts().posture) std::abort();
    return *console_->parts().posture;
}

bool IvuConsoleHosting::micOpen() const {
    // The microphone counts as open while the posture has an owner.
    return console_ && console_->parts().posture && console_->parts().posture->owner().has_value();
}

void IvuConsoleHosting::toggleMic() {
    if (!console_) return;
    if (micOpen()) {
        micOff();
        return;
    }
    auto& state = console_->state();
    // Starting needs the posture and ready readiness; otherwise the toggle is silently ignored.
    if (state.micReadiness() != ivukit::IvuMicReadiness::ready || !console_->parts().posture) return;
    // Without stored consent the prompt is shown instead, and consentAndStart finishes the start.
    if (state.micConsented())
        console_->parts().posture->startConversation();
    else
        state.setShowingMicConsent(true);
}

void IvuConsoleHosting::micOff() {
    if (console_ && console_->parts().posture) console_->parts().posture->stop();
}

void IvuConsoleHosting::consentAndStart() {
    if (!console_) return;
    auto& state = console_->state();
    // Consent is stored and the prompt hidden before starting, so a not-ready microphone still
    // keeps the consent for a later toggle.
    state.setMicConsented(true);
    state.setShowingMicConsent(false);
    if (state.micReadiness() == ivukit::IvuMicReadiness::ready && console_->parts().posture)
        console_->parts().posture->startConversation();
}

}  // namespace vantorel
