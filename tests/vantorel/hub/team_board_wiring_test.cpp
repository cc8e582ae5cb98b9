// The hub's team board: made on first use over the configured endpoint, it
// fills the team state's board and the vault summary other screens read.
#include <gtest/gtest.h>

#include "support/hub/hub_test_support.h"
#include "support/team/team_hub_rig.h"
#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/state/team/team_state.h"

TEST(TeamBoardWiring, TheHubsBoardLoadsTheConfiguredTeam) {
    testsupport::TeamHubRig rig;
    testsupport::StandInTeamBoardCloud& cloud = rig.cloud;
    vantorel::AppState& state = *rig.state;
    EXPECT_EQ(cloud.hits("/v1/devices"), 0);  // nothing loads at start
    bool loaded = false;
    state.teamBoard().ensureTeamBoardLoaded([&] { loaded = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return loaded; }));
    EXPECT_TRUE(state.team().board().enrolled);
    EXPECT_TRUE(state.team().board().devicesState.isReady());
    EXPECT_EQ(state.team().board().roster.size(), 1u);
    EXPECT_EQ(state.team().vaultTeamCount(), 1);
    EXPECT_EQ(state.team().activeVaultRole(), "owner");
    EXPECT_EQ(&state.teamBoard(), &state.teamBoard());
}
