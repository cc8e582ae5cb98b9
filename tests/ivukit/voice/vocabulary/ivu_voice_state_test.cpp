/*
 * Checks how IvuState::derive picks one voice state from listening, input and output levels,
 * thinking, muted and an unavailable reason, and how an IvuState reads live from its listener. It
 * also checks that IvuLiveVoice tells callbacks only about changed states, through tokens whose
 * release stops delivery, even from inside a callback or after the relay is gone. IvuMicModes raw
 * names must match exactly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {
namespace {

using VoiceKind = IvuUnavailable::Kind;

// Stays silent and never fails to start; start just sets listening, which isListening reports.
struct VoiceTestListener final : IvuListening {
    bool listening = false;
    void onTranscript(std::function<void(const std::string&)>) override {}
    bool isListening() const override { return listening; }
    std::optional<IvuUnavailable> start(IvuMicMode) override {
        listening = true;
        return std::nullopt;
    }
    void stop() override { listening = false; }
};

TEST(IvuState, TheVoiceIsDerivedByTheFirstRuleThatApplies) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        bool listening;
        float input;
        std::optional<float> output;
        bool thinking;
        bool muted;
        std::optional<IvuUnavailable> why;
        IvuVoiceState voice;
    };
    // Input levels are clamped to [0, 1], and NaN becomes 0. While listening, only
    // micDeliversSilence turns the state unavailable; sidecarExited and modelUnreachable still
    // give listening. When not listening, voiceNotInstalled beats an output level. An infinite or
    // zero output gives speaking(0). Thinking beats muted, and muted beats idle.
    const Case cases[] = {
        {true, 1.7f, std::nullopt, false, false, std::nullopt, IvuVoiceState::listening(1)},
        {true, -0.2f, std::nullopt, false, false, std::nullopt, IvuVoiceState::listening(0)},
        {true, nan, std::nullopt, false, false, std::nullopt, IvuVoiceState::listening(0)},
        {true, 0.5f, std::nullopt, false, false, IvuUnavailable::of(VoiceKind::micDeliversSilence),
         IvuVoiceState::unavailable(IvuUnavailable::of(VoiceKind::micDeliversSilence))},
        {true, 0.5f, std::nullopt, false, false, IvuUnavailable::sidecarExited(1), IvuVoiceState::listening(0.5f)},
        {true, 0.5f, std::nullopt, false, false, IvuUnavailable::of(VoiceKind::modelUnreachable),
         IvuVoiceState::listening(0.5f)},
        {false, 0, 0.5f, false, false, IvuUnavailable::of(VoiceKind::voiceNotInstalled),
         IvuVoiceState::unavailable(IvuUnavailable::of(VoiceKind::voiceNotInstalled))},
        {false, 0, inf, false, false, std::nullopt, IvuVoiceState::speaking(0)},
        {false, 0, 0.0f, false, false, std::nullopt, IvuVoiceState::speaking(0)},
        {false, 0, std::nullopt, true, true, std::nullopt, IvuVoiceState::of(IvuVoiceState::Kind::thinking)},
        {false, 0, std::nullopt, false, true, std::nullopt, IvuVoiceState::of(IvuVoiceState::Kind::muted)},
        {false, 0, std::nullopt, false, false, std::nullopt, IvuVoiceState::of(IvuVoiceState::Kind::idle)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IvuState::derive(c.listening, c.input, c.output, c.thinking, c.muted, c.why), c.voice);
    // sidecarExited reasons with different exit codes are different states.
    EXPECT_NE(IvuVoiceState::unavailable(IvuUnavailable::sidecarExited(1)),
              IvuVoiceState::unavailable(IvuUnavailable::sidecarExited(2)));
}

TEST(IvuState, TheListenerFeedsListeningAndTheRelayTellsChanges) {
    IvuState noListener;
    // With no listener, the state is never listening.
    EXPECT_FALSE(noListener.isListening());
    auto listener = std::make_shared<VoiceTestListener>();
    IvuState state(listener);
    state.inputLevel = 0.3f;
    EXPECT_EQ(state.voice(), IvuVoiceState::of(IvuVoiceState::Kind::idle));
    ASSERT_EQ(listener->start(IvuMicMode::pushToTalk), std::nullopt);
    // Starting the shared listener switches voice() to listening, at the current inputLevel.
    EXPECT_EQ(state.voice(), IvuVoiceState::listening(0.3f));

    IvuLiveVoice relay;
    int told = 0;
    relay.onChange([&](const IvuVoiceState&) { ++told; });
    relay.publish(state.voice());
    relay.publish(state.voice());
    state.inputLevel = 0.4f;
    relay.publish(state.voice());
    // Only the first publish and the changed level are told; the repeat of an equal state is not.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(relay.voice(), IvuVoiceState::listening(0.4f));
}

TEST(IvuLiveVoice, SubscribersHearEveryChangeWhileTheyKeepTheirToken) {
    IvuLiveVoice relay;
    std::vector<float> first;
    int second = 0;
    // Each subscribe returns a token, and the callback runs only while that token is held.
    auto firstToken = relay.subscribe([&](const IvuVoiceState& voice) { first.push_back(voice.level); });
    auto secondToken = relay.subscribe([&](const IvuVoiceState&) { ++second; });
    relay.publish(IvuVoiceState::speaking(0.2f));
    relay.publish(IvuVoiceState::speaking(0.6f));
    EXPECT_EQ(relay.subscribers(), 2u);
    secondToken.reset();
    relay.publish(IvuVoiceState::speaking(0.7f));
    EXPECT_EQ(first, (std::vector<float>{0.2f, 0.6f, 0.7f}));
    EXPECT_EQ(second, 2);
    EXPECT_EQ(relay.subscribers(), 1u);

    // A listener dropping its own token while told is safe.
    std::shared_ptr<void> self;
    int once = 0;
    // The callback drops its own token during delivery, so it runs for the first publish only.
    self = relay.subscribe([&](const IvuVoiceState&) {
        ++once;
        self.reset();
    });
    relay.publish(IvuVoiceState::of(IvuVoiceState::Kind::idle));
    relay.publish(IvuVoiceState::of(IvuVoiceState::Kind::thinking));
    EXPECT_EQ(once, 1);

    // A relay gone first leaves the token harmless.
    auto gone = std::make_unique<IvuLiveVoice>();
    auto orphan = gone->subscribe([](const IvuVoiceState&) {});
    gone.reset();
    orphan.reset();
}

TEST(IvuMicMode, RawValuesAreExact) {
    EXPECT_EQ(IvuMicModes::fromRawValue("pushToTalk"), IvuMicMode::pushToTalk);
    // Matching is case-sensitive.
    EXPECT_EQ(IvuMicModes::fromRawValue("PushToTalk"), std::nullopt);
    EXPECT_EQ(IvuMicModes::rawValue(IvuMicMode::liveSession), "liveSession");
}

}  // namespace
}  // namespace ivukit
