// The picker's state and screens over a real casting file in the test's
// home and a recording speaker.
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/cast/picker/ivu_cast_picker_model.h"
#include "support/ivu_recording_auditioner.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuCast;
using ivukit::IvuCasting;
using ivukit::IvuCastPickerModel;
using ivukit::IvuCastPlacement;
using ivukit::IvuHearOutcome;
using Screen = IvuCastPickerModel::Screen;

using PickerRecordingSpeaker = testsupport::IvuRecordingAuditioner;

// The casting store in the fixture is opened on the same support folder, so this is the file that
// use and reset write to. The tests read it back to see what was saved.
std::string pickerCastingFile() { return testsupport::TestEnv::current().paths.supportFolder + "/ivu/casting.json"; }

// Records what the model hands to the host. `used` gets every persona id passed to usePersona,
// `installed` gets every script passed to install, and the shared speaker counts the samples it
// spoke and the stops it received.
struct PickerFixture {
    std::shared_ptr<PickerRecordingSpeaker> speaker = std::make_shared<PickerRecordingSpeaker>();
    std::vector<std::string> used;
    std::vector<std::string> installed;

    // By default the "ivu" persona is in use and the picker sits in settings. Both callbacks
    // capture `this`, so the fixture must outlive any model built from these inputs.
    IvuCastPickerModel::Inputs inputs(IvuCastPlacement placement = IvuCastPlacement::settings) {
        IvuCastPickerModel::Inputs in;
        in.personaId = "ivu";
        in.usePersona = [this](const std::string& id) { used.push_back(id); };
        in.casting = IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder);
        in.auditioner = speaker;
        in.setupScript = "/opt/vantorel/setup-voice.sh";
        in.install = [this](const std::string& script) { installed.push_back(script); };
        in.placement = placement;
        return in;
    }
};

// The placement alone chooses the first screen: settings opens on the personality screen, while
// onboarding voice goes straight to the voice screen.
TEST(IvuCastPickerModelTest, EachPlacementOpensOnItsScreen) {
    PickerFixture f;
    EXPECT_EQ(IvuCastPickerModel(f.inputs()).screen(), Screen::personality);
    EXPECT_EQ(IvuCastPickerModel(f.inputs(IvuCastPlacement::onboardingVoice)).screen(), Screen::voice);
}

// The stage starts on the persona in use, with no badge and Use disabled. Tapping another card
// stages it, and tapping the same card again keeps it picked rather than undoing the pick.
// usePicked passes the id to the host once and clears the pick. Tapping the persona already in use
// also clears the pick.
TEST(IvuCastPickerModelTest, PickingStagesAPersonaAndUseHandsItToTheHost) {
    PickerFixture f;
    IvuCastPickerModel model(f.inputs());
    auto stage = model.stage();
    EXPECT_EQ(stage.id, "ivu");
    EXPECT_EQ(stage.pickedBadge, std::nullopt);
    EXPECT_FALSE(stage.useEnabled);
    model.tapCard("noir");
    stage = model.stage();
    EXPECT_EQ(stage.id, "noir");
    EXPECT_EQ(stage.pickedBadge, "Picked, not saved yet");
    EXPECT_TRUE(stage.useEnabled);
    const auto cards = model.cards();
    EXPECT_EQ(std::ranges::find(cards, "noir", &ivukit::IvuCastRows::PersonaCard::id)->badge, "Picked");
    model.tapCard("noir");
    EXPECT_EQ(model.picked(), "noir");
    model.usePicked();
    EXPECT_EQ(f.used, std::vector<std::string>{"noir"});
    EXPECT_EQ(model.picked(), std::nullopt);
    model.tapCard("verse");
    model.tapCard("ivu");  // the persona in use clears the pick
    EXPECT_EQ(model.picked(), std::nullopt);
}

// When settings cannot be read, the unknown id "zed" falls back to the default "ivu". Picking
// still moves the stage, but Use stays disabled, and usePicked never reaches the host, so `used`
// stays empty.
TEST(IvuCastPickerModelTest, UnreadableSettingsNeverUseAndAnUnknownIdIsTheDefault) {
    PickerFixture f;
    auto in = f.inputs();
    in.settingsReadable = false;
    in.personaId = "zed";
    IvuCastPickerModel model(in);
    EXPECT_EQ(model.inUse().id, "ivu");
    EXPECT_EQ(model.cards().front().badge, "Default · in use");
    model.tapCard("noir");
    EXPECT_FALSE(model.stage().useEnabled);
    model.usePicked();
    EXPECT_TRUE(f.used.empty());
}

