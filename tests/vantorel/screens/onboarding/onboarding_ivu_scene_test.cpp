// The assistant scene over the real voice runtime and the assistant's port:
// which persona is chosen when a chip is pressed, what the speech and
// microphone chips start with, and a settings file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QMainWindow>

#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_orb_runtime.h"
#include "support/onboarding/onboarding_fixture_host.h"
#include "support/test_env.h"
#include "vantorel/screens/onboarding/onboarding_overlay.h"

namespace {

using qevkit::onboarding::OnboardingFlowModel;
using qevkit::onboarding::OnboardingScene;

// Runs pending events, then delivers deferred deletes, because widgets dropped with deleteLater
// are not deleted by processEvents alone; the second pass handles whatever those deletions posted.
// Without the middle step, a replaced scene's old chips could still turn up in findChild.
void ivuSceneSettle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The flow over the fixture's stores with the assistant's port over a real
// voice runtime, open on the assistant scene.
struct SceneRig {
    // Members are destroyed in reverse order: the overlay goes before the window it was given and
    // before the model, and the voice runtime outlives the model whose port reaches it through the
    // getter built below.
    std::unique_ptr<testsupport::IvuOrbRuntimeFixture> voice;
    testsupport::OnboardingFixtureHost fixture;
    std::unique_ptr<OnboardingFlowModel> model;
    QMainWindow window;
    std::unique_ptr<vantorel::OnboardingOverlay> overlay;

