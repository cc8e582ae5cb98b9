/*
 * Builds the first-run flow's line for one catalogue voice: a gender word and a label that carries
 * the voice's language name and ordinal.
 */
#include "ivukit/cast/copy/ivu_onboarding_port.h"

#include "ivukit/personas/cast/ivu_voice_catalogue.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"

namespace ivukit {

std::optional<OnboardingVoiceLine> IvuOnboardingPort::line(std::string_view voiceId, const qevkit::L10n& l10n) {
    const auto voice = IvuVoiceCatalogue::voice(voiceId);
    if (!voice) return std::nullopt;
    const std::string genderWord = l10n.t(
        voice->gender == IvuVoiceCatalogue::Gender::female ? "qev.onboard.voice.female" : "qev.onboard.voice.male");
    // A language code with no entry in the voice words is shown as the code itself.
    const std::string language =
        VoiceCopy::text("qev.voice.voice.language." + voice->language, l10n).value_or(voice->language);
    return OnboardingVoiceLine{
        genderWord,
        l10n.t("qev.onboard.voice.label", {{"language", language}, {"ordinal", std::to_string(voice->ordinal)}})};
}

}  // namespace ivukit
