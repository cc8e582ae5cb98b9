// The application's side of the first-run flow over a real hub: it opens at
// start-up on a first run, stays closed after a skip until the menu reopens
// it, offers the projects the overview's discovery found, adds a folder as a
// watched project, and reaches the assistant while its console runs.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QMainWindow>

#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/voice/settings/ivu_settings_store.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "support/hub/hub_test_support.h"
#include "support/test_env.h"
#include "vantorel/screens/onboarding/onboarding_app_side.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace {

using qevkit::onboarding::OnboardingFlowModel;
using qevkit::onboarding::OnboardingScene;

// On a first run, presentAtLaunch shows the welcome scene while discovery fills in the projects
// later. A skip hides the overlay and keeps a later launch presentation hidden; reopenFromMenu
// brings the welcome back.
TEST(OnboardingAppSideTest, FirstRunSkipAndTheMenu) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("atlas");
    // Atlas is the only configured watch root, so discovery must report a project whose root ends
    // in /atlas.
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    vantorel::AppState& state = hub.make();
    QMainWindow window;
    window.resize(900, 700);
    vantorel::OnboardingAppSide side(state, &window, {});
    window.show();
    side.presentAtLaunch();
    ASSERT_EQ(side.model().phase(), OnboardingFlowModel::Phase::scene);
    EXPECT_EQ(side.model().scene(), OnboardingScene::welcome);
    EXPECT_TRUE(side.overlay().isVisible());
    // projects stays unset until discovery answers, so the test polls instead of reading it at
    // once.
    EXPECT_TRUE(hubtest::waitUntil([&] { return side.model().projects().has_value(); }));
    ASSERT_TRUE(side.model().projects());
    bool atlas = false;
    for (const auto& p : *side.model().projects()) atlas = atlas || p.root.ends_with("/atlas");
    EXPECT_TRUE(atlas);

    side.model().skip();
    EXPECT_TRUE(side.overlay().isHidden());
    side.presentAtLaunch();
    // After a skip, a launch presentation leaves the phase hidden.
    EXPECT_EQ(side.model().phase(), OnboardingFlowModel::Phase::hidden);
    side.reopenFromMenu();
    EXPECT_EQ(side.model().scene(), OnboardingScene::welcome);
    EXPECT_TRUE(side.overlay().isVisible());

    // An own-key choice asks for the settings window once the flow closes.
    side.model().reopen(OnboardingScene::reviews);
    // auto drops the reference, so the edit goes to a local copy that setAnswers then writes back.
    auto answers = side.model().answers();
    answers.engine = qevkit::onboarding::OnboardingEngine::ownKey;
    side.model().setAnswers(answers);
    side.model().goContinue();
    // Continuing past the reviews scene does not yet ask for the settings window; the request
    // waits until the flow closes.
    EXPECT_FALSE(state.navigation().pendingSettingsWindow());
    // Drains any tab request already waiting in the shared singleton, so the later takePending
    // reads only the one this flow posts.
    vantorel::SettingsTabRequest::shared().takePending();
    auto* skip = side.overlay().findChild<QAbstractButton*>("onboarding-skip");
    ASSERT_TRUE(skip);
    // Closing the flow through its skip button is what raises the pending settings window.
    skip->click();
    EXPECT_TRUE(side.overlay().isHidden());
    EXPECT_TRUE(state.navigation().pendingSettingsWindow());
    // ... on the AI-engine tab.
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), qevkit::SettingsTab::zephraai);
}

