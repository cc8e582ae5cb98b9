/*
 * Drives the panels' microphone button. press either closes a live microphone or, when readiness
 * is ready and a speech input exists, asks for consent or listens. agree records consent for the
 * run and opens the microphone.
 */
#include "ivukit/voice/readiness/ivu_mic_consent.h"

namespace ivukit {

bool IvuMicConsent::setReadiness(IvuMicReadiness readiness) {
    if (readiness == readiness_) return false;
    readiness_ = readiness;
    return true;
}

void IvuMicConsent::press() {
    // Closing is checked before readiness, so a live microphone closes whatever the readiness is.
    if (ears_.live && ears_.live()) {
        off();
        return;
    }
    if (readiness_ != IvuMicReadiness::ready) return;
    if (!ears_.hasInput || !ears_.hasInput()) return;
    if (consented_)
        on();
    else
        askingConsent_ = true;
}

void IvuMicConsent::agree() {
    consented_ = true;
    askingConsent_ = false;
    on();
}

void IvuMicConsent::on() {
    if (!ears_.hasInput || !ears_.hasInput()) return;
    error_.reset();
    if (ears_.startListening) ears_.startListening();
}

void IvuMicConsent::off() {
    if (ears_.stopListening) ears_.stopListening();
}

}  // namespace ivukit
