#include <gtest/gtest.h>

#include "vantorel/services/history/history_rig.h"

namespace {

using historytest::HistoryRig;

TEST(JourneyService, AllProjectsAskNoResume) {
    HistoryRig rig;
    ASSERT_TRUE(rig.await([&](auto done) { rig.journeyService->ensureJourneyLoaded(done); }));
    EXPECT_TRUE(rig.journey.loadState().isReady());
    // "*" is the scope key used when no project is selected.
    EXPECT_EQ(rig.journey.loadedScopeKey(), "*");
    EXPECT_EQ(rig.journey.entries().size(), 2u);
    EXPECT_EQ(rig.journey.inputs().size(), 1u);
    EXPECT_FALSE(rig.journey.resume());
    EXPECT_EQ(rig.journey.note(), std::nullopt);
    EXPECT_TRUE(rig.journey.hasMechanicalDays());
    // No resume call is made when no project is selected.
    for (const auto& call : rig.calls()) EXPECT_NE(call.at(0), "resume");
    EXPECT_EQ(rig.journey.briefActionTitle(), "Copy journey brief");
    EXPECT_TRUE(rig.journey.briefMarkdown("1.0")->starts_with("# Journey — all projects"));
    EXPECT_TRUE(rig.journeyService->briefMarkdown()->ends_with(
        "Vantorel 0.0.9 · read-only over the kestrune CLI · nothing here was written by Vantorel."));

    // The same scope again loads nothing.
    const auto before = rig.calls().size();
    ASSERT_TRUE(rig.await([&](auto done) { rig.journeyService->ensureJourneyLoaded(done); }));
    EXPECT_EQ(rig.calls().size(), before);
}

TEST(JourneyService, OnlyTheDaysFailing) {
    HistoryRig rig(nlohmann::json{{"journey", {{"stderr", "Usage: kestrune-query"}, {"exit", 1}}}});
    rig.history.setSelectedProject("app");
    ASSERT_TRUE(rig.await([&](auto done) { rig.journeyService->loadJourneySurface(done); }));
    EXPECT_TRUE(rig.journey.loadState().isReady());
    EXPECT_TRUE(rig.journey.entries().empty());
    EXPECT_TRUE(rig.journey.unsupported());
    ASSERT_TRUE(rig.journey.resume());
    EXPECT_EQ(rig.journey.note(),
              std::optional<std::string>("this kestrune build has no “journey” verb — update the kestrune CLI to get "
                                         "the memory and journey layers · two days only"));
    EXPECT_EQ(rig.journey.briefActionTitle(), "Copy resume brief");
}

TEST(JourneyService, AllThreeFailingAlike) {
    const nlohmann::json broken = {{"stderr", "archive locked"}, {"exit", 1}};
    HistoryRig rig(nlohmann::json{{"journey", broken}, {"inputs", broken}, {"resume", broken}});
    rig.history.setSelectedProject("app");
    ASSERT_TRUE(rig.await([&](auto done) { rig.journeyService->loadJourneySurface(done); }));
    EXPECT_EQ(rig.journey.loadState(), qevkit::LoadState::error("archive locked"));
    EXPECT_EQ(rig.journey.note(), std::optional<std::string>("archive locked"));
    EXPECT_FALSE(rig.journey.unsupported());
    // A load that fails completely never sets the last-refresh mark.
    EXPECT_FALSE(rig.activity.lastRefresh());
}

TEST(JourneyService, ANewerLoadOvertakesAnOlderOne) {
    HistoryRig rig(nlohmann::json{
        {"journey:--project", {{"sleepMs", 1500}, {"stdout", R"({"command":"journey","entries":[]})"}}}});
    int finished = 0;
    rig.history.setSelectedProject("app");
    rig.journeyService->loadJourneySurface([&] { ++finished; });
    rig.history.setSelectedProject(std::nullopt);
    rig.journeyService->loadJourneySurface([&] { ++finished; });
    // Both completions fire, but the state holds the unscoped answer: scope "*" and two entries,
    // not the empty list of the slower load.
    ASSERT_TRUE(hubtest::waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(rig.journey.loadedScopeKey(), "*");
    EXPECT_EQ(rig.journey.entries().size(), 2u);
    EXPECT_FALSE(rig.journey.resume());
}

}  // namespace
