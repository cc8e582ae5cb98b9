/*
 * Tests presence formatting and presence payload JSON: relative last-seen text, surface chips, the
 * activity window of a remote presence, and a payload round trip with a field left out or removed.
 */
#include "qevkit/team/cloud/team_presence.h"

#include <gtest/gtest.h>

namespace {

using qevkit::TeamLiveSessionPresence;
using qevkit::TeamPresencePayload;
namespace Formatting = qevkit::TeamPresenceFormatting;

TeamLiveSessionPresence sessionOn(const std::string& surface, bool active = true) {
    // A session on the given surface, with branch "main" and an id built from the surface; active
    // defaults to true.
    return {"s-" + surface, "proj", "main", surface, 1000, "assistant", 2, active, true};
}

TEST(TeamPresence, LastSeen) {
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'000'000'000'000));
    const std::int64_t nowMs = 1'000'000'000'000;
    struct Row {
        std::optional<std::int64_t> at;
        const char* text;
    };
    // No time gives "never", and a time after now gives "just now". Under a minute shows whole
    // seconds, truncated, so 59.9 s shows as 59s. Each unit starts at exactly 60 s, 3,600 s and
    // 86,400 s, and days never roll into a larger unit (400d).
    const Row rows[] = {
        {std::nullopt, "never"},
        {nowMs + 1, "just now"},
        {nowMs, "0s ago"},
        {nowMs - 59'900, "59s ago"},
        {nowMs - 60'000, "1m ago"},
        {nowMs - 3'599'000, "59m ago"},
        {nowMs - 3'600'000, "1h ago"},
        {nowMs - 86'399'000, "23h ago"},
        {nowMs - 86'400'000, "1d ago"},
        {nowMs - 400LL * 86'400'000, "400d ago"},
    };
    for (const auto& row : rows) EXPECT_EQ(Formatting::relativeLastSeen(row.at, now), row.text);
}

TEST(TeamPresence, SurfaceChipsAndActivity) {
    const std::vector sessions{sessionOn("b"), sessionOn("a"), sessionOn("b"), sessionOn("c")};
    // Chips are the distinct surfaces, sorted and joined with a middle dot, cut to at most the
    // given count. The four sessions hold three surfaces, so 2 gives "a·b", 10 gives all three,
    // and 0 gives an empty string.
    EXPECT_EQ(Formatting::surfaceChips(sessions, 2), "a\u00b7b");
    EXPECT_EQ(Formatting::surfaceChips(sessions, 10), "a\u00b7b\u00b7c");
    EXPECT_EQ(Formatting::surfaceChips({}, 3), "");
    EXPECT_EQ(Formatting::surfaceChips(sessions, 0), "");

    const qevkit::TeamRemotePresence remote{"d", 1'000'000, 1, {sessionOn("a")}};
    // With updatedAt at 1,000,000 ms, activity holds through 1,300,000 ms and ends one millisecond
    // later, a 300,000 ms window. It also needs at least one active session.
    EXPECT_TRUE(remote.isActiveAt(1'300'000));
    EXPECT_FALSE(remote.isActiveAt(1'300'001));
    EXPECT_FALSE((qevkit::TeamRemotePresence{"d", 1'000'000, 1, {sessionOn("a", false)}}.isActiveAt(1'000'000)));
    EXPECT_FALSE((qevkit::TeamRemotePresence{"d", 1'000'000, 1, {}}.isActiveAt(1'000'000)));
}

TEST(TeamPresence, PayloadJson) {
    TeamPresencePayload payload{1, 5, {sessionOn("a")}};
    // With dirtyMeasured unset, its key is left out of the JSON and the payload still round trips.
    // Removing branch makes fromJson return nullopt.
    payload.sessions[0].dirtyMeasured.reset();
    const auto json = nlohmann::json::parse(payload.toJson());
    EXPECT_FALSE(json["sessions"][0].contains("dirtyMeasured"));
    EXPECT_EQ(TeamPresencePayload::fromJson(payload.toJson()), payload);
    auto missing = json;
    missing["sessions"][0].erase("branch");
    EXPECT_EQ(TeamPresencePayload::fromJson(missing.dump()), std::nullopt);
}

}  // namespace
