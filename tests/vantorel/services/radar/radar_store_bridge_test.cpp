// The radar store on the GUI thread: a real store over an index in the
// test's home, its changes folded into one signal per turn of the event
// loop, the refresh tied to the screen being shown, and the application's
// one radar made once and focused by the radar search.
#include "vantorel/services/radar/radar_store_bridge.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <thread>

#include "support/hub/hub_test_support.h"
#include "vantorel/services/radar/vantorel_radar.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

struct BridgeStore {
    vantorel::QtScheduler scheduler;
    qevkit::SystemClock clock;
    std::shared_ptr<qevkit::RadarStore> store =
        qevkit::RadarStore::open(testsupport::TestEnv::current().paths, {}, scheduler, clock);
};

TEST(RadarStoreBridgeTest, ChangesOfOneTurnComeOutAsOneSignal) {
    BridgeStore made;
    vantorel::RadarStoreBridge bridge(made.store);
    QSignalSpy changed(&bridge, &vantorel::RadarStoreBridge::changed);
    made.store->requestFocus();
    made.store->select(std::string("row"));
    made.store->select(std::nullopt);
    EXPECT_EQ(changed.count(), 0);  // queued, not sent from inside the store
    ASSERT_TRUE(hubtest::waitUntil([&] { return changed.count() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST(RadarStoreBridgeTest, RefreshesOnlyWhileShown) {
    BridgeStore made;
    vantorel::RadarStoreBridge bridge(made.store);
    EXPECT_FALSE(bridge.refreshTimerActive());
    bridge.setShown(true);
    EXPECT_TRUE(made.store->ingesting());  // one refresh on coming into view
    EXPECT_TRUE(bridge.refreshTimerActive());
    ASSERT_TRUE(hubtest::waitUntil([&] { return made.store->snapshot() && !made.store->ingesting(); }));
    EXPECT_TRUE(made.store->lastIngestAt());

    bridge.setShown(true);  // a second view of the same radar
    EXPECT_FALSE(made.store->ingesting());
    bridge.setShown(false);
    EXPECT_TRUE(bridge.refreshTimerActive());
    bridge.setShown(false);
    EXPECT_FALSE(bridge.refreshTimerActive());
    bridge.setShown(false);  // never below nothing shown
    bridge.setShown(true);
    EXPECT_TRUE(made.store->ingesting());
    ASSERT_TRUE(hubtest::waitUntil([&] { return !made.store->ingesting(); }));
}

TEST(VantorelRadarTest, MadeOnceAndFocusedByTheSearch) {
    hubtest::Hub hub;
    auto& state = hub.make();
    vantorel::VantorelRadar& radar = state.radar();
    EXPECT_FALSE(radar.made());

    std::vector<qevkit::RadarStore*> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = radar.store().get(); });
    for (auto& thread : threads) thread.join();
    for (auto* store : seen) EXPECT_EQ(store, radar.store().get());
    EXPECT_EQ(radar.store()->openError(), std::nullopt);
    EXPECT_EQ(&radar.bridge().store(), radar.store().get());

    const long long before = radar.store()->focusRequest();
    radar.openSearch();
    EXPECT_EQ(state.navigation().sidebarSelection(), vantorel::SidebarItem::findings);
    EXPECT_EQ(state.navigation().findingsPane(), vantorel::FindingsPane::radar);
    EXPECT_EQ(radar.store()->focusRequest(), before + 1);
    state.navigation().openRadarSearch();  // the menu's Ctrl+K goes the same way
    EXPECT_EQ(radar.store()->focusRequest(), before + 2);
}

}  // namespace
