/*
 * Setters of the console's view state. Each stores through one helper and emits its signal only on
 * a real change, so repeated writes of the same value cost the views nothing.
 */
#include "vantorel/services/assistant/ivu_console_state.h"

#include <utility>

namespace vantorel {

namespace {

// Stores `value` and tells whether it was a change.
template <class T>
bool consoleStateChanged(T& field, T value) {
    // Values are compared with ==, so an optional going from none to none, or a repeated enum
    // value, emits no signal.
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

void IvuConsoleState::setHosting(bool value) {
    if (consoleStateChanged(hosting_, value)) emit hostingChanged(value);
}

void IvuConsoleState::setHostElsewhere(std::optional<std::string> value) {
    // The optional is moved in only when it differs. The signal carries no value, so views read
    // hostElsewhere().
    if (consoleStateChanged(hostElsewhere_, std::move(value))) emit hostElsewhereChanged();
}

void IvuConsoleState::setFleetKind(HonestKind value) {
    if (consoleStateChanged(fleetKind_, value)) emit fleetKindChanged();
}

void IvuConsoleState::setMicReadiness(ivukit::IvuMicReadiness value) {
    if (consoleStateChanged(micReadiness_, value)) emit micReadinessChanged();
}

void IvuConsoleState::setMicError(std::optional<std::string> value) {
    if (consoleStateChanged(micError_, std::move(value))) emit micErrorChanged();
}

void IvuConsoleState::setMicConsented(bool value) {
    if (consoleStateChanged(micConsented_, value)) emit micConsentedChanged(value);
}

void IvuConsoleState::setShowingMicConsent(bool value) {
    if (consoleStateChanged(showingMicConsent_, value)) emit showingMicConsentChanged(value);
}

void IvuConsoleState::setComparingVoices(bool value) {
    if (consoleStateChanged(comparingVoices_, value)) emit comparingVoicesChanged(value);
}

}  // namespace vantorel
