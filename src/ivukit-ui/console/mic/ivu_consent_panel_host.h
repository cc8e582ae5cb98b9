#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit/voice/readiness/ivu_mic_consent.h"

namespace ivukitui {

// The console's panel host: its microphone actions go through the consent
// (the first press asks, agreeing starts, a dismissed question is asked
// again), and the rest is read from the console through `Facts`. Tells
// `changed` after every action; the console calls `publish` when a fact
// changes. GUI thread.
class IvuConsentPanelHost final : public IvuPanelHosting {
    Q_OBJECT
public:
    struct Facts {
        std::function<bool()> hosting = [] { return true; };
        std::function<std::optional<std::string>()> hostElsewhere = [] { return std::nullopt; };
        std::function<std::optional<std::string>()> setupScript = [] { return std::nullopt; };
        std::function<ivukit::IvuMicPosture&()> posture;
    };

    IvuConsentPanelHost(ivukit::IvuMicConsent& consent, Facts facts, QObject* parent = nullptr);

    bool hosting() const override { return facts_.hosting(); }
    std::optional<std::string> hostElsewhere() const override { return facts_.hostElsewhere(); }
    ivukit::IvuMicReadiness micReadiness() const override { return consent_.readiness(); }
    std::optional<std::string> micError() const override { return consent_.error(); }
    bool showingMicConsent() const override { return consent_.askingConsent(); }
    // Only closing is honoured: the question opens through `toggleMic`.
    void setShowingMicConsent(bool showing) override;
    std::optional<std::string> setupScript() const override { return facts_.setupScript(); }
    ivukit::IvuMicPosture& posture() const override { return facts_.posture(); }

    void toggleMic() override;
    void micOff() override;
    void consentAndStart() override;

    // A fact the views read changed.
    void publish() { emit changed(); }

private:
    ivukit::IvuMicConsent& consent_;
    Facts facts_;
};

}  // namespace ivukitui
