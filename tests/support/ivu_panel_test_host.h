/*
 * Gives panel view tests a host whose state they set through public fields and whose actions they
 * count, over a real microphone posture on a manual clock. Changing a field notifies nothing. The
 * test calls publish to emit changed, while setShowingMicConsent and consentAndStart emit it
 * themselves.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/ivu_test_posture.h"
#include "support/test_clock.h"

namespace testsupport {

// A panel host whose every value the test sets, over a real microphone
// posture (the hot keys at the desktop's edge, on a manual clock); it counts
// the actions the views take and tells `changed` when told to.
class IvuPanelTestHost final : public ivukitui::IvuPanelHosting {
public:
    // The posture's listener accepts every start without error and ignores stops. `settings`,
    // `clock` and `scheduler` are all constructed before this body runs, so the posture can use
    // them.
    IvuPanelTestHost() {
        ivukit::IvuMicPosture::Listener listener;
        listener.start = [](ivukit::IvuMicMode) -> std::optional<ivukit::IvuUnavailable> { return std::nullopt; };
        listener.stop = [] {};
        posture_ = ivuTestPosture(settings, std::move(listener), scheduler, *clock);
    }

    bool hosting() const override { return hostingHere; }
    std::optional<std::string> hostElsewhere() const override { return elsewhere; }
    ivukit::IvuMicReadiness micReadiness() const override { return readiness; }
    std::optional<std::string> micError() const override { return error; }
    bool showingMicConsent() const override { return asking; }
    void setShowingMicConsent(bool showing) override {
        asking = showing;
        emit changed();
    }
    std::optional<std::string> setupScript() const override { return script; }
    ivukit::IvuMicPosture& posture() const override { return *posture_; }
    // Only counted; the readiness and error fields stay as the test set them.
    void toggleMic() override { ++toggles; }
    void micOff() override { ++micOffs; }
    // Records consent, closes the prompt and notifies, without starting the microphone.
    void consentAndStart() override {
        ++consents;
        asking = false;
        emit changed();
    }
    void publish() { emit changed(); }

    bool hostingHere = true;
    std::optional<std::string> elsewhere;
    ivukit::IvuMicReadiness readiness = ivukit::IvuMicReadiness::ready;
    std::optional<std::string> error;
    std::optional<std::string> script;
    bool asking = false;
    int toggles = 0, micOffs = 0, consents = 0;
    ivukit::IvuSettings settings;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(kNow);
    // Built from `clock`, which is declared just above and so is constructed first.
    qevkit::ManualScheduler scheduler{clock};

private:
    // Reads and writes `settings` through a reference captured in ivuTestPosture, so it must not
    // outlive this host.
    std::unique_ptr<ivukit::IvuMicPosture> posture_;
};

}  // namespace testsupport
