#include <gtest/gtest.h>

#include "ivukit/orb/binding/ivu_orb_panel_binding.h"
#include "support/ivu_orb_runtime.h"

namespace ivukit {
namespace {

struct BindingController final : IvuOrbPanelTarget {
    void update(const IvuOrbPanelInput& input) override {
        inputs.push_back(input);
        visible = input.micLive || (input.orbVisible && input.hosting && input.state);
    }
    std::optional<IvuRect> orbFrame() const override {
        return visible ? std::optional<IvuRect>(IvuRect{900, 40, 233, 243}) : std::nullopt;
    }
    void open() override { ++opens; }
    std::vector<IvuOrbPanelInput> inputs;
    bool visible = false;
    int opens = 0;
};

struct BindingCaption final : IvuCaptionTarget {
    struct Call {
        std::optional<std::string> line;
        bool speaking;
        std::optional<IvuRect> frame;
    };
    void update(const std::optional<std::string>& line, bool speaking, const std::optional<IvuRect>& frame,
                double) override {
        calls.push_back({line, speaking, frame});
    }
    std::vector<Call> calls;
};

// The desktop's hot-key service, counted.
struct BindingHotKeys {
    int registrations = 0;
    int unregistrations = 0;
    int installedHandlers = 0;
    IvuHotKeyService::Handler handler;
    IvuHotKeyService service() {
        IvuHotKeyService s;
        s.install = [this](IvuHotKeyService::Handler h, bool, std::optional<IvuHotKeyService::Ref>& ref) {
            handler = std::move(h);
            ref = ++installedHandlers;
            return IvuHotKeyService::ok;
        };
        s.remove = [](IvuHotKeyService::Ref) {};
        s.registerKey = [this](IvuChord, std::optional<IvuHotKeyService::Ref>& ref) {
            ref = ++registrations;
            return IvuHotKeyService::ok;
        };
        s.unregister = [this](IvuHotKeyService::Ref) { ++unregistrations; };
        return s;
    }
};

class OrbPanelBindingTest : public ::testing::Test {
protected:
    testsupport::IvuOrbRuntimeFixture fixture;
    BindingController controller;
    BindingCaption caption;
    IvuOrbChanges host;
    bool hosting = true;
    BindingHotKeys keys;

