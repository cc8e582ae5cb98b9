#include <gtest/gtest.h>

#include "qevkit/foundation/keychain/keychain.h"
#include "support/history/kestrune_standin.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/history/session_history_state.h"

namespace {

// The hub over the stand-in tool: the listing reaches the alert rows, the
// data export, the hand-off brief and the room baton's snippet.
TEST(SessionHistoryWiring, TheHubPublishesTheArchiveToItsNeighbours) {
    hubtest::Hub hub;
    const std::string folder = testsupport::TestEnv::current().root + "/tool";
    hub.defaults.set("kestruneOverride",
                     testsupport::kestrune::installStandin(
                         folder, nlohmann::json{{"project:app",
                                                 {{"stdout", "[t] app/main (user): finish the parser\n"},
                                                  {"stderr", "kestrune.key missing"}}}}));
    // An in-memory keychain gives the tool's key lookup an empty store.
    auto& state = hub.make([](vantorel::HubContext& c) { c.keychain = std::make_shared<qevkit::InMemoryKeychain>(); });
    bool listed = false;
    state.historyService().selectProject("app", [&] { listed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return listed; }));
    ASSERT_EQ(state.sessionHistory().exchanges().size(), 1u);

    std::vector<std::string> ids;
    for (const auto& row : state.alerts().alerts()) ids.push_back(row.id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "kestrune.key"), ids.end());

    const auto facts = state.context().neighbours.exports.sessionHistory();
    EXPECT_EQ(facts.selectedProject, std::optional<std::string>("app"));
    ASSERT_EQ(facts.exchanges.size(), 1u);
    // The body is the text after the speaker tag of the stdout line.
    EXPECT_EQ(facts.exchanges[0].body, "finish the parser");

    std::string brief;
    // The single listed exchange is the selected one; the brief is delivered later through the
    // callback.
    state.historyHandoffText(*state.sessionHistory().selectedExchange(), [&](std::string t) { brief = std::move(t); });
    ASSERT_TRUE(hubtest::waitUntil([&] { return !brief.empty(); }));
    EXPECT_NE(brief.find("finish the parser"), std::string::npos);
}

}  // namespace
