/*
 * Tests for GovernanceLifecycleBridge, which writes one governance event file for each finding
 * lifecycle transition into an event folder. A ManualClock fixes the timestamps. The first test
 * decodes the stored file and checks its identity, producer, bylaw hash, integrity and payload,
 * and checks that repeated or refused ids add no file. The second test shows that an event store
 * which cannot open is retried on the next record().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/governance/bridge/governance_lifecycle_bridge.h"
#include "support/governance/governance_fixture.h"
#include "support/test_env.h"

namespace {

using qevkit::FindingLifecycle;
using qevkit::GovernanceLifecycleBridge;

TEST(GovernanceLifecycleBridgeTest, WritesOneStandaloneEventPerTransition) {
    const std::string folder = testsupport::TestEnv::current().paths.supportFolder + "/governance-events-v2";
    auto clock = std::make_shared<qevkit::ManualClock>(governancetest::march7(250));
    GovernanceLifecycleBridge bridge(folder, clock);
    // The file name is built from the finding id and both states, as the decode below shows.
    const auto result = bridge.record("F12", FindingLifecycle::created, FindingLifecycle::acknowledged, 73);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, qevkit::GovernanceEventAppendResult::Kind::stored);
    const auto event = qevkit::GovernanceEventCodec::decode(
        testsupport::readFile(folder + "/event-qev-lifecycle-F12-created-acknowledged.json"));
    ASSERT_TRUE(event) << event.error().message();
    EXPECT_EQ(event->identity().threadID, "qev-finding-F12");
    EXPECT_EQ(event->producer().supervisingSeat.value, "QEV Governance Engine");
    // The effective bylaw hash is 64 '0' characters, and there is no previous digest because each
    // event stands alone.
    EXPECT_EQ(event->bylawHashes().effectiveHash, std::string(64, '0'));
    EXPECT_FALSE(event->integrity().previousEventDigest);
    const auto& payload = std::get<qevkit::GovernanceQevLifecyclePayload>(event->payload().value);
    // States are written in upper case; the 73 passed to record() appears in both numeric fields.
    EXPECT_EQ(payload, (qevkit::GovernanceQevLifecyclePayload{"F12", "CREATED", "ACKNOWLEDGED", 73, 73}));

    // The same transition later is another event under a taken id: refused.
    clock->advance(std::chrono::minutes(1));
    // Even a minute later the same transition maps to the same file name, so it is refused.
    EXPECT_FALSE(bridge.record("F12", FindingLifecycle::created, FindingLifecycle::acknowledged, 73));
    // An id the log refuses writes nothing.
    EXPECT_FALSE(bridge.record("a/b", FindingLifecycle::created, FindingLifecycle::resolved, 73));
    // After the repeat and the refused "a/b" id, the folder still holds only the first event.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}), 1);
}

TEST(GovernanceLifecycleBridgeTest, AFileWhereTheFolderShouldBeIsRetriedNextTime) {
    const std::string folder = testsupport::TestEnv::current().root + "/in-the-way";
    // A regular file blocks the event folder's path.
    testsupport::writeFile(folder, "mine");
    GovernanceLifecycleBridge bridge(folder, std::make_shared<qevkit::ManualClock>(governancetest::march7()));
    EXPECT_FALSE(bridge.record("F1", FindingLifecycle::created, FindingLifecycle::acknowledged, 50));
    EXPECT_FALSE(bridge.storeOpen());
    // The failed open did not touch the file that was in the way.
    EXPECT_EQ(testsupport::readFile(folder), "mine");
    std::filesystem::remove(folder);
    // Once the path is clear, the next record() opens the store and succeeds.
    EXPECT_TRUE(bridge.record("F1", FindingLifecycle::created, FindingLifecycle::acknowledged, 50));
    EXPECT_TRUE(bridge.storeOpen());
}

}  // namespace
