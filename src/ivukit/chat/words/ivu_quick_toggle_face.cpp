/*
 * Chooses the on, enabled and help text of the quick microphone and speech icons from a handful of
 * flags, and flips the speech setting between silent and headline-only. For each icon, the first
 * rule that matches in a fixed order decides its fields.
 */
#include "ivukit/chat/words/ivu_quick_toggle_face.h"

#include "ivukit/chat/words/ivu_mic_words.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

IvuQuickToggleFace IvuQuickToggleFace::make(bool micLive, IvuMicReadiness readiness, bool hosting,
                                            const std::optional<std::string>& hostElsewhere, bool readAloud,
                                            bool speaksLanguage) {
    const auto& l10n = qevkit::L10n::shared();
    IvuQuickToggleFace face;
    // The order matters: a live microphone wins even when readiness reports a problem. Next, any
    // readiness line disables the icon, and hosting leaves it enabled but off. Otherwise another
    // instance hosts, and it is named by hostElsewhere or, without one, by the not-measured word.
    if (micLive) {
        face.mic = {true, true, l10n.t("qev.ivu.quick.micOnHelp")};
    } else if (auto line = IvuMicWords::readinessLine(readiness)) {
        face.mic = {false, false, std::move(*line)};
    } else if (hosting) {
        face.mic = {false, true, l10n.t("qev.ivu.quick.micOffHelp")};
    } else {
        face.mic = {false, false,
                    l10n.t("qev.ivu.micMode.notThisApp",
                           {{"host", hostElsewhere ? *hostElsewhere : l10n.t("qev.honest.notMeasured")}})};
    }
    // A voice that does not speak the language disables the speech icon whatever readAloud says.
    if (!speaksLanguage)
        face.speak = {false, false, l10n.t("qev.voice.englishOnlyVoice")};
    else if (readAloud)
        face.speak = {true, true, l10n.t("qev.ivu.quick.speakOnHelp")};
    else
        face.speak = {false, true, l10n.t("qev.ivu.quick.speakOffHelp")};
    return face;
}

void IvuQuickToggleFace::toggleSpeak(IvuLiveSettings& settings, const std::function<void()>& stopSpeaking) {
    // Any mode other than silent counts as on, so every such mode goes to silent, and silent
    // always goes to headlineOnly.
    const bool wasOn = settings.settings().speak != IvuSettings::Speak::silent;
    settings.update(
        [wasOn](IvuSettings& s) { s.speak = wasOn ? IvuSettings::Speak::silent : IvuSettings::Speak::headlineOnly; });
    // The speech is stopped only after the setting has changed and only when turning off. An empty
    // function is skipped.
    if (wasOn && stopSpeaking) stopSpeaking();
}

void IvuQuickToggleFace::toggleSpeak(IvuVoiceRuntime& voice) {
    toggleSpeak(voice, [&voice] { voice.stopSpeaking(); });
}

}  // namespace ivukit
