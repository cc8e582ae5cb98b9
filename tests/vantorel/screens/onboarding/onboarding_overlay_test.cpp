// The first-run flow over a main window, drawn offscreen in both
// appearances: every scene and the finish screen into build/renders.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/ivu_orb_runtime.h"
#include "support/onboarding/onboarding_fixture_host.h"
#include "support/widget_render.h"
#include "vantorel/screens/onboarding/onboarding_overlay.h"
#include "vantorel/screens/onboarding/onboarding_voice_picker.h"

namespace {

using qevkit::onboarding::OnboardingFlowModel;
using qevkit::onboarding::OnboardingScene;

// Looks a part up by object name and type. A miss is a non-fatal failure naming the part, so calls
// made only to check that a part is there rely on this EXPECT and ignore the result.
template <class W>
W* overlayPart(QWidget& root, const QString& name) {
    W* found = root.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Same settle as the scene test: events, then deferred deletes, then events again, so replaced
// widgets are gone before the next lookup.
void overlaySettle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The visible parts of `root` that stick out of their parent's width.
QStringList cutAcross(QWidget& root) {
    // Only horizontal overflow is checked: a child at x 1100 and 120 wide in a 1180-wide parent
    // ends at 1220 and is listed. Hidden widgets and widgets with no parent are skipped, and a
    // widget with no object name is listed by its class name.
    QStringList cut;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->parentWidget()) continue;
        if (w->x() < 0 || w->x() + w->width() > w->parentWidget()->width())
            cut << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
    }
    return cut;
}

// Each test runs once per appearance, as given by INSTANTIATE_TEST_SUITE_P below.
class OnboardingOverlayRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(OnboardingOverlayRender, EverySceneAndTheFinish) {
    // Forces the appearance for every widget drawn in this test; it is cleared again at the end so
    // later tests get the usual one.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    testsupport::OnboardingFixtureHost fixture;
    // The third project's long path is there for the narrow-width check made at every scene.
    fixture.projectRows = std::vector<qevkit::onboarding::OnboardingProject>{
        {"/p/atlas", "atlas", false, qevkit::HonestState::Kind::completeClean},
        {"/p/borealis", "borealis", true, std::nullopt},
        {"/p/a/very/long/path/that/goes/on/and/on/through/many/folders/to/reach/the/project/cassiopeia",
         "cassiopeia", false, qevkit::HonestState::Kind::neverOpened}};
    testsupport::IvuOrbRuntimeFixture voice;
    auto host = fixture.make();
    auto port = std::make_shared<ivukit::IvuOnboardingPort>(
        [&voice] { return voice.runtime.get(); },
        ivukit::IvuCasting::live(testsupport::TestEnv::current().root + "/support"),
        std::string(ivukit::IvuPersonaDefaults::hostDefaultId));
    host.ivu = port;
    OnboardingFlowModel model(std::move(host));
    QMainWindow window;
    // A button under the overlay that counts its clicks, to show whether clicks pass through; the
    // window owns it once it is set as the central widget.
    auto* beneath = new QPushButton("beneath");
    int beneathClicks = 0;
    QObject::connect(beneath, &QPushButton::clicked, [&] { ++beneathClicks; });
    window.setCentralWidget(beneath);
    // The main window's smallest size, and a taller one.
    window.setMinimumSize(1180, 640);
    window.resize(1180, 820);
    int closed = 0;
    // A shared_ptr with a no-op deleter, so the picker can hold the runtime as shared while the
    // fixture keeps owning it; `voice` is declared before the overlay and so outlives it.
    const std::shared_ptr<ivukit::IvuVoiceRuntime> runtime(voice.runtime.get(), [](ivukit::IvuVoiceRuntime*) {});
    // Options in order: left empty, a close callback that counts, a state source that always
    // reports completeClean, a voice picker built for each persona over the port and the runtime,
    // and left empty.
    vantorel::OnboardingOverlay overlay(model, &window,
                                        {{},
                                         [&] { ++closed; },
                                         [] { return qevkit::HonestState::Kind::completeClean; },
                                         [&](const std::string& persona) {
                                             return vantorel::makeOnboardingVoicePicker(*port, runtime, std::nullopt,
                                                                                         persona);
                                         },
                                         {}});
    window.show();
    overlaySettle();
    // Until presentIfNeeded the overlay is hidden, and a click reaches the button beneath it.
    EXPECT_TRUE(overlay.isHidden());
    QTest::mouseClick(beneath, Qt::LeftButton);
    EXPECT_EQ(beneathClicks, 1);