// The stage and the first card show the same "ivu" persona, yet only the stage turns to Stop. This
// is because the stage's hear key differs from the card's persona key.
TEST(IvuCastPickerModelTest, StageAndCardsKeepTheirOwnKeys) {
    PickerFixture f;
    IvuCastPickerModel model(f.inputs());
    const auto stage = model.stage();
    model.hear(stage.hearKey, stage.hearText, stage.cast);
    EXPECT_EQ(model.stage().hear.text, "Stop");
    EXPECT_EQ(model.cards().front().hear.text, "Hear");
    model.openVoiceScreen();  // stops the sample first
    EXPECT_EQ(model.audition().playing(), std::nullopt);
    // Exactly one stop reached the speaker, so opening the voice screen stopped the stage sample
    // once, and back() did not stop anything again.
    EXPECT_EQ(f.speaker->stops, 1);
    EXPECT_EQ(model.screen(), Screen::voice);
    model.back();
    EXPECT_EQ(model.screen(), Screen::personality);
}

// Passing a voice id as the fourth argument to hear also selects that voice. Starting a second row
// stops the first (one stop), and after the speaker's end() the model still reports liam as
// playing, with two samples spoken in all.
TEST(IvuCastPickerModelTest, OneSampleAtATimeAcrossRows) {
    PickerFixture f;
    IvuCastPickerModel model(f.inputs());
    model.openVoiceScreen();
    const auto face = model.voiceScreen();
    const auto& jessica = face.pinned->rows[0];
    const auto& liam = face.pinned->rows[1];
    model.hear(jessica.id, face.sampleText, IvuCast{jessica.voiceId, 1.0}, jessica.voiceId);
    EXPECT_EQ(model.selectedVoice(), "af_jessica");
    EXPECT_EQ(model.audition().playing(), "pinned:af_jessica");
    model.hear(liam.id, face.sampleText, IvuCast{liam.voiceId, 1.0}, liam.voiceId);
    EXPECT_EQ(f.speaker->stops, 1);
    f.speaker->end();
    EXPECT_EQ(model.audition().playing(), "pinned:am_liam");
    EXPECT_EQ(f.speaker->spoken.size(), 2U);
    model.hear(liam.id, face.sampleText, IvuCast{liam.voiceId, 1.0}, liam.voiceId);  // again: stops
    EXPECT_EQ(model.audition().playing(), std::nullopt);
    // Stopping a sample by hearing it again leaves the selection where it was.
    EXPECT_EQ(model.selectedVoice(), "am_liam");
    model.hear("x", std::nullopt, IvuCast{"af_heart", 1.0});  // no sample sentence: nothing
    EXPECT_EQ(f.speaker->spoken.size(), 2U);
}

// At first there is no override, so neither Use nor Reset is offered. Selecting the voice already
// in force keeps Use off. Using bf_emma clears the selection, bumps the revision to 1, writes the
// quoted id to the file, and turns the read state to read. The reset label names the persona's
// shown name, so "ivu" reads as Chief of Staff. Reset then removes the entry without leaving a
// note.
TEST(IvuCastPickerModelTest, UseAndResetWriteTheCastingFile) {
    PickerFixture f;
    IvuCastPickerModel model(f.inputs());
    model.appeared();
    model.openVoiceScreen();
    EXPECT_EQ(model.castingRead(), IvuCasting::OverrideRead::Kind::absent);
    auto face = model.voiceScreen();
    EXPECT_FALSE(face.footer.canUse);
    EXPECT_FALSE(face.footer.canReset);
    EXPECT_TRUE(face.footer.usePrimary);
    model.selectVoice(face.current->voice);
    EXPECT_FALSE(model.voiceScreen().footer.canUse);  // the voice it has already
    model.selectVoice("bf_emma");
    EXPECT_TRUE(model.voiceScreen().footer.canUse);
    model.useVoice();
    EXPECT_EQ(model.selectedVoice(), std::nullopt);
    EXPECT_EQ(model.revision(), 1);
    EXPECT_EQ(model.castingRead(), IvuCasting::OverrideRead::Kind::read);
    EXPECT_NE(testsupport::readFile(pickerCastingFile()).find("\"bf_emma\""), std::string::npos);
    face = model.voiceScreen();
    EXPECT_EQ(face.current->voice, "bf_emma");
    EXPECT_TRUE(face.footer.canReset);
    EXPECT_EQ(face.footer.resetLabel, "Reset to Chief of Staff's voice");
    model.resetVoice();
    EXPECT_EQ(testsupport::readFile(pickerCastingFile()).find("bf_emma"), std::string::npos);
    EXPECT_FALSE(model.voiceScreen().footer.canReset);
    EXPECT_EQ(model.note(), std::nullopt);
}

