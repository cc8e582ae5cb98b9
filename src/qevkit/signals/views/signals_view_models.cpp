/*
 * Turns a switch model snapshot into the texts and flags of the banner, the onboarding line, the
 * privacy section and the batch viewer, each text looked up in the shared localization table.
 */
#include "qevkit/signals/views/signals_view_models.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

std::string signalsText(const char* key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

}  // namespace

SignalsBannerModel SignalsBannerModel::make(const SignalsSwitchModel::Snapshot& s, SignalsBannerMode mode,
                                            const std::string& appName) {
    // Consent mode asks with accept and decline and a body without the app name; notice mode names
    // the app and offers ok and turn off.
    const bool consent = mode == SignalsBannerMode::consent;
    SignalsBannerModel m;
    m.visible = s.bannerOwed;
    m.title = signalsText("qev.signals.banner.title", {{"app", appName}});
    m.body = consent ? signalsText("qev.signals.banner.consent")
                     : signalsText("qev.signals.banner.notice", {{"app", appName}});
    m.yesTitle = signalsText(consent ? "qev.signals.banner.accept" : "qev.signals.banner.ok");
    m.noTitle = signalsText(consent ? "qev.signals.banner.decline" : "qev.signals.banner.turnOff");
    m.seeTitle = signalsText("qev.signals.see");
    return m;
}

SignalsOnboardingLineModel SignalsOnboardingLineModel::make(const SignalsSwitchModel::Snapshot& s) {
    return {signalsText("qev.signals.onboarding"), s.isOn.value_or(false), s.isOn.has_value()};
}

SignalsPrivacyModel SignalsPrivacyModel::make(const SignalsSwitchModel::Snapshot& s, SignalsBannerMode mode,
                                              SignalsReach reach) {
    SignalsPrivacyModel m;
    m.overline = signalsText("qev.signals.overline");
    m.toggleTitle = signalsText("qev.signals.toggle");
    m.help = signalsText(reach == SignalsReach::service ? "qev.signals.help" : "qev.signals.help.noService");
    m.seeTitle = signalsText("qev.signals.see");
    m.rotateTitle = signalsText("qev.signals.rotate");
    m.toggleOn = s.isOn.value_or(false);
    m.toggleEnabled = s.isOn.has_value();
    if (mode == SignalsBannerMode::consent) m.regionNote = signalsText("qev.signals.consentRegion");
    // Only the first 8 characters are shown, e.g. "12345678" from "12345678-9abc-..."; a shorter
    // id is shown whole.
    if (s.installId) m.installIdLine = signalsText("qev.signals.installId", {{"id", s.installId->substr(0, 8)}});
    return m;
}

SignalsViewerModel SignalsViewerModel::make(const SignalsSwitchModel::Snapshot& s) {
    SignalsViewerModel m;
    m.title = signalsText("qev.signals.viewer.title");
    m.closeTitle = signalsText("qev.signals.viewer.close");
    // Order matters: an ellipsis shows until a preview is read, a known off comes next, and an
    // unknown isOn falls through to the preview.
    if (!s.previewRead) {
        m.shownText = "\u2026";
    } else if (s.isOn == false) {
        m.shownText = signalsText("qev.signals.viewer.off");
    } else {
        // No preview bytes while on means there is no batch or it is empty.
        m.shownText = s.preview ? *s.preview : signalsText("qev.signals.viewer.empty");
    }
    return m;
}

}  // namespace qevkit