    model.presentIfNeeded();
    overlaySettle();
    ASSERT_TRUE(overlay.isVisible());
    // Once shown, the overlay covers the whole window.
    EXPECT_EQ(overlay.geometry(), window.rect());
    // mapTo(&window) gives the button's centre in window coordinates, which are also overlay
    // coordinates since the overlay fills the window rect; the count staying at 1 means the
    // overlay took the click.
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, beneath->mapTo(&window, beneath->rect().center()));
    EXPECT_EQ(beneathClicks, 1);
    EXPECT_EQ(overlayPart<qevkitui::KitText>(overlay, "onboarding-step-counter")->text(), "1 of 6");
    overlayPart<QWidget>(overlay, "onboarding-step-dots");
    overlayPart<QWidget>(overlay, "onboarding-skip");
    overlayPart<QWidget>(overlay, "onboarding-hero");

    // Walks the script's scenes in order; the continue click at the end of each pass must land the
    // model on the next scene, which the ASSERT at the top of the loop checks.
    for (OnboardingScene scene : model.host().script.scenes) {
        ASSERT_EQ(model.scene(), scene);
        const std::string name(qevkit::rawValue(scene));
        overlayPart<QWidget>(overlay, QString::fromStdString("onboarding-scene-" + name));
        // Continue stays off, with a still-needed notice, until both the name and what is built
        // are typed in.
        if (scene == OnboardingScene::company) {
            auto* continueButton = overlayPart<qevkitui::VantorButton>(overlay, "onboarding-continue");
            EXPECT_FALSE(continueButton->isEnabled());
            overlayPart<QWidget>(overlay, "onboarding-still-needed");
            QTest::keyClicks(overlayPart<QLineEdit>(overlay, "onboarding-company-name"), "Acme");
            QTest::keyClicks(overlayPart<QLineEdit>(overlay, "onboarding-company-build"), "tools for gyms");
            overlaySettle();
            EXPECT_TRUE(continueButton->isEnabled());
            EXPECT_EQ(overlay.findChild<QWidget*>("onboarding-still-needed"), nullptr);
        }
        if (scene == OnboardingScene::projects) {
            // Watching atlas here is checked after the loop: atlas must be the only project
            // watched.
            overlayPart<QAbstractButton>(overlay, "onboarding-watch-atlas")->click();
            overlaySettle();
        }
        if (scene == OnboardingScene::crew) {
            overlayPart<QWidget>(overlay, "crew-draft-seats");
            // The crew size chosen here is checked at the finish as the number of seats in the
            // stored crew.
            overlayPart<QAbstractButton>(overlay, "onboarding-crew-size-20")->click();
            overlaySettle();
            EXPECT_EQ(model.answers().crewSize, 20);
        }
        if (scene == OnboardingScene::ivu) {
            overlayPart<QAbstractButton>(overlay, "onboarding-persona-ivu");
            overlayPart<QWidget>(overlay, "onboarding-ivu-greeting");
            overlayPart<QWidget>(overlay, "onboarding-ivu-cast-picker");
            overlayPart<QAbstractButton>(overlay, "onboarding-mic-liveSession");
        }
        // Each scene is drawn at the taller height, then at the smallest height, where no part may
        // stick out sideways, then back to the taller size before continuing.
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(window, "onboarding_" + name + "_" + look)))
                         .isNull());
        window.resize(1180, 640);
        overlaySettle();
        EXPECT_EQ(cutAcross(overlay), QStringList{}) << name;
        EXPECT_FALSE(
            QImage(QString::fromStdString(testsupport::renderToPng(window, "onboarding_" + name + "_small_" + look)))
                .isNull());
        window.resize(1180, 820);
        overlaySettle();
        overlayPart<QAbstractButton>(overlay, "onboarding-continue")->click();
        overlaySettle();
    }
    // Only the one project watched in the projects scene reached the fixture.
    EXPECT_EQ(fixture.watched, std::vector<std::string>{"/p/atlas"});
    // After the last scene the flow is finishing, and Skip is no longer shown.
    ASSERT_EQ(model.phase(), OnboardingFlowModel::Phase::finishing);
    EXPECT_EQ(overlay.findChild<QWidget*>("onboarding-skip")->isVisible(), false);
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(window, "onboarding_finish_" + look))).isNull());
    // Opening from the finish screen hides the overlay, calls the close callback once, and saves a
    // crew of 20 seats.
    overlayPart<QAbstractButton>(overlay, "onboarding-finish-open")->click();
    overlaySettle();
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(model.host().crew().load()->seats.size(), 20u);
    // Clears the forced appearance so later tests get the usual one.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, OnboardingOverlayRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

