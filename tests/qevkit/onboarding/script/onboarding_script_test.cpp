/*
 * Checks the onboarding script: how stored scene names resolve, how scenes are numbered, the
 * answers each script asks for, and the problems a scene list can have. It also checks the default
 * answers and what each scene still needs.
 */
#include "qevkit/onboarding/script/onboarding_script.h"

#include <gtest/gtest.h>

namespace qevkit::onboarding {
namespace {

using S = OnboardingScene;
using P = OnboardingScript::Problem;

TEST(OnboardingScriptTest, ScenesAndTheirNames) {
    // Older stored names map to current scenes. Matching is case sensitive, so "Welcome" resolves
    // to nothing.
    EXPECT_EQ(resolvingStoredScene("speech"), S::ivu);
    EXPECT_EQ(resolvingStoredScene("microphone"), S::ivu);
    EXPECT_EQ(resolvingStoredScene("answers"), S::ivu);
    EXPECT_EQ(resolvingStoredScene("language"), S::welcome);
    EXPECT_EQ(resolvingStoredScene("Welcome"), std::nullopt);
    const auto& v = OnboardingScript::vantorel();
    // number counts from 1 and gives 0 for a scene not in the script, where index gives nothing.
    EXPECT_EQ(v.number(S::crew), 6u);
    const OnboardingScript partial{OnboardingApp::vantorel, {S::welcome}};
    EXPECT_EQ(partial.number(S::crew), 0u);
    EXPECT_EQ(partial.index(S::crew), std::nullopt);
    EXPECT_EQ(v.finalScene(), S::crew);
    using A = OnboardingAnswer;
    EXPECT_EQ(v.asked(), (std::vector<A>{A::language, A::companyName, A::whatYouBuild, A::watch, A::engine, A::persona,
                                         A::speak, A::microphone, A::crewSize}));
    EXPECT_EQ(OnboardingScript::script(OnboardingApp::qevPipeline).scenes[1], S::ivu);
}

TEST(OnboardingScriptTest, Problems) {
    // An empty list reports only empty.
    EXPECT_EQ(OnboardingScript::problems({}), std::vector<P>{P{P::Kind::empty}});
    const std::vector<S> eight(8, S::welcome);
    // Eight scenes report overCeiling with the count 8, and the repeated welcome is reported once.
    EXPECT_EQ(OnboardingScript::problems(eight),
              (std::vector<P>{P{P::Kind::overCeiling, 8}, P{P::Kind::repeated, 0, S::welcome}}));
    const std::vector<S> list = {S::company, S::company, S::ivu, S::ivu, S::company};
    // A list that does not start with welcome gets welcomeNotFirst, then one repeated entry per
    // repeated scene, in order of first appearance.
    EXPECT_EQ(OnboardingScript::problems(list),
              (std::vector<P>{P{P::Kind::welcomeNotFirst}, P{P::Kind::repeated, 0, S::company},
                              P{P::Kind::repeated, 0, S::ivu}}));
    // Both built-in scripts pass.
    EXPECT_TRUE(OnboardingScript::problems(OnboardingScript::vantorel().scenes).empty());
    EXPECT_TRUE(OnboardingScript::problems(OnboardingScript::qevPipeline().scenes).empty());
}

TEST(OnboardingScriptTest, AnswersAndRequirements) {
    const OnboardingAnswers a;
    EXPECT_EQ(a.crewSize, 10);
    EXPECT_EQ(a.length, IvuResponseLength::medium);
    EXPECT_EQ(a.engine, OnboardingEngine::local);
    EXPECT_EQ(a.language, LanguageSetting::Selection::matchThisMac());
    EXPECT_EQ(a.ivu, std::nullopt);
    EXPECT_TRUE(a.toWatch.empty());
    OnboardingAnswers b;
    b.companyName = " \n ";
    b.whatYouBuild = "tools";
    // A name of only whitespace counts as missing, and welcome needs nothing.
    EXPECT_EQ(missing(S::company, b), std::vector<OnboardingRequirement>{OnboardingRequirement::companyName});
    b.companyName = "Acme Works";
    EXPECT_TRUE(missing(S::company, b).empty());
    EXPECT_TRUE(missing(S::welcome, OnboardingAnswers{}).empty());
    // An unknown raw value gives no enum value.
    EXPECT_EQ(fromRawValue<OnboardingSpeak>("loud"), std::nullopt);
    EXPECT_EQ(fromRawValue<OnboardingMic>("pushToTalk"), OnboardingMic::pushToTalk);
}

}  // namespace
}  // namespace qevkit::onboarding
