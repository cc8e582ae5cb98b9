/*
 * Tests AppState::openAlert routing by a row's link, and LiveState collision lookup for a session
 * with no repository.
 */
#include <gtest/gtest.h>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

// A warning row with fixed id and detail; only the link and title vary between cases.
qevkit::AlertItem row(std::optional<std::string> link, std::string title = "t") {
    return {"id", qevkit::AlertSeverity::warning, std::move(title), "d", {}, std::move(link)};
}

TEST(OpenAlertTest, RowsLeadToTheirDestinationAndReviewRowsFocusTheirProject) {
    hubtest::Hub hub;
    hub.configure([](qevkit::QevConfig& c) { c.watchRoots = {"/w/beta", "/w/alpha"}; });
    auto& state = hub.make();
    vantorel::NavigationState navigation(hub.defaults);

    // "settings" asks for the settings window and leaves the sidebar on overview.
    state.openAlert(row("settings"), navigation);
    EXPECT_TRUE(navigation.pendingSettingsWindow());
    EXPECT_EQ(navigation.sidebarSelection(), vantorel::SidebarItem::overview);

    state.openAlert(row("kestrune"), navigation);
    EXPECT_EQ(navigation.sidebarSelection(), vantorel::SidebarItem::decisions);

    // The title's project name "Alpha" selects "/w/alpha" even though "/w/beta" is listed first
    // and the case differs.
    state.openAlert(row("qev", "HIGH finding \u2014 Alpha"), navigation);
    EXPECT_EQ(navigation.sidebarSelection(), vantorel::SidebarItem::findings);
    EXPECT_EQ(state.reviews().qevFocusProjectRoot(), "/w/alpha");

    // An unknown link changes nothing, so the selection stays where the last row put it.
    state.openAlert(row("no-such-place"), navigation);
    EXPECT_EQ(navigation.sidebarSelection(), vantorel::SidebarItem::findings);
}

// The sessions carry only a gitRoot, with no project or cwd, and still collide. A default session
// has no root and so has no collision.
TEST(OpenAlertTest, ASessionOutsideARepositoryHasNoCollision) {
    hubtest::Hub hub;
    auto& state = hub.make([](vantorel::HubContext& c) {
        c.liveScanner = [] {
            qevkit::LiveScanReport report;
            for (const char* id : {"a", "b"}) {
                qevkit::LiveSession s;
                s.id = id;
                s.gitRoot = "/w/app";
                s.isActive = true;
                report.sessions.push_back(s);
            }
            return report;
        };
    });
    bool done = false;
    state.refreshLive(false, [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    ASSERT_EQ(state.live().collisions().size(), 1u);
    EXPECT_TRUE(state.live().collisionFor(state.live().liveSessions()[0]).has_value());
    qevkit::LiveSession outside;
    EXPECT_FALSE(state.live().collisionFor(outside).has_value());
}

}  // namespace
