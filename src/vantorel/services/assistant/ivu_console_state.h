#pragma once
#include <QObject>
#include <optional>
#include <string>

#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"
#include "qevkit/review/seats/honest_state.h"

namespace vantorel {

// What the assistant's console shows the views, on the GUI thread. Each
// setter publishes its signal only when the value changes.
class IvuConsoleState final : public QObject {
    Q_OBJECT
public:
    using HonestKind = qevkit::HonestState::Kind;

    explicit IvuConsoleState(QObject* parent = nullptr) : QObject(parent) {}

    // This process speaks for the assistant.
    bool hosting() const { return hosting_; }
    // The other speaker's name while this process does not speak.
    const std::optional<std::string>& hostElsewhere() const { return hostElsewhere_; }
    // The fleet's honest review state.
    HonestKind fleetKind() const { return fleetKind_; }
    // Whether the microphone can be offered; nothing is ready before the first check.
    ivukit::IvuMicReadiness micReadiness() const { return micReadiness_; }
    // Why listening stopped.
    const std::optional<std::string>& micError() const { return micError_; }
    // The user agreed to the microphone during this run.
    bool micConsented() const { return micConsented_; }
    // The microphone-consent sheet is up.
    bool showingMicConsent() const { return showingMicConsent_; }
    // The compare-voices sheet is up.
    bool comparingVoices() const { return comparingVoices_; }

    void setHosting(bool value);
    void setHostElsewhere(std::optional<std::string> value);
    void setFleetKind(HonestKind value);
    void setMicReadiness(ivukit::IvuMicReadiness value);
    void setMicError(std::optional<std::string> value);
    void setMicConsented(bool value);
    void setShowingMicConsent(bool value);
    void setComparingVoices(bool value);

signals:
    void hostingChanged(bool hosting);
    void hostElsewhereChanged();
    void fleetKindChanged();
    void micReadinessChanged();
    void micErrorChanged();
    void micConsentedChanged(bool consented);
    void showingMicConsentChanged(bool showing);
    void comparingVoicesChanged(bool comparing);

private:
    bool hosting_ = false;
    std::optional<std::string> hostElsewhere_;
    HonestKind fleetKind_ = HonestKind::neverOpened;
    ivukit::IvuMicReadiness micReadiness_ = ivukit::IvuMicReadiness::needsSignedBuild;
    std::optional<std::string> micError_;
    bool micConsented_ = false;
    bool showingMicConsent_ = false;
    bool comparingVoices_ = false;
};

}  // namespace vantorel