// ff_siwis is refused for speaking another language. The selection stays so the user can change
// it, the note gives the reason, and no casting file is created.
TEST(IvuCastPickerModelTest, ARefusedVoiceKeepsTheSelectionAndSaysWhy) {
    PickerFixture f;
    IvuCastPickerModel model(f.inputs());
    model.openVoiceScreen();
    model.selectVoice("ff_siwis");
    model.useVoice();
    EXPECT_EQ(model.selectedVoice(), "ff_siwis");
    EXPECT_EQ(model.note(), "That voice can't be used: the voice speaks another language.");
    EXPECT_FALSE(std::filesystem::exists(pickerCastingFile()));
}

// A casting file holding "[broken" cannot be parsed. The screen shows an unreadable notice, Use
// and Reset are both off, and calling them anyway leaves the file byte for byte as it was.
TEST(IvuCastPickerModelTest, AnUnreadableCastingFileDisablesUseAndResetAndStaysAsItIs) {
    PickerFixture f;
    testsupport::writeFile(pickerCastingFile(), "[broken");
    IvuCastPickerModel model(f.inputs());
    model.appeared();
    model.openVoiceScreen();
    model.selectVoice("bf_emma");
    const auto face = model.voiceScreen();
    EXPECT_TRUE(face.unreadable.has_value());
    EXPECT_FALSE(face.footer.canUse);
    EXPECT_FALSE(face.footer.canReset);
    model.useVoice();
    model.resetVoice();
    EXPECT_EQ(testsupport::readFile(pickerCastingFile()), "[broken");
}

TEST(IvuCastPickerModelTest, TheBannerAndTheFirstRunDisclosure) {
    PickerFixture f;
    IvuCastPickerModel settings(f.inputs());
    auto in = f.inputs();
    // With no auditioner there is nothing to play samples through. The voice screen shows the
    // banner, offers the install, and does not make Use the primary button.
    in.auditioner = nullptr;
    IvuCastPickerModel bare(in);
    auto face = bare.voiceScreen();
    EXPECT_TRUE(face.banner);
    EXPECT_TRUE(face.offerInstall);
    EXPECT_FALSE(face.footer.usePrimary);
    // runInstall hands the setupScript from the inputs to the host's install callback, exactly
    // once.
    bare.runInstall();
    EXPECT_EQ(f.installed, std::vector<std::string>{"/opt/vantorel/setup-voice.sh"});
    // Dismissing the banner makes Use primary again, while the pinned group still carries a reason
    // why samples are off.
    bare.dismissBanner();
    face = bare.voiceScreen();
    EXPECT_FALSE(face.banner);
    EXPECT_TRUE(face.footer.usePrimary);
    EXPECT_TRUE(face.pinned->hearOff.has_value());

    // The speaker now reports an off reason of its own. The settings model shows no banner for it,
    // so only the missing auditioner raises the banner.
    f.speaker->off = "Ivu's voice speaks English for now — here it is in writing.";
    EXPECT_FALSE(settings.voiceScreen().banner);  // another reason: no banner

    // In onboarding there is no back button, and the gendered groups stay collapsed behind the
    // "All voices…" disclosure. Expanding shows two gendered groups and no in-use group. The drawn
    // ids start with pinned Jessica and include the disclosure row.
    IvuCastPickerModel firstRun(f.inputs(IvuCastPlacement::onboardingVoice));
    face = firstRun.voiceScreen();
    EXPECT_FALSE(face.backShown);
    EXPECT_TRUE(face.gendered.empty());
    EXPECT_EQ(face.disclosure, "All voices…");
    EXPECT_FALSE(face.footer.usePrimary);
    firstRun.setAllVoicesShown(true);
    face = firstRun.voiceScreen();
    EXPECT_EQ(face.gendered.size(), 2U);
    EXPECT_FALSE(face.inUse.has_value());
    const auto drawn = firstRun.drawnRows().ids;
    EXPECT_EQ(drawn.front(), "pinned:af_jessica");
    EXPECT_NE(std::ranges::find(drawn, "ivu-cast-all-voices"), drawn.end());
}

}  // namespace