// Runs posted events, then flushes deferred deletes so widgets dropped by a rebuild are gone
// before findChild looks, then runs any events those deletes posted.
void appSideSettle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Looks up a button by object name and records a non-fatal failure carrying the name when it is
// absent. Callers that click the result at once depend on the button existing.
QAbstractButton* appSideButton(QWidget& root, const char* name) {
    auto* found = root.findChild<QAbstractButton*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A running console over the real voice runtime, its settings file in the
// fixture's folder.
struct ConsoleRig {
    // The voice fixture is declared first, so it is built before the switchboard and console that
    // use its scheduler and folder, and destroyed after them.
    testsupport::IvuOrbRuntimeFixture voice;
    // The switchboard runs on the fixture's scheduler. The console is then assembled from test
    // parts over the fixture and this switchboard.
    std::shared_ptr<ivukit::IvuSwitchboard> board = std::make_shared<ivukit::IvuSwitchboard>(voice.scheduler);
    std::unique_ptr<vantorel::IvuConsole> console =
        std::make_unique<vantorel::IvuConsole>(testsupport::ivuConsoleTestParts(voice, *board));
};

TEST(OnboardingAppSideTest, WithTheConsoleRunningTheAssistantSceneSavesIntoItsSettings) {
    hubtest::Hub hub;
    vantorel::AppState& state = hub.make();
    ConsoleRig rig;
    // The console's fleet kind is what the welcome's hero orb and chip mirror.
    rig.console->state().setFleetKind(qevkit::HonestState::Kind::completeClean);
    QMainWindow window;
    window.resize(1180, 720);
    // The last argument pairs a console getter that returns the rig's console with an empty
    // folder-picking callback.
    vantorel::OnboardingAppSide side(state, &window, {}, {[&] { return rig.console.get(); }, {}});
    window.show();
    side.presentAtLaunch();
    // Presenting builds the overlay, so events are settled before the hero is searched for.
    appSideSettle();
    // The welcome's hero is the orb in the fleet's state, beside its chip.
    auto* orb = side.overlay().findChild<ivukitui::IvuOrbView*>("onboarding-hero-orb");
    ASSERT_TRUE(orb);
    EXPECT_EQ(orb->state(), qevkit::HonestState::Kind::completeClean);
    auto* chip = side.overlay().findChild<ivukitui::CrewStateChip*>("onboarding-hero-chip");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->words().toStdString(), qevkit::word(qevkit::HonestState::Kind::completeClean));

    // Jumping to the ivu scene rebuilds the overlay's content, hence the settle before any lookup.
    side.model().reopen(OnboardingScene::ivu);
    appSideSettle();
    QWidget& overlay = side.overlay();
    // With a console present, the unavailable note is absent.
    EXPECT_EQ(overlay.findChild<QWidget*>("onboarding-ivu-unavailable"), nullptr);
    // Every shipped persona, the default one chosen and named so.
    auto* byDefault = appSideButton(overlay, "onboarding-persona-ivu");
    ASSERT_TRUE(byDefault);
    EXPECT_TRUE(byDefault->isChecked());
    EXPECT_TRUE(byDefault->accessibleName().endsWith("(default)")) << byDefault->accessibleName().toStdString();
    // At least two persona buttons are offered inside the personas container.
    EXPECT_GE(overlay.findChild<QWidget*>("onboarding-ivu-personas")->findChildren<QAbstractButton*>().size(), 2);
    ASSERT_TRUE(overlay.findChild<QWidget*>("onboarding-ivu-greeting"));
    EXPECT_TRUE(overlay.findChild<QWidget*>("onboarding-ivu-voice-picker"));
    EXPECT_TRUE(overlay.findChild<QWidget*>("onboarding-ivu-cast-picker"));

    // Choosing sentinel unchecks the default, so the persona buttons act as one exclusive choice,
    // and the voice picker stays shown.
    appSideButton(overlay, "onboarding-persona-sentinel")->click();
    appSideSettle();
    EXPECT_TRUE(appSideButton(overlay, "onboarding-persona-sentinel")->isChecked());
    EXPECT_FALSE(appSideButton(overlay, "onboarding-persona-ivu")->isChecked());
    EXPECT_TRUE(overlay.findChild<QWidget*>("onboarding-ivu-voice-picker"));
    appSideButton(overlay, "onboarding-speak-headlineOnly")->click();
    appSideSettle();
    appSideButton(overlay, "onboarding-mic-pushToTalk")->click();
    appSideSettle();
    // After the speech choice, the detail text shows the headline-only wording from the shared
    // localisation table.
    EXPECT_EQ(overlay.findChild<qevkitui::KitText*>("onboarding-speak-detail")->text().toStdString(),
              qevkit::L10n::shared().t("qev.onboard.speech.headline.detail"));
    // Continue is what stores the answers; nothing on disk is checked before it.
    appSideButton(overlay, "onboarding-continue")->click();
    appSideSettle();

    // The answers are in the assistant's own settings file.
    const auto [saved, outcome] = ivukit::IvuSettingsStore(rig.voice.folder).load();
    EXPECT_EQ(outcome, ivukit::IvuSettingsStore::Outcome::loaded);
    EXPECT_EQ(saved.personaId, "sentinel");
    EXPECT_EQ(saved.speak, ivukit::IvuSettings::Speak::headlineOnly);
    EXPECT_EQ(saved.micMode, ivukit::IvuMicMode::pushToTalk);
}

