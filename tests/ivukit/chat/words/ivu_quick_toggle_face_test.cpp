/*
 * Checks IvuQuickToggleFace. make builds the mic and speak icons from live state, readiness,
 * hosting and speech flags. toggleSpeak cycles the speak setting through an IvuLiveSettings and
 * calls a stop callback when speech goes silent. The class below keeps settings in memory so that
 * the toggle's write can be read back.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/words/ivu_quick_toggle_face.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

std::string quickText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return qevkit::L10n::shared().t(key, args);
}

// Settings held in memory: what a toggle reads and changes.
class QuickSettingsStandIn final : public IvuLiveSettings {
public:
    IvuSettings value;
    const IvuSettings& settings() const override { return value; }
    // Change subscriptions return id 0 and never call back; update applies the change straight to
    // value.
    std::uint64_t settingsChanges(std::function<void(const IvuSettings&)>) override { return 0; }
    void stopSettingsChanges(std::uint64_t) override {}
    IvuSettingsStore::Outcome settingsOutcome() const override { return IvuSettingsStore::Outcome::fresh; }
    const std::optional<std::string>& settingsSaveFailure() const override { return none; }
    IvuMicReadiness micReadiness() const override { return IvuMicReadiness::ready; }
    bool chordTaken() const override { return false; }
    void update(const std::function<void(IvuSettings&)>& change) override { change(value); }
    // Kept as a member so that settingsSaveFailure returns a reference that outlives the call; it
    // stays empty.
    std::optional<std::string> none;
};

TEST(IvuQuickToggleFaceTest, MicAndSpeechRules) {
    using Icon = IvuQuickToggleFace::Icon;
    const auto unsupported = *IvuMicWords::readinessLine(IvuMicReadiness::unsupportedLanguage);
    struct Case {
        const char* name;
        IvuQuickToggleFace face;
        Icon mic;
    };
    // make's arguments here are mic live, readiness, hosting, host name, speak on and speech
    // supported; an Icon is on, enabled and help. Live wins over readiness. Not ready disables the
    // mic with the readiness line, and a host elsewhere disables it with the not-measured host.
    const std::vector<Case> cases = {
        {"live wins",
         IvuQuickToggleFace::make(true, IvuMicReadiness::unsupportedLanguage, false, {}, true, true),
         {true, true, quickText("qev.ivu.quick.micOnHelp")}},
        {"not ready",
         IvuQuickToggleFace::make(false, IvuMicReadiness::unsupportedLanguage, true, {}, true, true),
         {false, false, unsupported}},
        {"hosting",
         IvuQuickToggleFace::make(false, IvuMicReadiness::ready, true, {}, true, true),
         {false, true, quickText("qev.ivu.quick.micOffHelp")}},
        {"elsewhere unnamed",
         IvuQuickToggleFace::make(false, IvuMicReadiness::ready, false, {}, true, true),
         {false, false, quickText("qev.ivu.micMode.notThisApp", {{"host", "not measured"}})}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.face.mic, c.mic) << c.name;

    // Speak follows its flag while enabled; without speech support it is off, disabled and
    // explained by the English-only line.
    EXPECT_EQ(IvuQuickToggleFace::make(false, IvuMicReadiness::ready, true, {}, true, true).speak,
              (Icon{true, true, quickText("qev.ivu.quick.speakOnHelp")}));
    EXPECT_EQ(IvuQuickToggleFace::make(false, IvuMicReadiness::ready, true, {}, false, true).speak,
              (Icon{false, true, quickText("qev.ivu.quick.speakOffHelp")}));
    EXPECT_EQ(IvuQuickToggleFace::make(false, IvuMicReadiness::ready, true, {}, true, false).speak,
              (Icon{false, false, quickText("qev.voice.englishOnlyVoice")}));
}

TEST(IvuQuickToggleFaceTest, ToggleSpeakCyclesAndSilences) {
    QuickSettingsStandIn settings;
    settings.value.speak = IvuSettings::Speak::fullFinding;
    int stops = 0;
    const auto stop = [&stops] { ++stops; };
    // From fullFinding the toggle goes silent and calls stop once; from silent it moves to
    // headlineOnly without calling stop.
    IvuQuickToggleFace::toggleSpeak(settings, stop);
    EXPECT_EQ(settings.value.speak, IvuSettings::Speak::silent);
    EXPECT_EQ(stops, 1);
    IvuQuickToggleFace::toggleSpeak(settings, stop);
    EXPECT_EQ(settings.value.speak, IvuSettings::Speak::headlineOnly);
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace ivukit
