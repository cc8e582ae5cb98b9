// The picker's samples through the real voice runtime, whose speaker is a
// stand-in sidecar child that records every request.
#include <gtest/gtest.h>

#include "ivukit/cast/picker/ivu_cast_picker_model.h"
#include "ivukit/voice/runtime/runtime_rig.h"

namespace {

TEST(IvuCastPickerRuntimeTest, OneSampleAtATimeThroughTheVoiceRuntime) {
    voicetest::RuntimeRig rig("castPicker");
    rig.standIn.onSpeak = ":";  // a sample speaks until it is cancelled
    rig.standIn.onCancel = R"(echo "{\"event\":\"done\",\"id\":\"$id\"}")";
    rig.make();
    ivukit::IvuCastPickerModel::Inputs in;
    in.personaId = "fresh";
    in.casting = ivukit::IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder);
    // The rig owns the runtime, so the empty deleter keeps this shared_ptr from deleting it. The
    // rig must therefore outlive the model.
    in.auditioner = std::shared_ptr<ivukit::IvuAuditioning>(rig.runtime.get(), [](ivukit::IvuAuditioning*) {});
    in.placement = ivukit::IvuCastPlacement::settings;
    ivukit::IvuCastPickerModel model(in);
    // With a working runtime there is no reason to switch samples off.
    EXPECT_EQ(model.hearOff(), std::nullopt);

    const auto face = model.voiceScreen();
    ASSERT_TRUE(face.pinned && face.sampleText);
    const auto& jessica = face.pinned->rows[0];
    // A voice the stand-in knows: the sidecar names the shipped casts' voices.
    const auto& heart =
        *std::ranges::find(face.gendered[0].rows, "female:af_heart", &ivukit::IvuCastRows::VoiceRow::id);
    model.hear(jessica.id, face.sampleText, ivukit::IvuCast{jessica.voiceId, 1.0}, jessica.voiceId);
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("speak") == 1; }));
    EXPECT_EQ(model.audition().playing(), "pinned:af_jessica");

    // Hearing a second row cuts the first: playing moves to heart, a second speak is sent, and
    // exactly one request names af_heart.
    model.hear(heart.id, face.sampleText, ivukit::IvuCast{heart.voiceId, 1.0}, heart.voiceId);
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("speak") == 2; }))
        << model.audition().shown().value_or("-");
    EXPECT_EQ(model.audition().playing(), "female:af_heart");
    const auto requests = rig.standIn.requests();
    EXPECT_EQ(std::ranges::count_if(
                  requests, [](const std::string& r) { return r.find("\"voice\":\"af_heart\"") != std::string::npos; }),
              1);
    EXPECT_EQ(model.audition().shown(), std::nullopt);  // the cut sample publishes nothing

    // Hearing the playing row again clears playing at once, without waiting for the runtime. The
    // pump then waits for at least two cancels, one per cut sample, and the selection stays on
    // af_heart.
    model.hear(heart.id, face.sampleText, ivukit::IvuCast{heart.voiceId, 1.0}, heart.voiceId);
    EXPECT_EQ(model.audition().playing(), std::nullopt);
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("cancel") >= 2; }));
    EXPECT_EQ(model.audition().shown(), std::nullopt);
    EXPECT_EQ(model.selectedVoice(), "af_heart");
}

}  // namespace
