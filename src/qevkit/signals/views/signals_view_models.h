#pragma once
#include <optional>
#include <string>

#include "qevkit/signals/consent/signals_consent.h"
#include "qevkit/signals/pipeline/signals_switch.h"

namespace qevkit {

// What the consent banner shows: a card only while an answer is owed.
struct SignalsBannerModel {
    bool visible = false;
    std::string title, body, yesTitle, noTitle, seeTitle;
    static SignalsBannerModel make(const SignalsSwitchModel::Snapshot& s, SignalsBannerMode mode,
                                   const std::string& appName);
};

// The onboarding flow's one switch: off and disabled until the first load.
struct SignalsOnboardingLineModel {
    std::string label;
    bool on = false;
    bool enabled = false;
    static SignalsOnboardingLineModel make(const SignalsSwitchModel::Snapshot& s);
};

// Whether this build has a service to send batches to; without one the
// privacy section says that nothing leaves the computer.
enum class SignalsReach { service, nowhere };

// The settings' privacy section.
struct SignalsPrivacyModel {
    std::string overline, toggleTitle, help, seeTitle, rotateTitle;
    bool toggleOn = false;
    bool toggleEnabled = false;
    std::optional<std::string> regionNote;
    std::optional<std::string> installIdLine;  // the id's first 8 characters only
    static SignalsPrivacyModel make(const SignalsSwitchModel::Snapshot& s, SignalsBannerMode mode,
                                    SignalsReach reach);
};

// The batch viewer: the next batch's bytes unchanged, or why there is none.
struct SignalsViewerModel {
    std::string title, shownText, closeTitle;
    static SignalsViewerModel make(const SignalsSwitchModel::Snapshot& s);
};

}  // namespace qevkit
