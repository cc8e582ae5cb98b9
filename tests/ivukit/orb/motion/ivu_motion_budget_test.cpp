/*
 * Checks the motion budget that turns a voice state, a reduce-motion flag and a point size into
 * drawing plans for the orb. It covers the alive and level clamps, the still captions, the ring
 * style for each honest state, the nebula plan and its frame rate, the nebula palettes and the
 * face plan. Most cases are tables of inputs and expected outputs, with out-of-range and
 * non-finite values among them, so each rule is pinned by a worked number. Plans are compared
 * field by field or by equality, so a change to any constant in the budget shows up here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "ivukit/orb/motion/ivu_nebula_palette.h"
#include "ivukit/orb/motion/ivu_pellum_face.h"

namespace ivukit {
namespace {

// Non-finite inputs used throughout to check that each clamp gives a defined value instead of
// passing NaN or infinity on.
constexpr float kMotionNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMotionInf = std::numeric_limits<float>::infinity();
using Voice = IvuVoiceState;
using HonestKind = qevkit::HonestState::Kind;

// alive keeps its result in [0.6, 1]: 0.5 rises to 0.6 and 1.4 falls to 1. Both infinity and NaN
// fall back to 0.6, not to the end of the range they would approach.
TEST(IvuMotionBudget, AliveAndLevelHoldTheirRanges) {
    const std::pair<float, double> alive[] = {
        {0.72f, 0.72f}, {0.5f, 0.6}, {1.4f, 1}, {kMotionInf, 0.6}, {kMotionNaN, 0.6}};
    for (const auto& [in, out] : alive) EXPECT_DOUBLE_EQ(IvuMotionBudget::alive(in), out) << in;

    // level clamps listening and speaking to [0, 1]: -0.2 gives 0 and 1.7 gives 1, while a NaN
    // listening level reads as 1. Thinking, idle and muted carry no level and give 0.
    const std::pair<Voice, double> levels[] = {
        {Voice::listening(-0.2f), 0},          {Voice::speaking(1.7f), 1},
        {Voice::listening(kMotionNaN), 1},     {Voice::speaking(0.25f), 0.25},
        {Voice::of(Voice::Kind::thinking), 0}, {Voice::of(Voice::Kind::idle), 0},
        {Voice::of(Voice::Kind::muted), 0},
    };
    for (const auto& [voice, level] : levels) EXPECT_DOUBLE_EQ(IvuMotionBudget::level(voice), level);
}

// Only speaking, listening and thinking get a caption, and speaking at level 0 still gets one.
// Idle, muted and unavailable give no word.
TEST(IvuMotionBudget, StillWordsNameOnlyTheActiveStates) {
    EXPECT_EQ(IvuMotionBudget::stillWord(Voice::speaking(0)), "Speaking");
    EXPECT_EQ(IvuMotionBudget::stillWord(Voice::listening(0.4f)), "Listening");
    EXPECT_EQ(IvuMotionBudget::stillWord(Voice::of(Voice::Kind::thinking)), "Thinking");
    for (const auto kind : {Voice::Kind::idle, Voice::Kind::muted, Voice::Kind::unavailable})
        EXPECT_EQ(IvuMotionBudget::stillWord(Voice::of(kind)), std::nullopt);
    // The still cutoff is inclusive: 32 points draws still, and anything larger, even 32.5,
    // animates.
    EXPECT_TRUE(IvuMotionBudget::drawsStill(32));
    EXPECT_FALSE(IvuMotionBudget::drawsStill(32.5));
}

TEST(IvuOrbRing, EachHonestStateHasItsStyle) {
    EXPECT_EQ(IvuOrbRing::style(HonestKind::neverOpened), IvuOrbRing::Style::dashed);
    EXPECT_EQ(IvuOrbRing::style(HonestKind::partiallyReviewed), IvuOrbRing::Style::broken);
    EXPECT_EQ(IvuOrbRing::style(HonestKind::completeClean), IvuOrbRing::Style::whole);
    EXPECT_EQ(IvuOrbRing::style(HonestKind::completeWithFindings), IvuOrbRing::Style::filledDisc);
}

TEST(IvuNebulaPlan, TheBudgetPlansByVoiceSizeAndReduceMotion) {
    const auto live = IvuNebulaPlan::live;
    struct Row {
        Voice voice;
        bool reduce;
        double size;
        IvuNebulaPlan plan;
    };
    // Size 32 and reduce motion both give the same still plan, even at 126 points; from 33 points
    // up the voice picks the plan. Full speaking runs at 30 fps with the mote ratio as time scale,
    // and an infinite speaking level plans like silent listening. A NaN listening level takes time
    // scale 1.8, and idle and unavailable drop to 12 fps.
    const Row rows[] = {
        {Voice::speaking(1), false, 32, IvuNebulaPlan::still(5.6, 0.32)},
        {Voice::speaking(1), true, 126, IvuNebulaPlan::still(5.6, 0.32)},
        {Voice::speaking(1), false, 33, live(30, 1 + 19.0 / 11.0, 1.0)},
        {Voice::speaking(kMotionInf), false, 101, live(30, 1, 0.45)},
        {Voice::listening(0), false, 101, live(30, 1, 0.45)},
        {Voice::listening(kMotionNaN), false, 101, live(30, 1.8, 1.0)},
        {Voice::of(Voice::Kind::thinking), false, 101, live(30, 1, 0.6)},
        {Voice::of(Voice::Kind::idle), false, 101, live(12, 1, 1)},
        {Voice::of(Voice::Kind::unavailable), false, 101, live(12, 1, 1)},
    };
    for (const auto& row : rows) {
        const auto plan = IvuMotionBudget::nebula(row.voice, row.reduce, row.size);
        EXPECT_EQ(plan.kind, row.plan.kind);
        EXPECT_EQ(plan.fps, row.plan.fps);
        EXPECT_DOUBLE_EQ(plan.timeScale, row.plan.timeScale);
        EXPECT_DOUBLE_EQ(plan.motion, row.plan.motion);
        EXPECT_DOUBLE_EQ(plan.time, row.plan.time);
    }
    // The full-level speaking time scale above equals the pellum motion's mote ratio, 1 + 19/11,
    // about 2.727.
    EXPECT_DOUBLE_EQ(1 + 19.0 / 11.0, IvuPellumMotion::speakingMoteRatio);
}

TEST(IvuNebulaPlan, EffectiveRateFollowsTheDriftBetweenTwelveAndThePlan) {
    // effectiveFPS moves from 12 toward the plan's rate as drift grows. With a 30 fps plan, drift
    // 0.3 gives 18, a third of the way up, 0.1 gives the floor of 12 and 0.72 the full 30. A 12
    // fps plan stays at 12, and NaN drift keeps the plan's rate.
    const std::tuple<int, double, std::optional<int>> rows[] = {
        {30, 0.72, 30}, {30, 0.3, 18}, {30, 0.1, 12}, {12, 0.1, 12}, {30, std::numeric_limits<double>::quiet_NaN(), 30},
    };
    for (const auto& [fps, drift, expected] : rows)
        EXPECT_EQ(IvuNebulaPlan::live(fps, 1, 1).effectiveFPS(drift), expected) << fps << " " << drift;
    // A still plan has no frame rate at all. shouldRun holds only for a live plan with the first
    // two flags set and the last one clear.
    EXPECT_EQ(IvuNebulaPlan::still(5.6, 0.32).effectiveFPS(1), std::nullopt);
    EXPECT_TRUE(IvuNebulaPlan::shouldRun(IvuNebulaPlan::live(12, 1, 1), true, true, false));
    EXPECT_FALSE(IvuNebulaPlan::shouldRun(IvuNebulaPlan::live(12, 1, 1), true, false, false));
    EXPECT_FALSE(IvuNebulaPlan::shouldRun(IvuNebulaPlan::live(12, 1, 1), true, true, true));
    EXPECT_FALSE(IvuNebulaPlan::shouldRun(IvuNebulaPlan::still(5.6, 0.32), true, true, false));
}

TEST(IvuNebulaPalette, StatesEnergyAndSurfaces) {
    // Complete-clean uses the plain ivu palette, while the other states change fields such as
    // saturation, drift, body range and exposure.
    EXPECT_EQ(IvuNebulaPalette::forState(HonestKind::completeClean), IvuNebulaPalette::ivu());
    const auto never = IvuNebulaPalette::forState(HonestKind::neverOpened);
    EXPECT_FLOAT_EQ(never.saturation, 0.5f);
    EXPECT_FLOAT_EQ(never.driftScale, 0.72f);
    const auto findings = IvuNebulaPalette::forState(HonestKind::completeWithFindings);
    EXPECT_FLOAT_EQ(findings.bodyLo, 0.13f);
    EXPECT_FLOAT_EQ(findings.bodyHi, 0.27f);
    EXPECT_FLOAT_EQ(findings.exposure, 1.32f);

    const auto ivu = IvuNebulaPalette::ivu();
    // energised returns the palette unchanged for zero, negative and infinite energy. Energy 2
    // multiplies exposure by 1.3 and nebGain by 1.6.
    EXPECT_EQ(ivu.energised(0), ivu);
    EXPECT_EQ(ivu.energised(-1), ivu);
    EXPECT_EQ(ivu.energised(std::numeric_limits<double>::infinity()), ivu);
    const auto bright = ivu.energised(2);
    EXPECT_FLOAT_EQ(bright.exposure, 1.25f * 1.3f);
    EXPECT_FLOAT_EQ(bright.nebGain, 1.7f * 1.6f);

    // The pellum palette draws no rings on the desktop surface and four on the night surface.
    EXPECT_EQ(IvuNebulaPalette::pellum().on(IvuOrbSurface::desktop).rings, 0);
    EXPECT_EQ(IvuNebulaPalette::pellum().on(IvuOrbSurface::night).rings, 4);

    // hashKey leaves out driftScale, so palettes that differ only in drift share a key. The pellum
    // palette's key still differs from ivu's.
    auto slower = ivu;
    slower.driftScale = 0.3f;
    EXPECT_EQ(slower.hashKey(), ivu.hashKey());
    EXPECT_EQ(ivu.hashKey(), "0.13,0.4,0.17,0.36,0.15,0.3,0.14,0.07,0,11,1,1.25,0.62,0.075,0.06,0.5,0.17,1.7,1,2.5,1");
    EXPECT_NE(IvuNebulaPalette::pellum().hashKey(), ivu.hashKey());
}

// Size 32 or reduce motion give the still face, which has no loops. 48 points uses bob 7.5 and 49
// points bob 5.5, so the bob value steps between those two sizes.
TEST(IvuPellumFace, PlanBySizeVoiceAndLife) {
    const auto idle = Voice::of(Voice::Kind::idle);
    EXPECT_EQ(IvuPellumFace::plan(Voice::speaking(1), false, 32, 1), IvuPellumFace::still());
    EXPECT_EQ(IvuPellumFace::plan(idle, true, 126, 1), IvuPellumFace::still());
    EXPECT_FALSE(IvuPellumFace::still().hasLoops());
    EXPECT_EQ(IvuPellumFace::plan(idle, false, 48, 1).bob, 7.5);
    EXPECT_EQ(IvuPellumFace::plan(idle, false, 49, 1).bob, 5.5);
    EXPECT_TRUE(IvuPellumFace::plan(idle, false, 33, 1).hasLoops());

    // The amplitude follows the same clamp as alive: 0.5 rises to 0.6, 1.4 falls to 1 and NaN
    // gives 0.6.
    const std::pair<float, double> lives[] = {{0.72f, 0.72f}, {0.5f, 0.6}, {1.4f, 1}, {kMotionNaN, 0.6}};
    for (const auto& [life, amplitude] : lives)
        EXPECT_DOUBLE_EQ(IvuPellumFace::plan(idle, false, 101, life).amplitude, amplitude);

    // A level above 1 is held at coreLevel 1 and leaves core empty. A NaN speaking level gives
    // coreLevel 0 but the same loops, so the level alone does not change which loops run.
    const auto loud = IvuPellumFace::plan(Voice::speaking(1.7f), false, 101, 1);
    EXPECT_EQ(loud.coreLevel, 1.0);
    EXPECT_EQ(loud.core, std::nullopt);
    EXPECT_EQ(loud.tint, IvuPellumFace::Tint::speaking);
    EXPECT_TRUE(loud.hasLoops());
    const auto quiet = IvuPellumFace::plan(Voice::speaking(kMotionNaN), false, 101, 1);
    EXPECT_EQ(quiet.coreLevel, 0.0);
    EXPECT_EQ(quiet.loops(), loud.loops());

    // On a default face, coreLevel by itself does not count as a loop.
    IvuPellumFace onlyLevel;
    onlyLevel.coreLevel = 0.5;
    EXPECT_FALSE(onlyLevel.hasLoops());

    // Listening and thinking set the halo and core values directly: 2.8 and 0.75 for listening,
    // 1.2 and 1.0 for thinking.
    const auto listening = IvuPellumFace::plan(Voice::listening(0.3f), false, 101, 1);
    EXPECT_EQ(listening.halo, 2.8);
    EXPECT_EQ(listening.core, 0.75);
    EXPECT_EQ(listening.tint, IvuPellumFace::Tint::listening);
    const auto thinking = IvuPellumFace::plan(Voice::of(Voice::Kind::thinking), false, 101, 1);
    EXPECT_EQ(thinking.halo, 1.2);
    EXPECT_EQ(thinking.core, 1.0);
}

}  // namespace
}  // namespace ivukit
