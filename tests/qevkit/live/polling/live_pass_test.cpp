/*
 * Tests the live polling pass: pollInterval turning a seconds value into a bounded duration, and
 * apply updating a Board from a scan report by clearing filters that nothing matches and deciding
 * whether to stamp a refresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qevkit/live/polling/live_pass.h"

namespace {

using namespace std::chrono_literals;
namespace pass = qevkit::LivePass;

// Builds a session with only id, project and surface set; surface defaults to "Codex" so filter
// tests can match it without naming it.
qevkit::LiveSession projectSession(std::string id, std::string project, std::string surface = "Codex") {
    qevkit::LiveSession s;
    s.id = std::move(id);
    s.project = std::move(project);
    s.surface = std::move(surface);
    return s;
}

// Under two seconds, negative or NaN falls back to 2s, a fractional value keeps its milliseconds,
// and huge or infinite values stop at 86400s, one day.
TEST(LivePassTest, PollIntervalTable) {
    EXPECT_EQ(pass::pollInterval(0), 2s);
    EXPECT_EQ(pass::pollInterval(1.5), 2s);
    EXPECT_EQ(pass::pollInterval(-3), 2s);
    EXPECT_EQ(pass::pollInterval(std::nan("")), 2s);
    EXPECT_EQ(pass::pollInterval(2.5), 2500ms);
    EXPECT_EQ(pass::pollInterval(7), 7s);
    EXPECT_EQ(pass::pollInterval(std::numeric_limits<double>::infinity()), 86400s);
    EXPECT_EQ(pass::pollInterval(1e300), 86400s);
}

// Only the project filter is stale: the one session has project "kept" but surface "Codex", so the
// surface filter survives.
TEST(LivePassTest, FiltersThatNoSessionMatchesAreCleared) {
    pass::Board board;
    board.filterProject = "gone";
    board.filterSurface = "Codex";
    qevkit::LiveScanReport report;
    report.sessions = {projectSession("a", "kept")};
    auto changes = pass::apply(board, report, {}, false, true);
    EXPECT_TRUE(changes.filterProject);
    EXPECT_EQ(board.filterProject, "");
    EXPECT_FALSE(changes.filterSurface);
    EXPECT_EQ(board.filterSurface, "Codex");
    EXPECT_TRUE(board.state.isReady());
}

// A ready board with an empty report changes nothing, so stampRefresh follows only the fourth
// argument; a default Board counts as a first load.
TEST(LivePassTest, AnIdenticalPassStampsNothingUnlessForced) {
    pass::Board board;
    board.state = qevkit::LoadState::ready();
    EXPECT_FALSE(pass::isFirstLoad(board));
    EXPECT_FALSE(pass::apply(board, {}, {}, false, false).stampRefresh);
    EXPECT_TRUE(pass::apply(board, {}, {}, true, false).stampRefresh);
    pass::Board fresh;
    EXPECT_TRUE(pass::isFirstLoad(fresh));
}

}  // namespace
