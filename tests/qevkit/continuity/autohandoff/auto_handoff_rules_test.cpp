// When an automatic handoff writes, and what it writes per project.
#include "qevkit/continuity/autohandoff/auto_handoff_rules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_clock.h"

using qevkit::AutoHandoffConfig;
using qevkit::LiveSession;
namespace Rules = qevkit::AutoHandoffRules;
using namespace std::chrono_literals;

namespace {

using testsupport::kNow;

// Builds an active session on the "claude" surface with sessionShort copied from the id. Tests
// that need a branch, git root, lane or project set them on the returned copy.
LiveSession session(std::string id, std::string cwd, bool isActive = true) {
    LiveSession s;
    s.id = std::move(id);
    s.surface = "claude";
    s.cwd = std::move(cwd);
    s.isActive = isActive;
    s.sessionShort = s.id;
    return s;
}

}  // namespace

// Loading from empty defaults gives a default-constructed config, and a saved config loads back
// unchanged. A stored object missing even one member makes load return plain defaults instead of
// merging, and a config stored as a JSON text loads the same as a JSON object.
TEST(AutoHandoffConfig, LoadsDefaultsAndWhatWasSaved) {
    qevkit::InMemoryDefaults defaults;
    EXPECT_EQ(AutoHandoffConfig::load(defaults), AutoHandoffConfig{});
    AutoHandoffConfig changed;
    changed.autoEnabled = false;
    changed.minIntervalSeconds = 45;
    changed.save(defaults);
    EXPECT_EQ(AutoHandoffConfig::load(defaults), changed);
    auto stored = changed.toJson();
    stored.erase("maxDirtyPaths");  // one member short: the whole value is ignored
    defaults.set(AutoHandoffConfig::kDefaultsKey, stored);
    EXPECT_EQ(AutoHandoffConfig::load(defaults), AutoHandoffConfig{});
    defaults.set(AutoHandoffConfig::kDefaultsKey, changed.toJson().dump());  // kept as a text
    EXPECT_EQ(AutoHandoffConfig::load(defaults), changed);
}

// The session fingerprint ignores list order and gives "" for no sessions. The collision
// fingerprint ignores the order of overlappingPaths but does include severity.
TEST(AutoHandoffRules, Fingerprints) {
    const auto a = session("1", "/w/a"), b = session("2", "/w/b");
    EXPECT_EQ(Rules::fingerprint({a, b}), Rules::fingerprint({b, a}));
    EXPECT_EQ(Rules::fingerprint({}), "");
    auto working = a;
    working.branch = "other";
    working.dirtyPaths = {"x"};
    // A change of branch or dirty paths alone leaves the fingerprint unchanged, so in admit a
    // session that only makes progress reads as "nothing changed" rather than as a new session.
    EXPECT_EQ(Rules::fingerprint({working, b}), Rules::fingerprint({a, b}));
    auto moved = a;
    moved.cwd = "/w/c";
    // A changed cwd does change the fingerprint, so that case counts as a new session.
    EXPECT_NE(Rules::fingerprint({moved, b}), Rules::fingerprint({a, b}));

    qevkit::Collision c;
    c.gitRoot = "/w";
    c.overlappingPaths = {"b", "a"};
    auto same = c;
    same.overlappingPaths = {"a", "b"};
    EXPECT_EQ(Rules::collisionFingerprint({c}), Rules::collisionFingerprint({same}));
    same.severity = qevkit::CollisionSeverity::hard;
    EXPECT_NE(Rules::collisionFingerprint({c}), Rules::collisionFingerprint({same}));
}

// Tabulates admit over a reason, a config, the last trigger state and the current fingerprints.
// "manual" writes even with every switch off. "quit" writes when writeOnQuit is on, even with
// autoEnabled off, and only that case sets setCleanQuit. A poll never writes while autoEnabled is
// off.
TEST(AutoHandoffRules, WhenAHandoffWrites) {
    AutoHandoffConfig on;
    AutoHandoffConfig off;
    off.autoEnabled = false;
    AutoHandoffConfig offNoQuit = off;
    offNoQuit.writeOnQuit = false;
    // State after a write at kNow with session fingerprint "fp" and no collisions. The fourth
    // member is the time pruneDue counts from.
    Rules::TriggerState wrote{kNow, "fp", "", std::nullopt};
    struct Case {
        const char* name;
        std::string reason;
        AutoHandoffConfig config;
        Rules::TriggerState state;
        std::string fp, cfp;
        qevkit::TimePoint now;
        bool write, cleanQuit;
    } cases[] = {
        {"manual with everything off", "manual", offNoQuit, wrote, "fp", "", kNow, true, false},
        {"quit on its own switch", "quit", off, wrote, "fp", "", kNow, true, true},
        {"quit with both off", "quit", offNoQuit, wrote, "fp", "", kNow, false, false},
        {"poll with handoffs off", "live-poll", off, {}, "fp", "", kNow, false, false},
        {"first poll", "live-poll", on, {}, "", "", kNow, true, false},
        {"nothing changed, 10 s", "live-poll", on, wrote, "fp", "", kNow + 10s, false, false},
        {"nothing changed, 60 s", "live-poll", on, wrote, "fp", "", kNow + 60s, true, false},
        {"new session after 3 s", "live-poll", on, wrote, "fp2", "", kNow + 3s, true, false},
        {"new collision after 10 s", "live-poll", on, wrote, "fp", "c", kNow + 10s, false, false},
        {"new collision after 15 s", "live-poll", on, wrote, "fp", "c", kNow + 15s, true, false},
        {"collisions cleared", "live-poll", on, {kNow, "fp", "c", std::nullopt}, "fp", "", kNow + 20s, false, false},
    };
    // Traced through the table with an unchanged "fp": no write at 10 s, a write at 60 s, so the
    // periodic rewrite bound lies in (10 s, 60 s]. A changed fingerprint writes after only 3 s. A
    // new collision fingerprint waits past 10 s and writes at 15 s. Collisions going back to none
    // do not trigger a write at 20 s.
    for (const Case& c : cases) {
        const auto admission = Rules::admit(c.reason, c.config, c.state, c.fp, c.cfp, c.now);
        EXPECT_EQ(admission.write, c.write) << c.name;
        EXPECT_EQ(admission.setCleanQuit, c.cleanQuit) << c.name;
    }
    // With no recorded time a prune is due at once. Measured from kNow, 3600 s is not yet due and
    // 3601 s is, so the hour bound is strict.
    EXPECT_TRUE(Rules::pruneDue({}, kNow));
    EXPECT_FALSE(Rules::pruneDue({std::nullopt, "", "", kNow}, kNow + 3600s));
    EXPECT_TRUE(Rules::pruneDue({std::nullopt, "", "", kNow}, kNow + 3601s));
}

