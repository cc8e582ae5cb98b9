// A project's manifest made from live sessions, and its JSON both ways.
#include "qevkit/continuity/manifest/continuity_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/continuity/continuity_test_paths.h"

using continuitytest::kApp;
using qevkit::ContinuityManifest;
using qevkit::ContinuityProject;
using qevkit::LiveSession;
using qevkit::TimePoint;
using namespace std::chrono_literals;

namespace {

const TimePoint kManifestNow = TimePoint{std::chrono::seconds{1'772'355'900}} + 420ms;

LiveSession laneSession(std::string lane, std::optional<std::string> root, std::vector<std::string> dirty,
                        std::vector<std::string> claimed, std::string branch = "main") {
    LiveSession s;
    s.id = "id-" + lane;
    s.sessionShort = "short-" + lane;
    s.laneID = lane;
    s.cwd = root.value_or("/tmp/loose");
    s.gitRoot = std::move(root);
    s.dirtyPaths = std::move(dirty);
    s.attributedDirtyPaths = std::move(claimed);
    s.branch = std::move(branch);
    s.surface = "claude";
    s.lastActivity = kManifestNow - 5s;
    return s;
}

}  // namespace

TEST(ContinuityManifest, GathersWorktreesAndUnclaimedFiles) {
    LiveSession loose = laneSession("", std::nullopt, {"x"}, {});
    LiveSession unmeasured = laneSession("u", "/w/other", {}, {}, "-");
    unmeasured.dirtyUnmeasured = true;
    const std::map<std::string, qevkit::ContinuityBrief> briefs{
        {"short-",
         {"short-", "toolu_1", "/p.jsonl", std::string(64, 'a'), 10, std::nullopt, std::nullopt, std::nullopt, true}}};
    const auto m = ContinuityManifest::make(kApp,
                                            {laneSession("a", "/w/app", {"a", "b"}, {"a"}),
                                             laneSession("b", "/w/app", {"b", "c"}, {}, "feature"), loose, unmeasured},
                                            "1.2.3", kManifestNow, briefs);

    ASSERT_EQ(m.worktrees.size(), 2u);
    EXPECT_EQ(m.worktrees[0], (ContinuityManifest::Worktree{"/w/app", "main", {"a", "b", "c"}, std::nullopt}));
    // The only session reports "-": the worktree has no branch, the lane keeps "-".
    EXPECT_EQ(m.worktrees[1], (ContinuityManifest::Worktree{"/w/other", std::nullopt, {}, true}));
    EXPECT_EQ(m.unattributed, (std::vector<ContinuityManifest::Unattributed>{{"/w/app", "b"}, {"/w/app", "c"}}));
    ASSERT_EQ(m.lanes.size(), 4u);
    EXPECT_EQ(m.lanes[2].laneID, "short-");  // an empty lane id lists the short session id
    EXPECT_FALSE(m.lanes[2].worktree);
    ASSERT_TRUE(m.lanes[2].brief);  // looked up under that id
    EXPECT_EQ(m.lanes[3].branch, "-");

    const auto json = nlohmann::json::parse(m.encode());
    EXPECT_FALSE(json["lanes"][2].contains("worktree"));
    EXPECT_FALSE(json["worktrees"][0].contains("dirtyUnmeasured"));  // never written as false
    EXPECT_EQ(json["worktrees"][1]["dirtyUnmeasured"], true);
    EXPECT_NE(m.encode().find(R"("root": "\/w\/app")"), std::string::npos);
    EXPECT_EQ(json["generatedAt"], "2026-03-01T09:05:00Z");
}

TEST(ContinuityManifest, NoSessionsGiveThreeEmptyLists) {
    const auto json = nlohmann::json::parse(ContinuityManifest::make(kApp, {}, "1", kManifestNow, {}).encode());
    for (const char* key : {"worktrees", "lanes", "unattributed"}) EXPECT_EQ(json[key], nlohmann::json::array());
    EXPECT_EQ(json["schema"], "vl-continuity/1");
}

TEST(ContinuityManifest, ReadsBackWhatItWroteButForFractionsOfSeconds) {
    const auto m = ContinuityManifest::make(kApp, {laneSession("a", "/w/app", {"a"}, {"a"})}, "1", kManifestNow, {});
    auto back = ContinuityManifest::decode(m.encode());
    ASSERT_TRUE(back);
    EXPECT_NE(*back, m);
    auto whole = m;
    whole.generatedAt = std::chrono::floor<std::chrono::seconds>(kManifestNow);
    whole.lanes[0].lastActivity = std::chrono::floor<std::chrono::seconds>(kManifestNow - 5s);
    EXPECT_EQ(*back, whole);
}

TEST(ContinuityManifest, RefusesMissingKeysAndOtherDateForms) {
    const auto good = nlohmann::json::parse(
        ContinuityManifest::make(kApp, {laneSession("a", "/w/app", {"a"}, {"a"})}, "1", kManifestNow, {}).encode());
    ASSERT_TRUE(ContinuityManifest::decode(good.dump()));
    auto without = [&](const char* key) {
        auto j = good;
        j.erase(key);
        return j.dump();
    };
    EXPECT_FALSE(ContinuityManifest::decode(without("unattributed")));
    EXPECT_FALSE(ContinuityManifest::decode(without("version")));
    auto fraction = good;
    fraction["generatedAt"] = "2026-03-01T09:05:00.420Z";
    EXPECT_FALSE(ContinuityManifest::decode(fraction.dump()));
    auto offset = good;
    offset["lanes"][0]["lastActivity"] = "2026-03-01T10:05:00+01:00";
    EXPECT_FALSE(ContinuityManifest::decode(offset.dump()));
    auto unknown = good;
    unknown["later"] = 1;
    unknown["schema"] = "something/else";
    EXPECT_TRUE(ContinuityManifest::decode(unknown.dump()));
}
