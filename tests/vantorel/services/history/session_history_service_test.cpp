#include <gtest/gtest.h>

#include "vantorel/services/history/history_rig.h"

namespace {

using historytest::HistoryRig;
using qevkit::history::KestruneExchange;

// One listing line with a fixed timestamp, app/main and the role user, followed by body.
std::string historyRow(const std::string& body) { return "[2026-03-01 09:30] app/main (user): " + body + "\n"; }

TEST(SessionHistoryService, TheNewestListingWinsOverASlowerOlderOne) {
    // Scenario keys such as "search:first" match a search for that term; the first search sleeps
    // 1.5 s so it ends after the second.
    HistoryRig rig(nlohmann::json{{"search:first", {{"sleepMs", 1500}, {"stdout", historyRow("old answer")}}},
                                  {"search:second", {{"stdout", historyRow("new answer")}}}});
    int finished = 0;
    rig.history.setSearchTerm("first");
    rig.service->runSearch([&] { ++finished; });
    rig.history.setSearchTerm("second");
    rig.service->runSearch([&] { ++finished; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return finished == 2; }));
    // Only the newer answer's single row is kept, even though the slower completion still counted.
    ASSERT_EQ(rig.history.exchanges().size(), 1u);
    EXPECT_EQ(rig.history.exchanges()[0].body, "new answer");
    EXPECT_TRUE(rig.history.loadState().isReady());

    // A project listing overtaken by a search alike.
    rig.scenario(nlohmann::json{{"project:app", {{"sleepMs", 1500}, {"stdout", historyRow("listing")}}},
                                {"search:later", {{"stdout", historyRow("searched")}}}});
    finished = 0;
    rig.service->selectProject("app", [&] { ++finished; });
    // Selecting a project clears the search term at once.
    EXPECT_EQ(rig.history.searchTerm(), "");
    // The padded term is trimmed: the recorded call reads "later", scoped with --project app
    // because app is selected.
    rig.history.setSearchTerm("  later ");
    rig.service->runSearch([&] { ++finished; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(rig.history.exchanges().at(0).body, "searched");
    const auto calls = rig.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::vector<std::string>{"search", "later", "--project", "app"}),
              calls.end());
}

TEST(SessionHistoryService, ABlankSearchStartsNothing) {
    HistoryRig rig;
    rig.history.setSearchTerm(" \n ");
    bool done = false;
    rig.service->runSearch([&] { done = true; });
    // The completion runs before runSearch returns, and the load state stays idle.
    EXPECT_TRUE(done);
    EXPECT_TRUE(rig.calls().empty());
    EXPECT_EQ(rig.history.loadState(), qevkit::LoadState::idle());
}

TEST(SessionHistoryState, SelectionFollowsTheSameExchange) {
    // Each id becomes an exchange with the role "User" for id c and "assistant" for all others.
    auto rows = [](std::vector<std::string> ids) {
        std::vector<KestruneExchange> out;
        for (auto& id : ids) out.push_back({id, "t", "p", "-", id == "c" ? "User" : "assistant", "b"});
        return out;
    };
    struct Case {
        std::vector<std::string> ids;
        std::optional<std::string> prior;
        std::optional<std::string> selected;
    };
    // A prior id that is still present is kept. With abc-2 gone and abc present, abc is selected;
    // with abc gone and abc-2 present, abc-2 is selected. With no related id the first row is
    // taken, and with no rows there is no selection.
    const std::vector<Case> cases = {
        {{"a", "abc", "abc-2"}, "abc-2", "abc-2"},
        {{"x", "abc", "abc-3"}, "abc-2", "abc"},
        {{"x", "abc-2"}, "abc", "abc-2"},
        {{"x", "y"}, "abc", "x"},
        {{}, "abc", std::nullopt},
        {{"x", "y"}, std::nullopt, "x"},
    };
    for (const auto& c : cases) {
        vantorel::SessionHistoryState state;
        state.applyRows(rows(c.ids), std::nullopt, c.prior);
        EXPECT_EQ(state.selectedExchangeId(), c.selected);
    }
    vantorel::SessionHistoryState state;
    state.applyRows(rows({"a", "c"}), std::nullopt, std::string("a"));
    // "USER" matches the role "User", and the selection moves from a, now filtered out, to c.
    state.setRoleFilter("USER");
    ASSERT_EQ(state.filteredExchanges().size(), 1u);
    EXPECT_EQ(state.selectedExchangeId(), std::optional<std::string>("c"));
    EXPECT_EQ(state.selectedExchange()->id, "c");
    state.setRoleFilter("nobody");
    // A filter that matches nothing clears the selection.
    EXPECT_EQ(state.selectedExchangeId(), std::nullopt);
}

