// The pipeline pane's event-bus strip offscreen: its cells by name, the
// clock cell only after a delivery, scope ages sorted, both appearances.
#include <gtest/gtest.h>

#include <QApplication>

#include "pane_render.h"
#include "qevkit-ui/kit/kit_text.h"
#include "vantorel/screens/reviewpanes/event_bus_health_strip.h"

using vantorel::EventBusHealth;
using vantorel::EventBusHealthStrip;

namespace {

// Fixed moment passed to every setHealth call, so ages in the strip are measured from it and not
// from the wall clock. A last event twelve seconds before it reads "12s".
const qevkit::TimePoint kStripNow{std::chrono::seconds{1'800'000'000}};

// Returns the text of the KitText named "value" inside the child named `cell`. It returns an empty
// string when either widget is absent, so a missing cell and an empty value compare the same.
QString valueOf(QWidget& strip, const char* cell) {
    auto* box = strip.findChild<QWidget*>(cell);
    if (!box) return {};
    auto* value = box->findChild<qevkitui::KitText*>("value");
    return value ? value->text() : QString();
}

}  // namespace

TEST(EventBusHealthStrip, ShowsTheFiguresAndOnlyWhatIsThere) {
    EventBusHealthStrip strip;
    // Default health: queue "0", latency and rate at one decimal, no last-event cell (no delivery
    // yet) and no scopes box.
    strip.setHealth({}, kStripNow);
    EXPECT_EQ(valueOf(strip, "queue"), "0");
    EXPECT_EQ(strip.findChild<QWidget*>("last-event"), nullptr);
    EXPECT_EQ(valueOf(strip, "latency"), "0.0ms");
    EXPECT_EQ(valueOf(strip, "rate"), "0.0/s");
    EXPECT_EQ(strip.findChild<QWidget*>("scopes"), nullptr);
    EXPECT_EQ(strip.findChild<QWidget*>("connected")->accessibleName(), "Event bus connected");

    EventBusHealth busy;
    busy.connected = false;
    busy.queueDepth = 1204;
    busy.lastEventAt = kStripNow - std::chrono::seconds(12);
    busy.eventsProcessed = 8812;
    // Shown with one decimal: 141.27 reads "141.3ms".
    busy.averageLatencyMs = 141.27;
    busy.eventsPerSecond = 3.4;
    // Each scope key gets a child named "scope-" plus the key, for example "scope-fs".
    busy.scopeLastRun = {{"last-work", kStripNow - std::chrono::minutes(3)}, {"fs", kStripNow - std::chrono::hours(2)}};
    strip.setHealth(busy, kStripNow);
    EXPECT_EQ(valueOf(strip, "last-event"), "12s");
    EXPECT_EQ(valueOf(strip, "latency"), "141.3ms");
    EXPECT_EQ(strip.findChild<QWidget*>("queue")->toolTip(), "Queue depth — events waiting in the batched lane");
    auto* scopes = strip.findChild<QWidget*>("scopes");
    ASSERT_NE(scopes, nullptr);
    EXPECT_NE(scopes->findChild<QWidget*>("scope-fs"), nullptr);

    // A factory, because renderBoth builds a fresh strip for each appearance.
    panetest::renderBoth(
        [&] {
            auto* s = new EventBusHealthStrip;
            s->setHealth(busy, kStripNow);
            return s;
        },
        "reviewpanes_event_bus_strip", 720);
}
