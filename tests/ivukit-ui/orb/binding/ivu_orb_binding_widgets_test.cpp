/*
 * Drives the orb panel binding end to end over a runtime fixture. A review state makes the
 * controller show the orb and register a hot key. A line the runtime hears reaches the caption
 * panel once an output level is reported. Losing the host hides the orb unless the microphone is
 * live. The hot-key service is built in SetUp from lambdas that always succeed and count
 * registrations. Every change is followed by settle(), because the binding's effects run as tasks
 * on the fixture's manual scheduler.
 */
#include <gtest/gtest.h>

#include "ivukit-ui/orb/caption/ivu_caption_panel.h"
#include "ivukit-ui/orb/panel/ivu_orb_panel_controller.h"
#include "ivukit/orb/binding/ivu_orb_panel_binding.h"
#include "support/ivu_orb_appearance.h"
#include "support/ivu_orb_runtime.h"

namespace ivukitui {
namespace {

// The orb, its caption and the binding over the real runtime, the speaker
// and the hot-key service standing in for the machine.
class IvuOrbBindingWidgetsTest : public testsupport::IvuOrbAppearanceTest {
protected:
    testsupport::IvuOrbRuntimeFixture fixture;
    IvuOrbPanelController controller{IvuOrbPanelActions{}, IvuOrbPanelCopy::localised(),
                                     testsupport::TestEnv::current().root + "/ivu"};
    IvuCaptionPanel caption{fixture.scheduler};
    ivukit::IvuOrbChanges host;
    // The binding reads this through a lambda, so flipping it takes effect only after
    // host.announce() makes the binding look again.
    bool hosting = true;
    // Raised by registerKey and lowered by unregister, so it counts the chords the binding
    // currently holds.
    int registered = 0;
    std::unique_ptr<ivukit::IvuOrbPanelBinding> binding;

    void SetUp() override {
        testsupport::IvuOrbAppearanceTest::SetUp();
        ivukit::IvuHotKeyService keys;
        keys.install = [](auto, bool, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            ref = 1;
            return ivukit::IvuHotKeyService::ok;
        };
        keys.remove = [](ivukit::IvuHotKeyService::Ref) {};
        // Writes a handle into ref and reports ok, so the binding never sees a failed
        // registration.
        keys.registerKey = [this](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            ref = 1;
            ++registered;
            return ivukit::IvuHotKeyService::ok;
        };
        keys.unregister = [this](ivukit::IvuHotKeyService::Ref) { --registered; };
        binding = std::make_unique<ivukit::IvuOrbPanelBinding>(
            ivukit::IvuOrbPanelBinding::Parts{controller, caption, *fixture.runtime, host, [this] { return hosting; },
                                              keys, fixture.scheduler, fixture.clock});
    }
    // Runs due tasks until a pass runs none, so tasks that queue further due tasks also run. Timed
    // tasks that are not yet due stay pending.
    void settle() {
        while (fixture.scheduler->runDue() > 0) {}
    }
};

TEST_F(IvuOrbBindingWidgetsTest, ASpokenLineShowsBesideTheOrbAndLingersFourSeconds) {
    settle();
    EXPECT_FALSE(controller.isShowing());  // no review state yet
    binding->setState(qevkit::HonestState::Kind::completeClean);
    settle();
    ASSERT_TRUE(controller.isShowing());
    // Showing the orb registers exactly one chord.
    EXPECT_EQ(registered, 1);

    fixture.runtime->hear("Atlas is clean.", "test.clean", std::nullopt, [](ivukit::IvuHearOutcome) {});
    settle();
    ASSERT_EQ(fixture.speaker->spoken.size(), 1u);
    // The caption is checked only after a level has been reported for the playing line.
    fixture.runtime->setOutputLevel(0.4f);  // the player's level while the line plays
    settle();
    ASSERT_TRUE(caption.isVisible());
    EXPECT_EQ(caption.shownLine(), std::optional<std::string>("Atlas is clean."));

    fixture.runtime->setOutputLevel(std::nullopt);
    // Clearing the level and finishing the speaker ends speech, which starts the caption's linger.
    fixture.speaker->finish();
    settle();
    EXPECT_TRUE(caption.isVisible());
    // At 3990 ms after the finish the caption is still up. Another 100 ms, 4090 in all, passes
    // four seconds, and settle() then runs the task that hides it.
    fixture.scheduler->advance(std::chrono::milliseconds(3990));
    EXPECT_TRUE(caption.isVisible());
    fixture.scheduler->advance(std::chrono::milliseconds(100));
    settle();
    EXPECT_FALSE(caption.isVisible());
}

TEST_F(IvuOrbBindingWidgetsTest, AwayTheOrbHidesUnlessTheMicrophoneIsLiveAndTheChordIsLetGo) {
    binding->setState(qevkit::HonestState::Kind::partiallyReviewed);
    settle();
    ASSERT_TRUE(controller.isShowing());
    hosting = false;
    host.announce();
    settle();
    EXPECT_FALSE(controller.isShowing());
    // Losing the host undoes the registration made when the orb showed, bringing the count back to
    // zero.
    EXPECT_EQ(registered, 0);
    fixture.setMicLive(true);
    settle();
    EXPECT_TRUE(controller.isShowing());
    // Turning the orb off while the microphone is live does not hide it.
    fixture.runtime->setOrbVisible(false);
    settle();
    EXPECT_TRUE(controller.isShowing());  // a live microphone keeps it
    fixture.setMicLive(false);
    settle();
    EXPECT_FALSE(controller.isShowing());
}

}  // namespace
}  // namespace ivukitui
