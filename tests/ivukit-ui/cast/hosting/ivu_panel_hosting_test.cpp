// A host the panel views could hold: the interface builds, announces its
// changes and keeps the one member the views write.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"

namespace {

// Answers every query with a fixed value except the consent flag, so what the test sees is the
// flag and the changed signals that setShowingMicConsent emits.
class HostingStandIn final : public ivukitui::IvuPanelHosting {
public:
    bool hosting() const override { return true; }
    std::optional<std::string> hostElsewhere() const override { return std::nullopt; }
    ivukit::IvuMicReadiness micReadiness() const override { return ivukit::IvuMicReadiness::ready; }
    std::optional<std::string> micError() const override { return std::nullopt; }
    bool showingMicConsent() const override { return consent_; }
    // Emits changed on every call, even when the value does not change, so toggleMic and
    // consentAndStart each add exactly one emission.
    void setShowingMicConsent(bool showing) override {
        consent_ = showing;
        emit changed();
    }
    std::optional<std::string> setupScript() const override { return std::nullopt; }
    // Aborts instead of returning, since there is no posture to hand back; no test here calls it.
    ivukit::IvuMicPosture& posture() const override { std::abort(); }
    void toggleMic() override { setShowingMicConsent(true); }
    void micOff() override {}
    void consentAndStart() override { setShowingMicConsent(false); }

private:
    bool consent_ = false;
};

TEST(IvuPanelHostingTest, ChangesAreAnnounced) {
    HostingStandIn host;
    QSignalSpy spy(&host, &ivukitui::IvuPanelHosting::changed);
    host.toggleMic();
    EXPECT_TRUE(host.showingMicConsent());
    host.consentAndStart();
    EXPECT_FALSE(host.showingMicConsent());
    // Two emissions: toggleMic sets the flag true, then consentAndStart sets it false.
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace
