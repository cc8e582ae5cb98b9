/*
 * Checks the value type for bus events: each factory's dedupe fingerprint text and preferred
 * delivery lane, equality between events, and how lanes map to and from raw text and JSON. Both
 * tests run table-driven cases, so a new event kind or lane needs its own row here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/review/eventbus/qev_event_type.h"

using qevkit::QevEventLane;
using qevkit::QevEventType;

namespace {

TEST(EventType, FingerprintAndPreferredLanePerCase) {
    struct Case {
        QevEventType event;
        const char* fingerprint;
        QevEventLane lane;
    };
    // The fingerprint puts the third factory argument first: findingCreated("F", "high", "p")
    // yields "created:p:F:high". Severity picks the lane regardless of case ("high" and "Critical"
    // are both immediate), but it is not trimmed, so " HIGH" falls to batched. A missing posture
    // argument prints as "nil".
    const Case cases[] = {
        {QevEventType::findingCreated("F", "high", "p"), "created:p:F:high", QevEventLane::immediate},
        {QevEventType::findingCreated("F", "Critical", "p"), "created:p:F:Critical", QevEventLane::immediate},
        {QevEventType::findingCreated("F", "MED", "p"), "created:p:F:MED", QevEventLane::batched},
        {QevEventType::findingCreated("F", " HIGH", "p"), "created:p:F: HIGH", QevEventLane::batched},
        {QevEventType::findingUpdated("F", "CRITICAL", "p"), "updated:p:F:CRITICAL", QevEventLane::immediate},
        {QevEventType::findingUpdated("F", "low", "p"), "updated:p:F:low", QevEventLane::batched},
        {QevEventType::findingLifecycle("F", "CREATED", "ACKNOWLEDGED"), "lifecycle:F:CREATED->ACKNOWLEDGED",
         QevEventLane::immediate},
        {QevEventType::postureChanged(85, 100, "F"), "posture:85->100:F", QevEventLane::immediate},
        {QevEventType::postureChanged(-3, 7, std::nullopt), "posture:-3->7:nil", QevEventLane::immediate},
        {QevEventType::scanCompleted("fs:qev_a.json", 1), "scan:fs:qev_a.json:1", QevEventLane::periodic},
        {QevEventType::projectAdded("p1"), "project+:p1", QevEventLane::batched},
        {QevEventType::projectRemoved("p1"), "project-:p1", QevEventLane::batched},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.dedupeFingerprint(), c.fingerprint);
        // The fingerprint is streamed as the failure message so that a wrong lane names its row.
        EXPECT_EQ(c.event.preferredLane(), c.lane) << c.fingerprint;
    }
    // Equality compares the kind as well as the fields: the same three arguments give unequal
    // created and updated events.
    EXPECT_EQ(QevEventType::findingCreated("a", "b", "c"), QevEventType::findingCreated("a", "b", "c"));
    EXPECT_NE(QevEventType::findingCreated("a", "b", "c"), QevEventType::findingUpdated("a", "b", "c"));
}

TEST(EventType, LanesAreCodedByRawText) {
    const std::pair<QevEventLane, const char*> lanes[] = {{QevEventLane::immediate, "immediate"},
                                                          {QevEventLane::batched, "batched"},
                                                          {QevEventLane::periodic, "periodic"}};
    for (const auto& [lane, raw] : lanes) {
        EXPECT_EQ(qevkit::rawValue(lane), raw);
        EXPECT_EQ(nlohmann::json(raw).get<QevEventLane>(), lane);
        EXPECT_EQ(nlohmann::json(lane), raw);
    }
    // Raw text is matched exactly, so a capitalised name is rejected. Unknown text throws when
    // read from JSON rather than falling back to some lane.
    EXPECT_EQ(qevkit::fromRawValue<qevkit::QevEventLane>("Immediate"), std::nullopt);
    EXPECT_THROW(nlohmann::json("later").get<QevEventLane>(), nlohmann::json::exception);
}

}  // namespace