TEST(OnboardingAppSideTest, WithoutTheConsoleTheAssistantSceneSaysItHasNotStarted) {
    hubtest::Hub hub;
    vantorel::AppState& state = hub.make();
    QMainWindow window;
    window.resize(1180, 720);
    // A console getter that returns null: the orb falls back to neverOpened and the ivu scene
    // shows only the unavailable note.
    vantorel::OnboardingAppSide side(state, &window, {}, {[] { return nullptr; }, {}});
    window.show();
    side.presentAtLaunch();
    appSideSettle();
    auto* orb = side.overlay().findChild<ivukitui::IvuOrbView*>("onboarding-hero-orb");
    ASSERT_TRUE(orb);
    EXPECT_EQ(orb->state(), qevkit::HonestState::Kind::neverOpened);
    side.model().reopen(OnboardingScene::ivu);
    appSideSettle();
    auto* note = side.overlay().findChild<QWidget*>("onboarding-ivu-unavailable");
    ASSERT_TRUE(note);
    auto* text = note->findChild<qevkitui::KitText*>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text().toStdString(), qevkit::L10n::shared().t("qev.onboard.ivu.unavailable"));
    EXPECT_EQ(side.overlay().findChild<QWidget*>("onboarding-ivu-personas"), nullptr);
    EXPECT_EQ(side.overlay().findChild<QWidget*>("onboarding-speak"), nullptr);
}

// The picking callback counts its calls and returns the borealis root, so one click on add folder
// must go through it exactly once.
TEST(OnboardingAppSideTest, ProjectRowsShowTheirPathAndStateAndAFolderIsAddedAsWatched) {
    hubtest::Hub hub;
    const std::string atlas = hubtest::makeRoot("atlas");
    const std::string added = hubtest::makeRoot("borealis");
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {atlas}; });
    vantorel::AppState& state = hub.make();
    QMainWindow window;
    window.resize(1180, 720);
    int picks = 0;
    vantorel::OnboardingAppSide side(state, &window, {},
                                     {[] { return nullptr; },
                                      [&](QWidget*, const QString&) {
                                          ++picks;
                                          return QStringList{QString::fromStdString(added)};
                                      }});
    window.show();
    side.presentAtLaunch();
    side.model().reopen(OnboardingScene::projects);
    // Reopening the projects scene still has to wait for discovery before any row exists.
    ASSERT_TRUE(hubtest::waitUntil([&] { return side.model().projects().has_value(); }));
    appSideSettle();
    QWidget& overlay = side.overlay();
    // Each row's object name ends in the project's folder name.
    auto* row = overlay.findChild<QWidget*>("onboarding-project-atlas");
    ASSERT_TRUE(row);
    auto* path = row->findChild<qevkitui::MiddleCutText*>("onboarding-project-path");
    ASSERT_TRUE(path);
    // fullText holds the whole path even when the shown text is cut in the middle.
    EXPECT_TRUE(path->fullText().endsWith("/atlas")) << path->fullText().toStdString();
    // A watched folder whose review was never run is measured as never opened.
    auto* chip = row->findChild<ivukitui::CrewStateChip*>("onboarding-project-state");
    ASSERT_TRUE(chip);
    EXPECT_FALSE(chip->words().isEmpty());

    // The picked folder is in the configured watch roots as soon as the click returns, while its
    // row appears only after discovery runs again, hence the polling with a settle on each round.
    appSideButton(overlay, "onboarding-add-folder")->click();
    EXPECT_EQ(picks, 1);
    const auto& roots = state.configuration().qevConfig().watchRoots;
    EXPECT_NE(std::find(roots.begin(), roots.end(), added), roots.end());
    ASSERT_TRUE(hubtest::waitUntil([&] {
        appSideSettle();
        return overlay.findChild<QWidget*>("onboarding-project-borealis") != nullptr;
    }));
    auto* borealis = overlay.findChild<QWidget*>("onboarding-project-borealis");
    // The added row carries the watching marker.
    EXPECT_TRUE(borealis->findChild<QWidget*>("onboarding-project-watching"));
}

}  // namespace
