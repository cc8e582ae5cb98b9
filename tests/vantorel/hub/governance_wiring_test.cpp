/*
 * Tests that wiring the hub's QEV event bus logs finding lifecycle transitions as JSON files in
 * the support folder's governance folder. They also check that a plain file sitting where that
 * folder belongs is left untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/review/eventbus/qev_event_bus.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/reviews/review_polling_service.h"

namespace {

std::string governanceFolderOfHub() {
    return testsupport::TestEnv::current().paths.supportFolder + "/governance-events-v2";
}

TEST(GovernanceWiringTest, ALifecycleTransitionOnTheBusIsLoggedAsOneEvent) {
    hubtest::Hub hub;
    auto& state = hub.make();
    state.reviewPolling().wireQevEventBus();
    state.reviewPolling().qevEventBus().publishFindingLifecycle("F12", "CREATED", "ACKNOWLEDGED");
    // Not the raw texts of a state: nothing is logged for it.
    state.reviewPolling().qevEventBus().publishFindingLifecycle("F13", "CREATED", "acknowledged");
    // The file name carries the finding id and both states, lowercased.
    const std::string file = governanceFolderOfHub() + "/event-qev-lifecycle-F12-created-acknowledged.json";
    ASSERT_TRUE(hubtest::waitUntil([&] { return std::filesystem::exists(file); }));
    // The predicate never turns true, so this simply waits 100 ms for any stray write before the
    // folder is counted; a count of 1 shows F13 logged nothing.
    hubtest::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(governanceFolderOfHub()),
                            std::filesystem::directory_iterator{}),
              1);
}

TEST(GovernanceWiringTest, AFileWhereTheLogShouldBeChangesNothingElse) {
    // The file is written before the hub exists, so the log finds it already there.
    testsupport::writeFile(governanceFolderOfHub(), "not a folder");
    hubtest::Hub hub;
    auto& state = hub.make();
    state.reviewPolling().wireQevEventBus();
    state.reviewPolling().qevEventBus().publishFindingLifecycle("F12", "CREATED", "ACKNOWLEDGED");
    hubtest::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(testsupport::readFile(governanceFolderOfHub()), "not a folder");
}

}  // namespace