    // `stored` runs against the runtime before the port and the model exist, so whatever it sets
    // is what the scene reads when it opens; left empty, the runtime keeps its fixture state.
    explicit SceneRig(const std::function<void(ivukit::IvuVoiceRuntime&)>& stored = {}) {
        voice = std::make_unique<testsupport::IvuOrbRuntimeFixture>();
        if (stored) stored(*voice->runtime);
        auto host = fixture.make();
        // The port gets the runtime through a getter over `voice`, casting from the test root's
        // support folder, with the host's default persona id.
        host.ivu = std::make_shared<ivukit::IvuOnboardingPort>(
            [this] { return voice->runtime.get(); },
            ivukit::IvuCasting::live(testsupport::TestEnv::current().root + "/support"),
            std::string(ivukit::IvuPersonaDefaults::hostDefaultId));
        model = std::make_unique<OnboardingFlowModel>(std::move(host));
        window.resize(1180, 640);
        overlay = std::make_unique<vantorel::OnboardingOverlay>(*model, &window, vantorel::OnboardingOverlay::Options{});
        window.show();
        // Opens straight on the assistant scene without stepping through the scenes before it; the
        // settle lets the scene's widgets be built and any replaced ones deleted.
        model->reopen(OnboardingScene::ivu);
        ivuSceneSettle();
    }
    // Looks the button up by object name anywhere under the overlay. A miss is a non-fatal failure
    // that names the chip and returns null, so a caller that dereferences must check first.
    QAbstractButton* chip(const std::string& name) {
        auto* found = overlay->findChild<QAbstractButton*>(QString::fromStdString(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// A rise in the runtime's auditionGeneration across the click is what this test reads as the
// sample being stopped.
TEST(OnboardingIvuSceneTest, PressingAPersonaChipChoosesItAndStopsAnySample) {
    struct Case {
        std::optional<std::string> stored;
        std::string pressed;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        // The default while the assistant holds none: the choice stays empty.
        {std::nullopt, "ivu", std::nullopt},
        // The default while the assistant holds another: written out.
        {"sentinel", "ivu", "ivu"},
        {std::nullopt, "counsel", "counsel"},
        // The chip already chosen still stops the sample.
        {"counsel", "counsel", "counsel"},
    };
    for (const Case& c : cases) {
        // Every case starts with no settings file, so a persona written by an earlier case cannot
        // be read back as stored; removing a file that is not there does nothing.
        std::filesystem::remove(testsupport::TestEnv::current().root + "/ivu/settings.json");
        SceneRig rig([&](ivukit::IvuVoiceRuntime& runtime) {
            if (c.stored) runtime.setPersona(*c.stored);
        });
        // Read before the click, so the later comparison sees only what the click and its settle
        // did.
        const auto before = rig.voice->runtime->auditionGeneration();
        rig.chip("onboarding-persona-" + c.pressed)->click();
        ivuSceneSettle();
        // Fatal, because the next line dereferences the optional answer.
        ASSERT_TRUE(rig.model->answers().ivu);
        EXPECT_EQ(rig.model->answers().ivu->personaId, c.chosen) << c.pressed;
        EXPECT_GT(rig.voice->runtime->auditionGeneration(), before) << c.pressed;
        // The chip is looked up again rather than reused, because a choice can rebuild the row it
        // stood in.
        EXPECT_TRUE(rig.chip("onboarding-persona-" + c.pressed)->isChecked());
    }
}

TEST(OnboardingIvuSceneTest, TheStoredChoicesStartSelectedAndTheDefaultsKeepTheirForm) {
    // Both settings are written in one update before the scene is built, so the chips must start
    // from them and not from the defaults.
    SceneRig rig([](ivukit::IvuVoiceRuntime& runtime) {
        runtime.update([](ivukit::IvuSettings& s) {
            s.speak = ivukit::IvuSettings::Speak::headlineOnly;
            s.micMode = ivukit::IvuMicMode::pushToTalk;
        });
    });
    // Each chip's expected accessible name and checked state: only the two stored choices are
    // checked, and the "(default)" chips are not.
    const struct {
        const char* name;
        const char* title;
        bool checked;
    } chips[] = {
        {"onboarding-speak-silent", "Silent (default)", false},
        {"onboarding-speak-headlineOnly", "Headline only", true},
        {"onboarding-speak-fullFinding", "Full finding", false},
        {"onboarding-mic-off", "Off (default)", false},
        {"onboarding-mic-pushToTalk", "Hold Alt+Space", true},
        {"onboarding-mic-liveSession", "Live session", false},
    };
    for (const auto& c : chips) {
        auto* chip = rig.chip(c.name);
        // Fatal, since the chip is dereferenced on the next two lines.
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->accessibleName().toStdString(), c.title);
        EXPECT_EQ(chip->isChecked(), c.checked) << c.name;
    }
    // The detail follows the speech choice; quiet hours and calls are untouched.
    const auto quiet = rig.model->answers().ivu->quietHours;
    rig.chip("onboarding-speak-fullFinding")->click();
    ivuSceneSettle();
    EXPECT_EQ(rig.overlay->findChild<qevkitui::KitText*>("onboarding-speak-detail")->text().toStdString(),
              "The headline, then the finding in plain words.");
    EXPECT_EQ(rig.model->answers().ivu->quietHours, quiet);
    // The default persona's greeting, in quotes.
    auto* hello = rig.overlay->findChild<qevkitui::KitText*>("onboarding-ivu-hello");
    ASSERT_TRUE(hello);
    // U+201C and U+201D are the left and right double quotation marks that must open and close the
    // greeting.
    EXPECT_TRUE(hello->text().startsWith(QChar(0x201C)) && hello->text().endsWith(QChar(0x201D)));
}

TEST(OnboardingIvuSceneTest, ContinuingToTheNextSceneStopsASample) {
    SceneRig rig;
    const auto before = rig.voice->runtime->auditionGeneration();
    rig.chip("onboarding-continue")->click();
    ivuSceneSettle();
    // Continue moves the model on to the crew scene, and the assistant scene's widget must be gone
    // once the deferred deletes have run.
    EXPECT_EQ(rig.model->scene(), OnboardingScene::crew);
    EXPECT_EQ(rig.overlay->findChild<QWidget*>("onboarding-ivu-scene"), nullptr);
    EXPECT_GT(rig.voice->runtime->auditionGeneration(), before);
}

TEST(OnboardingIvuSceneTest, AnUnreadableSettingsFileIsSaidAndNeverWrittenOver) {
    const std::string folder = testsupport::TestEnv::current().root + "/ivu";
    std::filesystem::create_directories(folder);
    // Written before the rig is built, so the runtime meets the malformed file when it first reads
    // its settings.
    testsupport::writeFile(folder + "/settings.json", "{ not json");
    SceneRig rig;
    // The scene shows its unreadable-file part as soon as it opens, before any choice is made.
    ASSERT_TRUE(rig.overlay->findChild<QWidget*>("onboarding-ivu-unreadable"));
    rig.chip("onboarding-speak-fullFinding")->click();
    ivuSceneSettle();
    rig.chip("onboarding-continue")->click();
    ivuSceneSettle();
    // Exactly one notice, the localized text for the unreadable assistant settings; the file keeps
    // its exact bytes even though a speech chip was pressed and the flow moved on.
    EXPECT_EQ(rig.model->notices(),
              std::vector<std::string>{qevkit::L10n::shared().t("qev.onboard.notice.ivuUnreadable")});
    EXPECT_EQ(testsupport::readFile(folder + "/settings.json"), "{ not json");
}

}  // namespace
