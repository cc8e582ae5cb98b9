/*
 * Tests the collision detector, which groups active sessions that have a git root by that root and
 * reports a group only once it holds at least two sessions. A group is hard when two of its
 * sessions share a path among their transcript-attributed dirty paths, and soft otherwise. Shared
 * full dirty lists and a path repeated within one session do not make it hard. The tests also pin
 * the group order, the sorted session ids, the detail sentence, and that the same sessions in
 * either order compare and hash equal.
 */
#include <gtest/gtest.h>

#include "qevkit/live/collisions/collision_engine.h"

using qevkit::Collision;
using qevkit::CollisionSeverity;
using qevkit::LiveSession;
using qevkit::CollisionEngine::detect;

namespace {

// Builds a session with only its id, git root, attributed and full dirty paths, and activity set;
// it is active by default.
LiveSession rootedSession(std::string id, std::optional<std::string> root, std::vector<std::string> attributed,
                          bool active = true, std::vector<std::string> dirty = {}) {
    LiveSession s;
    s.id = std::move(id);
    s.gitRoot = std::move(root);
    s.attributedDirtyPaths = std::move(attributed);
    s.dirtyPaths = std::move(dirty);
    s.isActive = active;
    return s;
}

// Names run f00 to f09 and then f10 onward, zero-padded below ten so that text order matches
// number order; paths(12) ends with f11.
std::vector<std::string> paths(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("f" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return out;
}

}  // namespace

// The detail lists at most four overlapping paths, then "+N more" for the rest of the kept list.
// Five shared paths give "+1 more". Twenty are cut to twelve kept paths, giving "+8 more". A path
// listed twice by one session appears once in the overlap, as src/a.c does.
TEST(CollisionEngine, GroupsSeverityAndDetail) {
    const std::string soft = "2 active sessions share git root /work/app. No per-session dirty-path overlap is proven.";
    struct Case {
        const char* name;
        std::vector<LiveSession> sessions;
        std::optional<CollisionSeverity> severity;  // none: no collision
        std::vector<std::string> overlap;
        std::string detail;
    } cases[] = {
        {"alone", {rootedSession("a", "/work/app", {"x", "y"})}, std::nullopt, {}, ""},
        {"shared root",
         {rootedSession("a", "/work/app", {"x"}), rootedSession("b", "/work/app", {"y"})},
         CollisionSeverity::soft,
         {},
         soft},
        {"same file",
         {rootedSession("a", "/work/app", {"src/a.c", "z"}), rootedSession("b", "/work/app", {"src/a.c", "src/a.c"})},
         CollisionSeverity::hard,
         {"src/a.c"},
         "2 active sessions share git root /work/app. Transcript-attributed dirty path overlap: src/a.c"},
        {"inactive or rootless never join",
         {rootedSession("a", "/work/app", {"x"}), rootedSession("b", "/work/app", {"x"}, false),
          rootedSession("c", std::nullopt, {"x"})},
         std::nullopt,
         {},
         ""},
        {"full dirty lists prove nothing",
         {rootedSession("a", "/work/app", {"x"}, true, {"x", "y"}),
          rootedSession("b", "/work/app", {"y"}, true, {"x", "y"})},
         CollisionSeverity::soft,
         {},
         soft},
        {"one session listing a path twice",
         {rootedSession("a", "/work/app", {"x", "x"}), rootedSession("b", "/work/app", {})},
         CollisionSeverity::soft,
         {},
         soft},
        {"five overlapping",
         {rootedSession("a", "/work/app", paths(5)), rootedSession("b", "/work/app", paths(5))},
         CollisionSeverity::hard,
         paths(5),
         "2 active sessions share git root /work/app. Transcript-attributed dirty path overlap: f00, f01, f02, f03 +1 "
         "more"},
        {"twenty overlapping: twelve kept",
         {rootedSession("a", "/work/app", paths(20)), rootedSession("b", "/work/app", paths(20))},
         CollisionSeverity::hard,
         paths(12),
         "2 active sessions share git root /work/app. Transcript-attributed dirty path overlap: f00, f01, f02, f03 +8 "
         "more"},
    };
    // Cases without a severity expect no collision at all. The others expect exactly one group,
    // with id "collision.root." plus the root and project label "app" for /work/app.
    for (const auto& c : cases) {
        auto got = detect(c.sessions);
        if (!c.severity) {
            EXPECT_TRUE(got.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].severity, *c.severity) << c.name;
        EXPECT_EQ(got[0].overlappingPaths, c.overlap) << c.name;
        EXPECT_EQ(got[0].detail(), c.detail) << c.name;
        EXPECT_EQ(got[0].id, "collision.root./work/app") << c.name;
        EXPECT_EQ(got[0].projectLabel, "app") << c.name;
    }
}

// Seven sessions over three roots: /A has three, while /B and / have two each, so /A leads. Ids
// within each group come out sorted whatever the input order. A root of "/" is its own project
// label.
TEST(CollisionEngine, LargestGroupsFirstWithSortedIds) {
    auto got = detect({rootedSession("b2", "/B", {}), rootedSession("a3", "/A", {}), rootedSession("b1", "/B", {}),
                       rootedSession("a1", "/A", {}), rootedSession("a2", "/A", {}), rootedSession("r1", "/", {}),
                       rootedSession("r2", "/", {})});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].gitRoot, "/A");
    EXPECT_EQ(got[0].sessionIds, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(got[0].sessionCount, 3);
    EXPECT_EQ(got[1].gitRoot, "/B");  // equal sizes keep the order their roots first appeared in
    EXPECT_EQ(got[1].sessionIds, (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(got[2].projectLabel, "/");
    // Raw severity values match case-sensitively: "hard" parses and "Hard" gives nothing.
    EXPECT_EQ(qevkit::fromRawValue<qevkit::CollisionSeverity>("hard"), CollisionSeverity::hard);
    EXPECT_EQ(qevkit::fromRawValue<qevkit::CollisionSeverity>("Hard"), std::nullopt);
    // Field-by-field equality is what keeps an unchanged result from being republished.
    EXPECT_EQ(detect({rootedSession("a", "/A", {}), rootedSession("b", "/A", {})}),
              detect({rootedSession("b", "/A", {}), rootedSession("a", "/A", {})}));
    // A copied collision must hash the same as the one it was copied from.
    EXPECT_EQ(std::hash<Collision>{}(got[0]), std::hash<Collision>{}(Collision(got[0])));
}
