// The health strip's figures from the bus's values: texts, colours at their
// thresholds, the clock cell only after a delivery, and sorted scope ages.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "qevkit/findings/cards/event_bus_health.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkit;

namespace {

const TimePoint kBusNow{std::chrono::seconds{1'800'000'000}};

const EventBusHealthFace::Cell* cell(const EventBusHealthFace& face, const std::string& name) {
    for (const auto& c : face.cells)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

TEST(EventBusHealthFace, AFreshBusShowsZerosAndNoClockOrScopes) {
    const auto face = EventBusHealthFace::make({}, kBusNow);
    EXPECT_EQ(face.statusText, "Connected");
    EXPECT_EQ(face.statusLabel, "Event bus connected");
    EXPECT_EQ(face.statusColor, Theme::signal);
    std::vector<std::string> values;
    for (const auto& c : face.cells) values.push_back(c.name + "=" + c.value);
    EXPECT_EQ(values, (std::vector<std::string>{"queue=0", "processed=0", "latency=0.0ms", "rate=0.0/s"}));
    EXPECT_TRUE(face.scopes.empty());
    EXPECT_EQ(cell(face, "queue")->tooltip, "Queue depth — events waiting in the batched lane");
    EXPECT_EQ(face.label, "Event bus health");
}

TEST(EventBusHealthFace, FiguresAndTheirColours) {
    using std::chrono::seconds;
    using Edit = std::function<void(EventBusHealth&)>;
    const auto ago = [](seconds s) -> Edit { return [s](EventBusHealth& h) { h.lastEventAt = kBusNow - s; }; };
    struct Case {
        Edit edit;
        std::string name, value;
        ColorToken color;
    } cases[] = {
        {[](auto& h) { h.queueDepth = 100; }, "queue", "100", Theme::vantorMuted},
        {[](auto& h) { h.queueDepth = 101; }, "queue", "101", Theme::beacon},
        {[](auto& h) { h.averageLatencyMs = 100.0; }, "latency", "100.0ms", Theme::vantorMuted},
        // Rounded to the same text, but past the line unrounded.
        {[](auto& h) { h.averageLatencyMs = 100.04; }, "latency", "100.0ms", Theme::beacon},
        {[](auto& h) { h.eventsProcessed = 123456; }, "processed", "123456", Theme::vantorMuted},
        {[](auto& h) { h.eventsPerSecond = 2.25; }, "rate", "2.2/s", Theme::vantorMuted},
        {ago(seconds(4)), "last-event", "now", Theme::vantorMuted},
        {ago(seconds(5)), "last-event", "5s", Theme::vantorMuted},
        {ago(seconds(59)), "last-event", "59s", Theme::vantorMuted},
        {ago(seconds(60)), "last-event", "1m", Theme::vantorMuted},
        {ago(seconds(3600)), "last-event", "1h", Theme::vantorMuted},
        {ago(seconds(86400)), "last-event", "1d", Theme::vantorMuted},
        {ago(seconds(-30)), "last-event", "now", Theme::vantorMuted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.value);
        EventBusHealth health;
        c.edit(health);
        const auto face = EventBusHealthFace::make(health, kBusNow);
        const auto* found = cell(face, c.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->value, c.value);
        EXPECT_EQ(found->color, c.color);
    }
}

TEST(EventBusHealthFace, ADisconnectedBusStillShowsItsFiguresAndScopesSortByCharacterCode) {
    EventBusHealth health;
    health.connected = false;
    health.queueDepth = 4000;
    health.scopeLastRun = {{"alpha", kBusNow - std::chrono::seconds(120)}, {"Zeta", kBusNow - std::chrono::hours(2)}};
    const auto face = EventBusHealthFace::make(health, kBusNow);
    EXPECT_EQ(face.statusText, "Disconnected");
    EXPECT_EQ(face.statusLabel, "Event bus disconnected");
    EXPECT_EQ(face.statusColor, Theme::alert);
    EXPECT_EQ(cell(face, "queue")->value, "4000");
    ASSERT_EQ(face.scopes.size(), 2u);
    EXPECT_EQ(face.scopes[0], (EventBusHealthFace::Scope{"Zeta", "2h"}));
    EXPECT_EQ(face.scopes[1], (EventBusHealthFace::Scope{"alpha", "2m"}));
}

TEST(EventBusHealthFace, DecimalsIgnoreTheProcessLocale) {
    // A running Qt application takes the C library's locale from the
    // environment; a decimal comma must not reach the strip.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(EventBusHealthFace::oneDecimal(12.34), "12.3");
    std::setlocale(LC_NUMERIC, saved.c_str());
}
