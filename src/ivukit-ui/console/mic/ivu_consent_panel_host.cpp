/*
 * Forwards the panel's microphone actions to the consent object and emits `changed` after each one
 * so that views read the state again.
 */
#include "ivukit-ui/console/mic/ivu_consent_panel_host.h"

namespace ivukitui {

IvuConsentPanelHost::IvuConsentPanelHost(ivukit::IvuMicConsent& consent, Facts facts, QObject* parent)
    : IvuPanelHosting(parent), consent_(consent), facts_(std::move(facts)) {}

void IvuConsentPanelHost::setShowingMicConsent(bool showing) {
    // Opening is ignored, and closing only dismisses while a question is actually being asked, so
    // nothing is signalled otherwise.
    if (showing || !consent_.askingConsent()) return;
    consent_.dismiss();
    emit changed();
}

void IvuConsentPanelHost::toggleMic() {
    consent_.press();
    emit changed();
}

void IvuConsentPanelHost::micOff() {
    consent_.off();
    emit changed();
}

void IvuConsentPanelHost::consentAndStart() {
    consent_.agree();
    emit changed();
}

}  // namespace ivukitui