TEST(SessionHistoryService, StatisticsAndProjects) {
    HistoryRig rig;
    ASSERT_TRUE(rig.await([&](auto done) { rig.service->loadStatsAndProjects(done); }));
    ASSERT_TRUE(rig.history.stats());
    EXPECT_EQ(rig.history.stats()->exchanges, 42);
    EXPECT_EQ(rig.history.projects().size(), 2u);
    EXPECT_TRUE(rig.history.loadState().isReady());
    EXPECT_TRUE(rig.activity.lastRefresh());

    // The statistics answer, the projects fail: the old values stay.
    rig.scenario(nlohmann::json{
        {"stats",
         {{"stdout",
           R"({"command":"stats","stats":{"exchanges":7,"redactions":0,"sessions":1,"summaries":0,"projects":1}})"}}},
        {"projects", {{"stderr", "projects broke"}, {"exit", 1}}}});
    ASSERT_TRUE(rig.await([&](auto done) { rig.service->loadStatsAndProjects(done); }));
    // The load error carries the projects stderr, and the stats stay at 42 rather than 7: nothing
    // from this round is applied.
    EXPECT_EQ(rig.history.loadState(), qevkit::LoadState::error("projects broke"));
    EXPECT_EQ(rig.history.stats()->exchanges, 42);
    EXPECT_EQ(rig.history.projects().size(), 2u);
    const auto ids = rig.alertIds();
    // The error load state comes back as a kestrune.error row through the rig's rebuild callback.
    EXPECT_NE(std::find(ids.begin(), ids.end(), "kestrune.error"), ids.end());
}

TEST(SessionHistoryService, NodeMissing) {
    HistoryRig rig;
    rig.nodeMissing = true;
    ASSERT_TRUE(rig.await([&](auto done) { rig.service->loadStatsAndProjects(done); }));
    // A missing node shows both as an env problem and as a load error, and the tool is never run.
    EXPECT_EQ(rig.activity.envCheck(), qevkit::EnvCheckState::problem("node not found. Set its path in Settings."));
    EXPECT_EQ(rig.history.loadState(), qevkit::LoadState::error("node not found. Set its path in Settings."));
    EXPECT_FALSE(rig.history.stats());
    const auto ids = rig.alertIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "env.problem"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "kestrune.error"), ids.end());
    EXPECT_TRUE(rig.calls().empty());

    // Selecting a project without the tool still takes the project.
    rig.history.setSearchTerm("x");
    // The overload without a completion still applies the selection and clears the search term.
    rig.service->selectProject("app");
    EXPECT_EQ(rig.history.selectedProject(), std::optional<std::string>("app"));
    EXPECT_EQ(rig.history.searchTerm(), "");

    ASSERT_TRUE(rig.await([&](auto done) { rig.service->refreshRuntime(done); }));
    EXPECT_EQ(rig.history.runtime()->summaryText(), "kestrune runtime: kestrune not configured");
}

TEST(SessionHistoryService, RuntimeAndAKeyMissingNote) {
    HistoryRig rig(nlohmann::json{{"version", {{"stderr", "unknown command: version"}, {"exit", 1}}},
                                  {"search:keys", {{"stdout", historyRow("x")}, {"stderr", "decrypt-failed"}}}});
    ASSERT_TRUE(rig.await([&](auto done) { rig.service->refreshRuntime(done); }));
    EXPECT_EQ(rig.history.runtime()->summaryText(), "kestrune runtime: update kestrune CLI to enable drift detection");
    rig.history.setSearchTerm("keys");
    ASSERT_TRUE(rig.await([&](auto done) { rig.service->runSearch(done); }));
    // The row is still listed even though the same call raises the kestrune.key alert.
    EXPECT_EQ(rig.history.exchanges().size(), 1u);
    const auto ids = rig.alertIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "kestrune.key"), ids.end());
}

}  // namespace
