#pragma once
#include <optional>
#include <string>

#include <QObject>

#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"

namespace ivukit {
// The microphone posture the host owns; the views read its end reason and
// chord state and never make one.
class IvuMicPosture;
}  // namespace ivukit

namespace ivukitui {

// What the assistant's panel views ask of the application that hosts them:
// whether this instance owns the assistant's voice and microphone, the
// microphone's last failure and consent question, the voice's setup script,
// and the three microphone operations. Views hold the host without owning
// it and redraw on `changed`. Used on the GUI thread only.
class IvuPanelHosting : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IvuPanelHosting() override;

    // This instance hosts the assistant's voice and microphone.
    virtual bool hosting() const = 0;
    // The display name of the other application that hosts them, when known.
    virtual std::optional<std::string> hostElsewhere() const = 0;
    // Whether the microphone can be used at all in this build and language.
    virtual ivukit::IvuMicReadiness micReadiness() const = 0;
    // The text of the last microphone failure.
    virtual std::optional<std::string> micError() const = 0;
    // True while the microphone consent question is open; the only member
    // the views write.
    virtual bool showingMicConsent() const = 0;
    virtual void setShowingMicConsent(bool showing) = 0;
    // The local voice's setup script; none when the build lacks it.
    virtual std::optional<std::string> setupScript() const = 0;
    virtual ivukit::IvuMicPosture& posture() const = 0;

    // Stops listening when the microphone is live; otherwise, with a ready
    // microphone and a listener, starts a conversation when the user has
    // consented before, else opens the consent question.
    virtual void toggleMic() = 0;
    // Ends any listening now.
    virtual void micOff() = 0;
    // Records the consent, closes the question and starts listening.
    virtual void consentAndStart() = 0;

signals:
    void changed();
};

}  // namespace ivukitui