// The snippet is two header lines, for project and for role with timestamp, followed by the body.
// A 1200-byte body is kept whole. At 1201 bytes it is cut to 1200 bytes followed by "\n…". A
// "ghp_"-prefixed token is redacted so that the prefix no longer appears anywhere.
TEST(AutoHandoffRules, SnippetIsCutAndRedacted) {
    qevkit::HandoffExchange exchange{"2026-03-01T09:00:00Z", "app", "user", std::string(1200, 'b')};
    EXPECT_EQ(Rules::snippet(exchange),
              "- Project: app\n- Role: user · 2026-03-01T09:00:00Z\n" + std::string(1200, 'b'));
    exchange.body = std::string(1201, 'b');
    EXPECT_TRUE(Rules::snippet(exchange).ends_with(std::string(1200, 'b') + "\n…"));
    exchange.body = "token: ghp_" + std::string(36, 'A');
    EXPECT_EQ(Rules::snippet(exchange).find("ghp_"), std::string::npos) << Rules::snippet(exchange);
}

// Sessions group by continuityProject, so the two worktrees of repo give one baton. The session
// with no project gets a project made from its cwd alone. Twin and repo share the label "app", so
// the id breaks the tie ("0000…" before "1111…").
TEST(AutoHandoffRules, OneBatonPerProjectAcrossItsWorktrees) {
    const qevkit::ContinuityProject repo{"1111111111111111", "app", "/w/app/.git"};
    const qevkit::ContinuityProject twin{"0000000000000000", "app", "/v/app/.git"};
    auto a = session("1", "/w/app");
    a.gitRoot = "/w/app";
    a.continuityProject = repo;
    a.laneID = "b";
    auto b = session("2", "/w/app-wt/f");
    b.gitRoot = "/w/app-wt/f";
    b.continuityProject = repo;
    b.laneID = "a";
    auto c = session("3", "/v/app");
    c.continuityProject = twin;
    auto loose = session("4", "/tmp/nowhere-at-all");
    auto idle = session("5", "/w/app", false);
    idle.continuityProject = repo;
    qevkit::Collision collision;
    collision.gitRoot = "/w/app";
    collision.projectLabel = "app";
    // The idle session shares repo but adds no lane: the manifest holds 2 lanes, sorted by laneID
    // so "a" comes before "b" despite session order. The collision on /w/app shows up only in
    // repo's markdown.
    const auto batons = Rules::projectBatons({a, b, c, loose, idle}, {collision}, "1", kNow, {});
    ASSERT_EQ(batons.size(), 3u);
    EXPECT_EQ(batons[0].project, twin);  // equal labels: by id
    EXPECT_EQ(batons[1].project, repo);
    EXPECT_EQ(batons[2].project, qevkit::ContinuityProject::make(std::nullopt, "/tmp/nowhere-at-all"));
    ASSERT_TRUE(batons[1].manifest);
    EXPECT_EQ(batons[1].manifest->lanes.size(), 2u);
    EXPECT_EQ(batons[1].manifest->lanes[0].laneID, "a");
    EXPECT_EQ(batons[1].manifest->worktrees.size(), 2u);
    EXPECT_NE(batons[1].markdown.find("agents on app"), std::string::npos);
    EXPECT_EQ(batons[0].markdown.find("agents on app"), std::string::npos);
}

// Ten sub-agent lanes whose transcripts sit under "subagents/", plus one plain transcript, yield 8
// candidates here.
TEST(AutoHandoffRules, HarvestCandidates) {
    std::vector<LiveSession> sessions;
    for (int i = 0; i < 10; ++i) {
        auto s = session("s" + std::to_string(i), "/w");
        s.laneID = "lane" + std::to_string(i);
        s.transcriptPath = "/p/x/subagents/lane" + std::to_string(i) + ".jsonl";
        sessions.push_back(s);
    }
    auto plain = session("p", "/w");
    plain.laneID = "plain";
    plain.transcriptPath = "/p/x.jsonl";
    sessions.insert(sessions.begin(), plain);
    EXPECT_EQ(Rules::harvestCandidates(sessions, {}, {}, kNow).size(), 8u);
    std::map<std::string, qevkit::TimePoint> misses{{"lane0", kNow - 299s}, {"lane1", kNow - 300s}};
    // lane0's miss 299 s ago keeps it from the front, while lane1's miss exactly 300 s ago does
    // not, so lane1 is picked first.
    const auto picked = Rules::harvestCandidates(sessions, {}, misses, kNow);
    EXPECT_EQ(picked.front().laneID, "lane1");
}
