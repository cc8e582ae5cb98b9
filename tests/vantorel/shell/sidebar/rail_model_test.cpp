// The sidebar's rail as data: its items, read-outs, footer and bylaw badge.
#include <gtest/gtest.h>

#include "vantorel/shell/sidebar/rail_model.h"

using namespace vantorel;

// The record section holds all five destinations, overview first and team last. Tooltips append
// the Ctrl shortcut. The accessible description spells the modifier out as Control, followed by
// the position number, 3 for bylaw.
TEST(RailModel, OneSectionWithEveryDestination) {
    const auto list = items(WorkspaceRailSection::record);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].id(), "overview");
    EXPECT_EQ(list[4].id(), "team");
    EXPECT_EQ(heading(WorkspaceRailSection::record), "The Record");
    EXPECT_EQ(list[0].tooltip(), "Overview · Ctrl+1");
    EXPECT_EQ(list[2].hint(), "Show Bylaw.");
    EXPECT_EQ(list[2].accessibilityDescription(), "Bylaw, the rules your coding agents must follow, Control 3");
}

TEST(RailModel, FooterStatusAndBylawBadge) {
    EXPECT_EQ(WorkspaceStatusLine::text({}), "Checking environment…");
    EXPECT_EQ(WorkspaceStatusLine::text(qevkit::EnvCheckState::ready()), "Environment ready");
    EXPECT_EQ(WorkspaceStatusLine::text(qevkit::EnvCheckState::problem("anything")), "Environment needs attention");
    // The badge reads count over total, even when the count exceeds the total, as 7/5. A total of
    // zero or less gives a question mark whatever the count.
    EXPECT_EQ(BylawRailBadge::text(4, 0), "?");
    EXPECT_EQ(BylawRailBadge::text(0, 3), "0/3");
    EXPECT_EQ(BylawRailBadge::text(7, 5), "7/5");
    EXPECT_EQ(BylawRailBadge::text(1, -2), "?");
}
