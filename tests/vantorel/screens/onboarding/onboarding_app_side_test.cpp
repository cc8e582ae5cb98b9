// The application's side of the first-run flow over a real hub: it opens at
// start-up on a first run, stays closed after a skip until the menu reopens
// it, and offers the projects the overview's discovery found.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>

#include "support/hub/hub_test_support.h"
#include "support/test_env.h"
#include "vantorel/screens/onboarding/onboarding_app_side.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace {

using qevkit::onboarding::OnboardingFlowModel;
using qevkit::onboarding::OnboardingScene;

TEST(OnboardingAppSideTest, FirstRunSkipAndTheMenu) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("atlas");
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
    EXPECT_TRUE(hubtest::waitUntil([&] { return side.model().projects().has_value(); }));
    ASSERT_TRUE(side.model().projects());
    bool atlas = false;
    for (const auto& p : *side.model().projects()) atlas = atlas || p.root.ends_with("/atlas");
    EXPECT_TRUE(atlas);

    side.model().skip();
    EXPECT_TRUE(side.overlay().isHidden());
    side.presentAtLaunch();
    EXPECT_EQ(side.model().phase(), OnboardingFlowModel::Phase::hidden);
    side.reopenFromMenu();
    EXPECT_EQ(side.model().scene(), OnboardingScene::welcome);
    EXPECT_TRUE(side.overlay().isVisible());

    // An own-key choice asks for the settings window once the flow closes.
    side.model().reopen(OnboardingScene::reviews);
    auto answers = side.model().answers();
    answers.engine = qevkit::onboarding::OnboardingEngine::ownKey;
    side.model().setAnswers(answers);
    side.model().goContinue();
    EXPECT_FALSE(state.navigation().pendingSettingsWindow());
    vantorel::SettingsTabRequest::shared().takePending();
    auto* skip = side.overlay().findChild<QAbstractButton*>("onboarding-skip");
    ASSERT_TRUE(skip);
    skip->click();
    EXPECT_TRUE(side.overlay().isHidden());
    EXPECT_TRUE(state.navigation().pendingSettingsWindow());
    // ... on the AI-engine tab.
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), qevkit::SettingsTab::zephraai);
}

}  // namespace
