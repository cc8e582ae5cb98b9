/*
 * Exercises IvuOnboardingPort, which reads the Ivu runtime's settings as onboarding values and
 * writes changed ones back, along with its persona list, stopHearing and the onboarding state chip
 * face. PortRig gives the port a runtime fixture, live casting from the support folder and the
 * host default persona id. The other ports get a runtime getter that returns null and no casting.
 * A write happens only when the settings are readable and a value differs, and a missing persona
 * leaves the stored one in place.
 */
#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/cast/copy/ivu_onboarding_state_chip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "support/ivu_orb_runtime.h"

namespace {

namespace Onboarding = qevkit::onboarding;
using ivukit::IvuOnboardingPort;
using ivukit::IvuSettings;

struct PortRig {
    testsupport::IvuOrbRuntimeFixture fixture;
    // The port reaches the runtime through this getter, so a getter returning null means there is
    // no runtime.
    IvuOnboardingPort port{[this] { return fixture.runtime.get(); },
                           ivukit::IvuCasting::live(testsupport::TestEnv::current().root + "/support"),
                           std::string(ivukit::IvuPersonaDefaults::hostDefaultId)};
    // The file where the fixture's runtime keeps its settings; the tests check whether it was
    // written and what it holds.
    std::string settingsFile() const { return fixture.folder + "/settings.json"; }
};

}  // namespace

TEST(IvuOnboardingPortTest, WithoutARuntimeTheValuesAreTheDefaultsAndNothingIsWritten) {
    IvuOnboardingPort port([] { return nullptr; }, nullptr, "ivu");
    EXPECT_EQ(port.values(), Onboarding::OnboardingIvuValues{});
    EXPECT_FALSE(port.readable());
    // apply and stopHearing are called with no runtime behind the port, and the default persona id
    // still comes back as given.
    port.apply({"sentinel", Onboarding::OnboardingSpeak::fullFinding, true, true, Onboarding::OnboardingMic::off});
    port.stopHearing();
    EXPECT_EQ(port.defaultPersonaId(), "ivu");
}

TEST(IvuOnboardingPortTest, EqualValuesWriteNothingAndAPersonaAloneIsSetAlone) {
    PortRig rig;
    ASSERT_TRUE(rig.port.readable());
    const auto start = rig.port.values();
    // Applying the values just read writes no file, and a reset personaId also counts as no
    // change.
    rig.port.apply(start);
    EXPECT_FALSE(std::filesystem::exists(rig.settingsFile()));
    auto noPersona = start;
    noPersona.personaId.reset();
    rig.port.apply(noPersona);
    EXPECT_FALSE(std::filesystem::exists(rig.settingsFile()));

    const IvuSettings before = rig.fixture.runtime->settings();
    auto persona = start;
    persona.personaId = "sentinel";
    rig.port.apply(persona);
    // Only personaId differs; every other setting keeps its earlier value.
    IvuSettings expected = before;
    expected.personaId = "sentinel";
    EXPECT_EQ(rig.fixture.runtime->settings(), expected);
    EXPECT_EQ(rig.port.values().personaId, "sentinel");

    // None never clears a stored persona.
    auto louder = rig.port.values();
    louder.personaId.reset();
    // The onboarding speak and mic values map to the runtime's Speak and micMode. This change is
    // the first one to create the settings file.
    louder.speak = Onboarding::OnboardingSpeak::fullFinding;
    louder.mic = Onboarding::OnboardingMic::pushToTalk;
    rig.port.apply(louder);
    EXPECT_EQ(rig.fixture.runtime->settings().personaId, "sentinel");
    EXPECT_EQ(rig.fixture.runtime->settings().speak, IvuSettings::Speak::fullFinding);
    EXPECT_EQ(rig.fixture.runtime->settings().micMode, ivukit::IvuMicMode::pushToTalk);
    EXPECT_TRUE(std::filesystem::exists(rig.settingsFile()));
}

TEST(IvuOnboardingPortTest, ASilentResultSilencesTheRuntime) {
    PortRig rig;
    ASSERT_EQ(rig.fixture.runtime->settings().speak, IvuSettings::Speak::silent);
    // Speak starts silent, so applying a quiet-hours change leaves a silent result, which shows as
    // a higher audition generation.
    const auto generation = rig.fixture.runtime->auditionGeneration();
    auto quiet = rig.port.values();
    quiet.quietHours = !quiet.quietHours;
    rig.port.apply(quiet);
    EXPECT_EQ(rig.fixture.runtime->settings().quietHoursEnabled, quiet.quietHours);
    EXPECT_GT(rig.fixture.runtime->auditionGeneration(), generation);

    const auto before = rig.fixture.runtime->auditionGeneration();
    // stopHearing moves the generation by exactly one.
    rig.port.stopHearing();
    EXPECT_EQ(rig.fixture.runtime->auditionGeneration(), before + 1);
}

TEST(IvuOnboardingPortTest, AnUnreadableSettingsFileIsNeverWrittenFromOnboarding) {
    const std::string folder = testsupport::TestEnv::current().root + "/ivu";
    // The broken file is written before the rig is built. The last check expects to read it back,
    // byte for byte, through the fixture's settings path.
    testsupport::writeFile(folder + "/settings.json", "{ not json");
    PortRig rig;
    EXPECT_FALSE(rig.port.readable());
    rig.port.apply({"sentinel", Onboarding::OnboardingSpeak::fullFinding, true, true, Onboarding::OnboardingMic::off});
    EXPECT_EQ(rig.fixture.runtime->settings().personaId, std::nullopt);
    EXPECT_EQ(testsupport::readFile(rig.settingsFile()), "{ not json");
}

TEST(IvuOnboardingPortTest, PersonasComeInTableOrderWithTheirSamplesAndVoices) {
    PortRig rig;
    const auto personas = rig.port.personas();
    const auto table = ivukit::IvuPersonaDefaults::load(ivukit::IvuPersonaDefaults::json());
    ASSERT_TRUE(table);
    ASSERT_EQ(personas.size(), table->size());
    // The personas follow the defaults table entry by entry.
    for (std::size_t i = 0; i < personas.size(); ++i) EXPECT_EQ(personas[i].id, (*table)[i].id);
    const auto ivu = std::ranges::find(personas, std::string("ivu"), &ivukit::OnboardingPersona::id);
    ASSERT_NE(ivu, personas.end());
    EXPECT_EQ(ivu->name, "Chief of Staff");
    ASSERT_TRUE(ivu->sample);
    EXPECT_TRUE(ivu->sample->starts_with("I'm Ivu, your chief of staff."));
    EXPECT_TRUE(ivu->voice);
    // Without casting the list is still filled, but its persona has no voice.
    IvuOnboardingPort uncast([] { return nullptr; }, nullptr, "ivu");
    EXPECT_FALSE(uncast.personas().front().voice);
}

TEST(IvuOnboardingPortTest, TheStateChipSaysNotMeasuredWithoutAState) {
    using HK = qevkit::HonestState::Kind;
    // With no state, the chip uses the never-opened kind with its own text. Each real kind shows
    // that kind's word.
    EXPECT_EQ(ivukit::OnboardingStateChipFace::of(std::nullopt),
              (ivukit::OnboardingStateChipFace{HK::neverOpened, "Not measured here"}));
    for (const HK kind : {HK::neverOpened, HK::partiallyReviewed, HK::completeClean, HK::completeWithFindings})
        EXPECT_EQ(ivukit::OnboardingStateChipFace::of(kind),
                  (ivukit::OnboardingStateChipFace{kind, qevkit::word(kind)}));
}
