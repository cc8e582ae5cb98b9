#pragma once
#include <optional>
#include <string>

#include <QPointer>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"

namespace vantorel {

class IvuConsole;

// The console as the panel views' host: the host role, the microphone's
// readiness, failure and consent come from the console's state, the
// microphone operations go to its posture. Once the console is gone it reads
// as not hosting and its operations do nothing. GUI thread.
class IvuConsoleHosting final : public ivukitui::IvuPanelHosting {
    Q_OBJECT
public:
    // `setupScript`: the local voice's setup script, when the install has it.
    explicit IvuConsoleHosting(IvuConsole& console, std::optional<std::string> setupScript = std::nullopt,
                               QObject* parent = nullptr);

    bool hosting() const override;
    std::optional<std::string> hostElsewhere() const override;
    ivukit::IvuMicReadiness micReadiness() const override;
    std::optional<std::string> micError() const override;
    bool showingMicConsent() const override;
    void setShowingMicConsent(bool showing) override;
    std::optional<std::string> setupScript() const override { return setupScript_; }
    // The console's posture; only asked of a console that has a voice.
    ivukit::IvuMicPosture& posture() const override;

    void toggleMic() override;
    void micOff() override;
    void consentAndStart() override;

    // Whether the microphone is open now.
    bool micOpen() const;

private:
    QPointer<IvuConsole> console_;
    std::optional<std::string> setupScript_;
};

}  // namespace vantorel