// A choice redraws the scene's rows of choices: the old buttons go with the
// rows they stood in, so none is left drawn under its replacement.
TEST(OnboardingOverlayTest, AChoiceLeavesOnlyTheNewRowsButtons) {
    testsupport::OnboardingFixtureHost fixture;
    fixture.projectRows = std::vector<qevkit::onboarding::OnboardingProject>{
        {"/p/atlas", "atlas", false, qevkit::HonestState::Kind::completeClean},
        {"/p/borealis", "borealis", false, std::nullopt}};
    OnboardingFlowModel model(fixture.make());
    QMainWindow window;
    window.setMinimumSize(1100, 820);
    vantorel::OnboardingOverlay overlay(model, &window, {});
    window.show();
    model.presentIfNeeded();
    overlaySettle();
    // Collects the live VantorButtons whose name starts with `prefix`. An old button still waiting
    // for deletion would raise the count, which is what the checks below catch.
    const auto alive = [&](const QString& prefix) {
        std::vector<qevkitui::VantorButton*> found;
        for (auto* button : overlay.findChildren<qevkitui::VantorButton*>())
            if (button->objectName().startsWith(prefix)) found.push_back(button);
        return found;
    };
    const std::size_t languages = model.languages().size();
    ASSERT_GE(languages, 1u);
    // Each round clicks a chip taken from a fresh lookup; with one language all three rounds click
    // the same chip. After each redraw there are exactly `languages` chips and exactly one is
    // checked.
    for (std::size_t round = 0; round < 3; ++round) {
        alive("onboarding-language-")[round % languages]->click();
        overlaySettle();
        const auto chips = alive("onboarding-language-");
        EXPECT_EQ(chips.size(), languages) << "round " << round;
        EXPECT_EQ(std::count_if(chips.begin(), chips.end(), [](auto* chip) { return chip->isChecked(); }), 1)
            << "round " << round;
    }

    // Three rounds of toggling atlas: each round must find exactly one button under that name, and
    // the borealis row must still have its one button at the end.
    model.reopen(OnboardingScene::projects);
    overlaySettle();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(alive("onboarding-watch-atlas").size(), 1u) << "round " << round;
        alive("onboarding-watch-atlas").front()->click();
        overlaySettle();
    }
    EXPECT_EQ(alive("onboarding-watch-atlas").size(), 1u);
    EXPECT_EQ(alive("onboarding-watch-borealis").size(), 1u);
}

// The window beneath is covered: a repaint of the overlay's orb paints
// nothing under it.
TEST(OnboardingOverlayTest, TheOrbRepaintsNothingBeneathTheOverlay) {
    // A widget that counts its paint events, set under the overlay to see whether a repaint above
    // it reaches it.
    class Counted : public QWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel model(fixture.make());
    QMainWindow window;
    auto* beneath = new Counted;
    window.setCentralWidget(beneath);
    window.setMinimumSize(1180, 640);
    vantorel::OnboardingOverlay overlay(model, &window, {});
    window.show();
    model.presentIfNeeded();
    overlaySettle();
    // Waits for the window to be exposed so its first paints are done before the count is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* orb = overlay.findChild<QWidget*>("onboarding-hero-orb");
    ASSERT_NE(orb, nullptr);
    ASSERT_TRUE(orb->isVisible());
    // A further settle lets paints queued after exposure land before the baseline is taken.
    overlaySettle();
    const int before = beneath->paints;
    for (int i = 0; i < 3; ++i) {
        // repaint() paints the orb at once rather than scheduling it, so any spill onto the
        // covered widget shows up in that widget's count.
        orb->repaint();
        overlaySettle();
    }
    EXPECT_EQ(beneath->paints, before);
}

TEST(OnboardingOverlayTest, SkipClosesOnceAndAnUnreadableCrewIsSetAsideOnConfirmation) {
    testsupport::OnboardingFixtureHost fixture;
    // A crew file that cannot be parsed, so the crew scene opens on its unreadable state.
    testsupport::writeFile(fixture.support + "/crew/crew.json", "garbage");
    OnboardingFlowModel model(fixture.make());
    QMainWindow window;
    window.setMinimumSize(1000, 800);
    int closed = 0;
    vantorel::OnboardingOverlay overlay(model, &window, {{}, [&] { ++closed; }});
    window.show();
    model.reopen(OnboardingScene::crew);
    overlaySettle();
    overlayPart<QWidget>(overlay, "crew-draft-unreadable");
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(window, "onboarding_crew_unreadable"))).isNull());
    // Setting aside takes two steps, the button and then its confirmation; afterwards the scene
    // shows where the file was kept and the model reads the crew as absent.
    overlayPart<QAbstractButton>(overlay, "crew-draft-set-aside")->click();
    overlaySettle();
    overlayPart<QAbstractButton>(overlay, "crew-draft-set-aside-confirm")->click();
    overlaySettle();
    overlayPart<QWidget>(overlay, "crew-draft-kept-as");
    EXPECT_EQ(model.crewReading().kind, qevkit::crew::CrewStore::Reading::Kind::absent);
    // Skip hides the overlay, calls the close callback once, and the gate records a skip at the
    // scene it happened on.
    overlayPart<QAbstractButton>(overlay, "onboarding-skip")->click();
    overlaySettle();
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(model.host().gate.read(), qevkit::onboarding::OnboardingProgress::skipped(OnboardingScene::crew));
}

}  // namespace
