/*
 * Turns the assistant's voice state into a localized one- or two-word label. The second overload
 * asks the motion budget whether an idle orb still animates at the given size, and only then uses
 * the drifting word instead of deferring to the first overload.
 */
#include "ivukit/chat/words/ivu_panel_state_word.h"

#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::IvuPanelCopy {

std::string stateWord(const IvuVoiceState& state) {
    // Because the idle key is also set before the switch, a kind outside the listed cases still
    // yields the idle word.
    const char* key = "qev.ivu.panel.state.idle";
    switch (state.kind) {
        case IvuVoiceState::Kind::listening: key = "qev.ivu.panel.state.listening"; break;
        case IvuVoiceState::Kind::speaking: key = "qev.ivu.panel.state.speaking"; break;
        case IvuVoiceState::Kind::unavailable: key = "qev.ivu.panel.state.unavailable"; break;
        case IvuVoiceState::Kind::idle: key = "qev.ivu.panel.state.idle"; break;
        case IvuVoiceState::Kind::thinking: key = "qev.ivu.panel.state.thinking"; break;
        case IvuVoiceState::Kind::muted: key = "qev.ivu.panel.state.muted"; break;
    }
    return qevkit::L10n::shared().t(key);
}

std::string stateWord(const IvuVoiceState& state, bool reduceMotion, double size) {
    // Only an idle state is checked, and runsFrames() on the idle nebula budget decides whether
    // the orb is said to be drifting.
    if (state.kind == IvuVoiceState::Kind::idle &&
        IvuMotionBudget::nebula(IvuVoiceState::of(IvuVoiceState::Kind::idle), reduceMotion, size).runsFrames())
        return qevkit::L10n::shared().t("qev.ivu.panel.state.idleDrifting");
    return stateWord(state);
}

}  // namespace ivukit::IvuPanelCopy
