#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"

namespace ivukit {

// The microphone button of the assistant's panels and the consent it asks
// for: once a run, before the first listening; agreeing starts listening, a
// dismissed question is asked again at the next press. Consent is never
// stored. Plain: the host hands in what it listens with. GUI thread.
class IvuMicConsent {
public:
    struct Ears {
        std::function<bool()> live;            // the microphone is open now
        std::function<bool()> hasInput;        // the speech input has been made
        std::function<void()> startListening;  // opens the microphone for a conversation
        std::function<void()> stopListening;   // ends any listening and silences speech
    };

    explicit IvuMicConsent(Ears ears) : ears_(std::move(ears)) {}

    IvuMicReadiness readiness() const { return readiness_; }
    bool consented() const { return consented_; }
    bool askingConsent() const { return askingConsent_; }
    const std::optional<std::string>& error() const { return error_; }

    // True when the value changed.
    bool setReadiness(IvuMicReadiness readiness);
    // Why listening stopped, in the user's words.
    void setError(std::string line) { error_ = std::move(line); }

    // The panels' button: closes a live microphone; otherwise, when ready
    // and with a speech input, asks for consent or, once given, listens.
    void press();
    // The question's agree action.
    void agree();
    // The question went away without an answer.
    void dismiss() { askingConsent_ = false; }
    void on();
    void off();

private:
    Ears ears_;
    IvuMicReadiness readiness_ = IvuMicReadiness::needsSignedBuild;
    bool consented_ = false;
    bool askingConsent_ = false;
    std::optional<std::string> error_;
};

}  // namespace ivukit
