// The toolbar's status cluster and its read-out, from the state alone.
#include <gtest/gtest.h>

#include "vantorel/shell/toolbar/status_cluster.h"

using namespace vantorel;
using Part = StatusCluster::Part;
using Items = std::vector<StatusCluster::Item>;

// A default status has no environment result. The dot says not checked yet, and every arrangement
// is empty, since there is nothing to show.
TEST(StatusCluster, NothingKnownYet) {
    const ShellStatus status;
    const StatusCluster c = StatusCluster::make(status);
    EXPECT_EQ(c.dot, StatusCluster::Dot::notCheckedYet);
    EXPECT_TRUE(c.full.empty());
    EXPECT_TRUE(c.compact.empty());
    EXPECT_TRUE(c.minimal.empty());
    EXPECT_EQ(toolbarStatusA11y(status), "Environment not checked yet");
}

TEST(StatusCluster, ReadyWithSessionsFindingsAndAnAlert) {
    ShellStatus s;
    s.env.kind = qevkit::EnvCheckState::Kind::ready;
    s.liveActive = 2;
    s.unreadFindings = 5;
    s.openAlerts = 1;
    s.stats = ShellStatus::Stats{12400, 7};
    // The same data at three widths. Full lists live, findings, stats and alerts, with stats as
    // count then projects, 12400 · 7 proj. Compact drops stats and shortens findings to Q5.
    // Minimal keeps only the live count.
    const StatusCluster c = StatusCluster::make(s);
    EXPECT_EQ(c.dot, StatusCluster::Dot::active);
    EXPECT_EQ(c.full, (Items{{Part::live, "2 live"},
                             {Part::findings, "Findings 5"},
                             {Part::stats, "12400 · 7 proj"},
                             {Part::alerts, "1"}}));
    EXPECT_EQ(c.compact, (Items{{Part::live, "2"}, {Part::findings, "Q5"}, {Part::alerts, "1"}}));
    EXPECT_EQ(c.minimal, (Items{{Part::live, "2"}}));
    // The accessible text picks singular or plural per count: 2 sessions and 1 alert here, then 1
    // session and 3 alerts after the change below.
    EXPECT_EQ(toolbarStatusA11y(s), "Environment OK, 2 live sessions, Findings 5 unread, 1 alert");
    s.liveActive = 1;
    s.openAlerts = 3;
    EXPECT_EQ(toolbarStatusA11y(s), "Environment OK, 1 live session, Findings 5 unread, 3 alerts");
}

TEST(StatusCluster, AProblemReplacesTheStatistics) {
    ShellStatus s;
    s.env = qevkit::EnvCheckState::problem("node not found. Set its path in Settings.");
    s.stats = ShellStatus::Stats{1, 1};
    // A problem turns the dot idle and becomes the full arrangement's only item, pushing out the
    // stats set to 1 and 1. The accessible text uses a fixed phrase rather than the message.
    const StatusCluster c = StatusCluster::make(s);
    EXPECT_EQ(c.dot, StatusCluster::Dot::idle);
    EXPECT_EQ(c.full, (Items{{Part::problem, "node not found. Set its path in Settings."}}));
    EXPECT_EQ(toolbarStatusA11y(s), "Environment needs attention");
}
