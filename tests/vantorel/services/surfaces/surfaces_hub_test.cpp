// Self-tracking and the surface doctor as the hub publishes them.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace {

using namespace hubtest;
namespace fs = std::filesystem;

// Both watch roots name the same folder, one with a trailing slash. The doctor is expected to
// count them as one runnable root.
TEST(SurfacesHub, SelfTrackingIsPublishedAndFeedsTheDoctor) {
    Hub hub;
    const std::string other = makeRoot("other");
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {other, other + "/"}; });
    auto& state = hub.make();
    auto& surfaces = state.surfaces();
    // No self-tracking check has run yet, so the summary shows the not-checked text rather than a
    // status.
    EXPECT_EQ(surfaces.selfTrackSummary(), "Self-track not checked yet");
    // The hub's first look at the surfaces, taken as it starts.
    ASSERT_TRUE(waitUntil([&] { return surfaces.qevSurfaceDoctor().has_value(); }));
    EXPECT_FALSE(surfaces.qevSurfaceDoctor()->selfTrackReady);
    EXPECT_EQ(surfaces.qevSurfaceDoctor()->runnableRootCount, 1);

    // checkSelfTracking returns its status at once, and the surfaces state publishes that same
    // status. The home holds nothing yet, so the summary names every missing part in a fixed
    // order.
    auto status = state.checkSelfTracking();
    EXPECT_FALSE(surfaces.selfTrackReady());
    EXPECT_EQ(surfaces.selfTrackStatus(), status);
    EXPECT_EQ(surfaces.selfTrackSummary(),
              "Self-track incomplete · missing repo path, .qev/, config.json, tools/qev-auto, Findings watch root");

    // A checkout and the review tool in the home: the repairing pass tracks it.
    const std::string home = hub.home();
    // The checkout folder and the review tool's script under tessary/oxtrel are what the repairing
    // pass needs in order to report ready.
    fs::create_directories(home + "/vantorel");
    testsupport::writeFile(home + "/tessary/oxtrel/tools/qev-auto/qev.mjs", "");
    // The spy counts selfTrackChanged. It must stay at zero until the worker pass lands, and then
    // read exactly one.
    QSignalSpy changed(&surfaces, &vantorel::SurfacesState::selfTrackChanged);
    std::optional<qevkit::ProjectSelfTrack::Status> found;
    state.ensureSelfTracking([&](const auto& s) { found = s; });
    // The pass rewrites repositories on the worker pool: nothing is
    // published, adopted or written on the GUI thread's turn.
    EXPECT_FALSE(found);
    EXPECT_FALSE(surfaces.selfTrackReady());
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    status = *found;
    EXPECT_TRUE(status.isReady()) << status.summaryLine();
    EXPECT_TRUE(surfaces.selfTrackReady());
    EXPECT_EQ(changed.count(), 1);
    const auto& config = state.configuration().qevConfig();
    // After the pass, the tool's folder and the checkout come first, followed by the earlier root.
    // The two spellings of that root are kept as one entry.
    EXPECT_EQ(config.watchRoots, (std::vector<std::string>{home + "/tessary/oxtrel", home + "/vantorel", other}));
    EXPECT_EQ(hub.configService->loadConfig().watchRoots, config.watchRoots);  // saved
    // The pass also writes the Claude settings file into the checkout.
    EXPECT_TRUE(fs::exists(home + "/vantorel/.claude/settings.json"));

    // The next review refresh looks again, with the new flag.
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done && surfaces.qevSurfaceDoctor()->selfTrackReady; }));
    // After the review refresh, the doctor counts three runnable roots: the tool's folder, the
    // checkout and the earlier root.
    EXPECT_EQ(surfaces.qevSurfaceDoctor()->runnableRootCount, 3);
}

// The checkout's .qev is a symlink to another folder, and the pass refuses it. The summary starts
// with that path, the saved watch roots stay as they were, and nothing is written through the
// link.
TEST(SurfacesHub, AFailedPassShowsWhyAndSavesNothing) {
    Hub hub;
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {"/x"}; });
    auto& state = hub.make();
    const std::string home = hub.home();
    fs::create_directories(home + "/vantorel");
    fs::create_directories(home + "/elsewhere");
    fs::create_symlink(home + "/elsewhere", home + "/vantorel/.qev");
    bool done = false;
    state.ensureSelfTracking([&](const auto&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(state.surfaces().selfTrackReady());
    EXPECT_TRUE(state.surfaces().selfTrackSummary().starts_with("Self-track failed: " + home + "/vantorel/.qev"))
        << state.surfaces().selfTrackSummary();
    EXPECT_TRUE(state.surfaces().selfTrackStatus().has_value());
    EXPECT_EQ(hub.configService->loadConfig().watchRoots, (std::vector<std::string>{"/x"}));
    EXPECT_TRUE(fs::is_empty(home + "/elsewhere"));
}

// The edit is assigned right after ensureSelfTracking is asked, while the pass is still running.
// When it finishes, both the added root and the checkout are in the watch roots.
TEST(SurfacesHub, AnEditWhileThePassRunsIsKeptAndThePassRunsAgainFromIt) {
    Hub hub;
    auto& state = hub.make();
    const std::string home = hub.home();
    fs::create_directories(home + "/vantorel");
    testsupport::writeFile(home + "/tessary/oxtrel/tools/qev-auto/qev.mjs", "");
    const std::string added = makeRoot("added");
    bool done = false;
    state.ensureSelfTracking([&](const auto&) { done = true; });
    auto edited = state.configuration().qevConfig();
    edited.watchRoots.push_back(added);
    state.configuration().assignQevConfigIfChanged(edited);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const auto& roots = state.configuration().qevConfig().watchRoots;
    EXPECT_NE(std::find(roots.begin(), roots.end(), added), roots.end());
    EXPECT_NE(std::find(roots.begin(), roots.end(), home + "/vantorel"), roots.end());
    EXPECT_TRUE(state.surfaces().selfTrackReady());
}

}  // namespace

// Agent settings it may not touch make the pass fail where self-tracking is
// shown, with the reason, not read as ready with no hooks in place.
TEST(SurfacesHub, SettingsItLeavesAloneAreShownAsTheFailure) {
    // The settings file holds truncated JSON. The pass fails with the file's path and the reason,
    // and leaves the file byte for byte as it was.
    Hub hub;
    auto& state = hub.make();
    const std::string home = hub.home();
    fs::create_directories(home + "/vantorel/.claude");
    testsupport::writeFile(home + "/tessary/oxtrel/tools/qev-auto/qev.mjs", "");
    const std::string settings = home + "/vantorel/.claude/settings.json";
    testsupport::writeFile(settings, "{\"hooks\": ");
    bool done = false;
    state.ensureSelfTracking([&](const auto&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(state.surfaces().selfTrackReady());
    EXPECT_TRUE(state.surfaces().selfTrackSummary().starts_with("Self-track failed: " + settings +
                                                                " left unchanged: it is not valid JSON"))
        << state.surfaces().selfTrackSummary();
    EXPECT_EQ(testsupport::readFile(settings), "{\"hooks\": ");
}
