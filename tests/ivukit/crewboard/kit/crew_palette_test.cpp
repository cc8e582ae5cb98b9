/*
 * Tests the crew board's colours. The two host palettes share ink and muted text but differ in
 * card surface, line and accent, and host raw values parse only for known hosts. State tones and
 * department hues follow set mappings.
 */
#include <gtest/gtest.h>

#include "ivukit/crewboard/kit/crew_palette.h"

namespace ivukit {
namespace {

TEST(CrewPalette, HostsDifferOnlyInSurfacesAndAccent) {
    const CrewPalette mine = CrewPalette::of(CrewBoardHost::vantorel);
    const CrewPalette sibling = CrewPalette::of(CrewBoardHost::qevPipeline);
    EXPECT_EQ(mine.card, qevkit::VantorColor::panelElevated);
    EXPECT_EQ(mine.raised, qevkit::VantorColor::panel);
    EXPECT_EQ(sibling.card, qevkit::IvuColor::card);
    EXPECT_EQ(mine.ink, sibling.ink);
    EXPECT_EQ(mine.muted, sibling.muted);
    EXPECT_NE(mine.line, sibling.line);
    EXPECT_EQ(sibling.accent, qevkit::VantorAccent::qevPipeline);
    EXPECT_EQ(qevkit::fromRawValue<CrewBoardHost>("qevPipeline"), CrewBoardHost::qevPipeline);
    EXPECT_EQ(qevkit::fromRawValue<CrewBoardHost>("finder"), std::nullopt);
}

TEST(CrewPalette, StateTonesAndDepartmentHues) {
    using K = qevkit::HonestState::Kind;
    // Never opened gets a lighter tint, 0.10, than the three reviewed states, 0.14.
    EXPECT_EQ(CrewStateTone::of(K::neverOpened).tint, 0.10);
    for (const K kind : {K::partiallyReviewed, K::completeClean, K::completeWithFindings})
        EXPECT_EQ(CrewStateTone::of(kind).tint, 0.14);
    // Partial and with-findings share ink but differ in symbol, so the two can still be told
    // apart.
    EXPECT_EQ(CrewStateTone::of(K::partiallyReviewed).ink, CrewStateTone::of(K::completeWithFindings).ink);
    EXPECT_NE(CrewStateTone::of(K::partiallyReviewed).symbol, CrewStateTone::of(K::completeWithFindings).symbol);
    using D = qevkit::crew::CrewDepartment;
    EXPECT_EQ(CrewDepartmentHue::hue(D::design), qevkit::IconHue::violet);
    EXPECT_EQ(CrewDepartmentHue::hue(D::sales), qevkit::IconHue::magenta);
    // Support reuses product's hue.
    EXPECT_EQ(CrewDepartmentHue::hue(D::support), CrewDepartmentHue::hue(D::product));
}

}  // namespace
}  // namespace ivukit
