/*
 * Checks two refresh steps of the application state bridge against a test hub. The audit step
 * marks the live audit state loading and ends with it ready. The decisions step starts a scan and
 * ends with a sweep time and the history scanned. Each step calls its completion callback when it
 * is done.
 */
#include "vantorel/shell/app/application_state_bridge.h"

#include <gtest/gtest.h>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/live/live_state.h"

namespace {

TEST(ApplicationStateBridge, TheAuditStepRunsTheHubsGitAuditAndAnswersWhenItEnds) {
    hubtest::Hub hub;
    auto& state = hub.make();
    vantorel::ApplicationStateBridge bridge(state);
    bool done = false;
    bridge.perform(vantorel::RefreshStep::refreshAudit, [&] { done = true; });
    // Checked before waiting: perform must mark the audit loading at once.
    EXPECT_EQ(state.live().auditState(), qevkit::LoadState::loading());
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    EXPECT_TRUE(state.live().auditState().isReady());
}

}  // namespace

namespace {

TEST(ApplicationStateBridge, TheDecisionsStepSweepsWithoutRescanAndAnswersWhenItEnds) {
    hubtest::Hub hub;
    auto& state = hub.make();
    vantorel::ApplicationStateBridge bridge(state);
    bool done = false;
    bridge.perform(vantorel::RefreshStep::refreshDecisions, [&] { done = true; });
    // The scan must already be in flight when perform returns.
    EXPECT_TRUE(state.decisions().scanInFlight());
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    EXPECT_TRUE(state.decisions().sweptAt());
    EXPECT_TRUE(state.decisions().scanned());  // never seeded before: the history is read once
}

}  // namespace
