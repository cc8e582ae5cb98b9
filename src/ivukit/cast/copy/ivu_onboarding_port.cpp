#include "ivukit/cast/copy/ivu_onboarding_port.h"

#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/personas/cast/ivu_voice_catalogue.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"

namespace ivukit {

namespace {

namespace Onboarding = qevkit::onboarding;

Onboarding::OnboardingSpeak onboardingSpeakOf(IvuSettings::Speak speak) {
    switch (speak) {
        case IvuSettings::Speak::silent: return Onboarding::OnboardingSpeak::silent;
        case IvuSettings::Speak::headlineOnly: return Onboarding::OnboardingSpeak::headlineOnly;
        case IvuSettings::Speak::fullFinding: return Onboarding::OnboardingSpeak::fullFinding;
    }
    return Onboarding::OnboardingSpeak::silent;
}

IvuSettings::Speak settingsSpeakOf(Onboarding::OnboardingSpeak speak) {
    switch (speak) {
        case Onboarding::OnboardingSpeak::silent: return IvuSettings::Speak::silent;
        case Onboarding::OnboardingSpeak::headlineOnly: return IvuSettings::Speak::headlineOnly;
        case Onboarding::OnboardingSpeak::fullFinding: return IvuSettings::Speak::fullFinding;
    }
    return IvuSettings::Speak::silent;
}

Onboarding::OnboardingMic onboardingMicOf(IvuMicMode mode) {
    switch (mode) {
        case IvuMicMode::off: return Onboarding::OnboardingMic::off;
        case IvuMicMode::pushToTalk: return Onboarding::OnboardingMic::pushToTalk;
        case IvuMicMode::liveSession: return Onboarding::OnboardingMic::liveSession;
    }
    return Onboarding::OnboardingMic::off;
}

IvuMicMode settingsMicOf(Onboarding::OnboardingMic mic) {
    switch (mic) {
        case Onboarding::OnboardingMic::off: return IvuMicMode::off;
        case Onboarding::OnboardingMic::pushToTalk: return IvuMicMode::pushToTalk;
        case Onboarding::OnboardingMic::liveSession: return IvuMicMode::liveSession;
    }
    return IvuMicMode::off;
}

}  // namespace

IvuOnboardingPort::IvuOnboardingPort(RuntimeProvider runtime, std::shared_ptr<IvuCasting> casting,
                                     std::string hostDefaultId)
    : runtime_(std::move(runtime)), casting_(std::move(casting)), hostDefaultId_(std::move(hostDefaultId)) {}

std::vector<OnboardingPersona> IvuOnboardingPort::personas(const qevkit::L10n& l10n) const {
    std::vector<OnboardingPersona> out;
    const auto table = IvuPersonaDefaults::load(IvuPersonaDefaults::json());
    if (!table) return out;
    for (const IvuPersona& persona : *table) {
        OnboardingPersona row{persona.id, IvuPanelCopy::name(persona, l10n),
                              VoiceCopy::text("qev.voice.persona." + persona.id + ".sample", l10n), std::nullopt};
        if (casting_)
            if (const auto cast = casting_->cast(persona.id, "en")) row.voice = line(cast->voice, l10n);
        out.push_back(std::move(row));
    }
    return out;
}

Onboarding::OnboardingIvuValues IvuOnboardingPort::values() const {
    IvuVoiceRuntime* runtime = runtime_ ? runtime_() : nullptr;
    if (!runtime) return {};
    const IvuSettings& s = runtime->settings();
    return {s.personaId, onboardingSpeakOf(s.speak), s.quietHoursEnabled, s.callAwareness, onboardingMicOf(s.micMode)};
}

bool IvuOnboardingPort::readable() const {
    IvuVoiceRuntime* runtime = runtime_ ? runtime_() : nullptr;
    return runtime && runtime->settingsOutcome() != IvuSettingsStore::Outcome::unreadable;
}

void IvuOnboardingPort::apply(const Onboarding::OnboardingIvuValues& wanted) {
    IvuVoiceRuntime* runtime = runtime_ ? runtime_() : nullptr;
    if (!runtime || !readable()) return;
    const Onboarding::OnboardingIvuValues now = values();
    if (wanted == now) return;
    if (wanted.personaId && wanted.personaId != now.personaId) runtime->setPersona(*wanted.personaId);
    const bool others = wanted.speak != now.speak || wanted.quietHours != now.quietHours ||
                        wanted.callAwareness != now.callAwareness || wanted.mic != now.mic;
    if (!others) return;
    runtime->update([&](IvuSettings& s) {
        if (wanted.speak != now.speak) s.speak = settingsSpeakOf(wanted.speak);
        if (wanted.quietHours != now.quietHours) s.quietHoursEnabled = wanted.quietHours;
        if (wanted.callAwareness != now.callAwareness) s.callAwareness = wanted.callAwareness;
        if (wanted.mic != now.mic) s.micMode = settingsMicOf(wanted.mic);
    });
}

void IvuOnboardingPort::stopHearing() {
    // A new audition generation, then silence: what the picker started stops.
    if (IvuVoiceRuntime* runtime = runtime_ ? runtime_() : nullptr) runtime->stopAudition();
}

std::optional<OnboardingVoiceLine> IvuOnboardingPort::line(std::string_view voiceId, const qevkit::L10n& l10n) {
    const auto voice = IvuVoiceCatalogue::voice(voiceId);
    if (!voice) return std::nullopt;
    const std::string genderWord = l10n.t(
        voice->gender == IvuVoiceCatalogue::Gender::female ? "qev.onboard.voice.female" : "qev.onboard.voice.male");
    const std::string language =
        VoiceCopy::text("qev.voice.voice.language." + voice->language, l10n).value_or(voice->language);
    return OnboardingVoiceLine{
        genderWord,
        l10n.t("qev.onboard.voice.label", {{"language", language}, {"ordinal", std::to_string(voice->ordinal)}})};
}

}  // namespace ivukit