    std::unique_ptr<IvuOrbPanelBinding> make() {
        return std::make_unique<IvuOrbPanelBinding>(
            IvuOrbPanelBinding::Parts{controller, caption, *fixture.runtime, host, [this] { return hosting; },
                                      keys.service(), fixture.scheduler, fixture.clock});
    }
    void settle() {
        while (fixture.scheduler->runDue() > 0) {}
    }
};

TEST_F(OrbPanelBindingTest, TwentyAnnouncementsInOneTurnPushOnce) {
    auto binding = make();
    settle();
    ASSERT_EQ(binding->pushes(), 1);  // the first push happens on its own
    float level = 0;
    for (int i = 0; i < 20; ++i) {
        level = 0.02f * static_cast<float>(i + 1);
        fixture.runtime->setOutputLevel(level);
    }
    settle();
    EXPECT_EQ(binding->pushes(), 2);
    // The push read the values after the last change.
    EXPECT_EQ(controller.inputs.back().voice, IvuVoiceState::speaking(level));

    binding->setState(qevkit::HonestState::Kind::completeClean);
    binding->setState(qevkit::HonestState::Kind::completeClean);
    EXPECT_EQ(fixture.scheduler->pending(), 1u);
    settle();
    EXPECT_EQ(binding->pushes(), 3);
    EXPECT_EQ(controller.inputs.back().state, qevkit::HonestState::Kind::completeClean);
}

TEST_F(OrbPanelBindingTest, OnePushCarriesSettingsVoiceAndHosting) {
    fixture.runtime->update([](IvuSettings& s) { s.orbSize = IvuOrbSize::large; });
    auto binding = make();
    settle();
    const IvuOrbPanelInput& first = controller.inputs.back();
    EXPECT_TRUE(first.orbVisible);
    EXPECT_FALSE(first.micLive);
    EXPECT_TRUE(first.hosting);
    EXPECT_EQ(first.size, IvuOrbSize::large);
    EXPECT_EQ(first.state, std::nullopt);
    fixture.runtime->update([](IvuSettings& s) { s.orbSize.reset(); });
    fixture.runtime->setOrbVisible(false);
    settle();
    EXPECT_EQ(controller.inputs.back().size, IvuOrbSize::medium);  // unset is drawn medium
    EXPECT_FALSE(controller.inputs.back().orbVisible);
}

TEST_F(OrbPanelBindingTest, HostingHoldsTheOrbChordOnceAndAwayLetsItGo) {
    hosting = false;
    auto binding = make();
    settle();
    EXPECT_EQ(keys.registrations, 0);
    hosting = true;
    host.announce();
    settle();
    EXPECT_EQ(keys.registrations, 1);
    EXPECT_TRUE(binding->hotKey().isRegistered());
    for (int i = 0; i < 3; ++i) {
        host.announce();
        settle();
    }
    EXPECT_EQ(keys.registrations, 1);  // not again while hosting lasts
    hosting = false;
    host.announce();
    settle();
    EXPECT_EQ(keys.unregistrations, 1);
    EXPECT_FALSE(binding->hotKey().isRegistered());
    hosting = true;
    host.announce();
    settle();
    EXPECT_EQ(keys.registrations, 2);

    // The chord's press opens the assistant as a click on the orb does.
    ASSERT_TRUE(keys.handler);
    keys.handler(IvuHotKeyEvent{IvuChords::signature, 1, IvuHotKeyEvent::pressed});
    EXPECT_EQ(controller.opens, 1);
}

TEST_F(OrbPanelBindingTest, AnotherHostGivesTheCaptionNoFrame) {
    hosting = false;
    auto binding = make();
    binding->setState(qevkit::HonestState::Kind::completeClean);
    settle();
    fixture.runtime->setOutputLevel(0.5f);
    settle();
    ASSERT_FALSE(caption.calls.empty());
    EXPECT_TRUE(caption.calls.back().speaking);
    EXPECT_EQ(caption.calls.back().frame, std::nullopt);
    hosting = true;
    host.announce();
    settle();
    ASSERT_TRUE(caption.calls.back().frame.has_value());
    EXPECT_EQ(caption.calls.back().frame->x, 900);
}

TEST_F(OrbPanelBindingTest, TheCaptionSpeaksTheRuntimesLineAndItsMuteSilences) {
    auto binding = make();
    settle();
    fixture.runtime->hear("Two reviews are done.", "test.line", std::nullopt, [](IvuHearOutcome) {});
    settle();
    ASSERT_FALSE(fixture.speaker->spoken.empty());
    EXPECT_EQ(fixture.speaker->spoken.front().text, "Two reviews are done.");
    fixture.runtime->setOutputLevel(0.3f);
    settle();
    EXPECT_EQ(caption.calls.back().line, std::optional<std::string>("Two reviews are done."));
    EXPECT_TRUE(caption.calls.back().speaking);

    const auto generation = fixture.runtime->auditionGeneration();
    caption.mute();
    EXPECT_EQ(fixture.runtime->auditionGeneration(), generation + 1);
    EXPECT_GE(fixture.speaker->cancels, 1);
    settle();
    EXPECT_FALSE(caption.calls.back().speaking);
    caption.open();
    EXPECT_EQ(controller.opens, 1);
}

TEST_F(OrbPanelBindingTest, NothingRunsOnceTheBindingIsGone) {
    auto binding = make();
    settle();
    binding->schedule();
    binding.reset();
    settle();  // the queued hop finds no binding
    fixture.runtime->setOutputLevel(0.5f);
    EXPECT_EQ(fixture.scheduler->pending(), 0u);
    caption.mute();
    caption.recheck();
    EXPECT_EQ(fixture.scheduler->pending(), 0u);
}

}  // namespace
}  // namespace ivukit
