/*
 * Checks onboarding wording in the shared English table: scene titles and ledes for Vantorel, step
 * counters, crew size lines, finish lines, the list of missing answers and number grouping. It
 * also checks the step dots, whose width and opacity show where a scene sits in its script.
 */
#include "qevkit/onboarding/flow/onboarding_words.h"

#include <gtest/gtest.h>

namespace qevkit::onboarding {
namespace {

TEST(OnboardingWordsTest, TitlesLedesAndNumbers) {
    const L10n& l10n = L10n::shared();
    EXPECT_EQ(OnboardingWords::title(l10n, OnboardingScene::welcome, OnboardingApp::vantorel, ""),
              "Welcome to Vantorel.");
    EXPECT_EQ(OnboardingWords::title(l10n, OnboardingScene::crew, OnboardingApp::vantorel, ""), "Your Crew");
    // The welcome lede writes out the step count it is given.
    EXPECT_NE(OnboardingWords::lede(l10n, OnboardingScene::welcome, OnboardingApp::vantorel, 6).find("6 short steps"),
              std::string::npos);
    EXPECT_EQ(OnboardingWords::stepOf(l10n, 1, 6), "1 of 6");
    EXPECT_EQ(OnboardingWords::crewLine(l10n, 20), "20 — adds marketing, design, platform and mobile");
    EXPECT_EQ(OnboardingWords::crewLine(l10n, 40), "40 — adds operations, sales, data, cloud and a red team");
    // finishTitle trims the name and leaves it out when nothing remains.
    EXPECT_EQ(OnboardingWords::finishTitle(l10n, "  "), "You're set.");
    EXPECT_EQ(OnboardingWords::finishTitle(l10n, " Ada "), "You're set, Ada.");
    EXPECT_EQ(OnboardingWords::finishOpen(l10n, OnboardingApp::vantorel), "Open Vantorel");
    EXPECT_EQ(OnboardingWords::stillNeeded(l10n, {OnboardingRequirement::whatYouBuild}),
              "Still needed: What you build, in one line");
    EXPECT_EQ(OnboardingWords::wholeNumber(l10n, 12345), "12,345");
}

TEST(OnboardingWordsTest, StepDots) {
    using D = OnboardingSteps::Dot;
    const auto& script = OnboardingScript::vantorel();
    const auto first = OnboardingSteps::of(script, OnboardingScene::welcome);
    EXPECT_EQ(first.current, 1u);
    // The current dot is 32 wide at 0.8 opacity. Dots after it are 6 at 0.12, and dots before it
    // are 6 at 0.4.
    EXPECT_EQ(first.dots()[0], (D{32, 0.8}));
    EXPECT_EQ(first.dots()[1], (D{6, 0.12}));
    const auto last = OnboardingSteps::of(script, OnboardingScene::crew);
    EXPECT_EQ(last.current, 6u);
    EXPECT_EQ(last.dots()[0], (D{6, 0.4}));
    EXPECT_EQ(last.dots()[5], (D{32, 0.8}));
    const OnboardingScript twice{OnboardingApp::vantorel,
                                 {OnboardingScene::welcome, OnboardingScene::company, OnboardingScene::company}};
    // A repeated scene is numbered by its first place, so company is step 2, not 3.
    EXPECT_EQ(OnboardingSteps::of(twice, OnboardingScene::company).current, 2u);
}

}  // namespace
}  // namespace qevkit::onboarding
