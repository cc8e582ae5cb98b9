/*
 * Tests for the self-tracking checks and repairs of one checkout, the repository named vantorel
 * under the home folder. status() reads the disk and the configuration into a checklist and
 * summary lines. ensureTracking() runs the repairs, several of which are also called alone here:
 * the .qev layout, the tools/qev-auto link to a second project's tool root, and the identity stamp
 * in .qev/config.json. A hooks step that a test can replace runs as well. When a step fails, the
 * pass ends before the configuration's watch roots are rewritten.
 */
#include "qevkit/surfaces/selftracking/project_self_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace track = qevkit::ProjectSelfTrack;
using nlohmann::json;
using testsupport::readFile;
using testsupport::writeFile;

struct SelfTrackTest : ::testing::Test {
    std::string home = testsupport::TestEnv::current().home;
    std::string repo = home + "/vantorel";
    std::string oxtrel = home + "/tessary/oxtrel";
    std::string toolRoot = oxtrel + "/tools/qev-auto";
    // The clock is fixed at 1,800,000,000 seconds after the epoch, which gives the set-aside name
    // checked further down.
    qevkit::ManualClock clock{qevkit::TimePoint{std::chrono::seconds{1'800'000'000}}};

    // The hooks step is a member of the returned Repair, so a test can replace ensureClaudeHooks
    // before passing it on.
    track::Repair repair() { return {home, clock, std::nullopt, {}}; }
    void checkout() {
        fs::create_directories(repo + "/scripts");
        // A checkout is the repository's scripts folder plus the second project's tool folder
        // holding the review tool's script; ensureTracking then records that folder as the tool
        // root.
        writeFile(toolRoot + "/qev.mjs", "// the review tool\n");
    }
    static bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }
};

TEST_F(SelfTrackTest, WithoutACheckoutEverythingIsMissing) {
    qevkit::QevConfig config;
    auto s = track::status(config, home);
    EXPECT_EQ(s.vantorelPath, home + "/vantorel");
    EXPECT_FALSE(s.isReady());
    // All eight rows fail, yet the summary names only five of them.
    for (const auto& row : s.checklist()) EXPECT_FALSE(row.ok) << row.id;
    EXPECT_EQ(s.checklist().size(), 8u);
    EXPECT_EQ(s.checklist()[1].label, ".qev/ directory");
    EXPECT_EQ(s.summaryLine(),
              "Self-track incomplete · missing repo path, .qev/, config.json, tools/qev-auto, Findings watch root");
    // With some watch root set, baseSummaryLine names four missing items and stops at
    // tools/qev-auto.
    config.watchRoots = {"/elsewhere/vantorel"};
    EXPECT_EQ(track::status(config, home).baseSummaryLine(),
              "Self-track incomplete · missing repo path, .qev/, config.json, tools/qev-auto");
}

TEST_F(SelfTrackTest, ATrackedCheckoutIsReadyUntilTheKillSwitch) {
    checkout();
    auto tracked = [&] {
        qevkit::QevConfig config;
        // The first root is missing while its parent holds other entries, so it is dropped. The
        // tilde and the trailing slash of the second are expanded and trimmed to the repository
        // path.
        config.watchRoots = {home + "/gone-parent-in-use", "~/vantorel/"};
        return config;
    }();
    auto done = track::ensureTracking(tracked, repair());
    ASSERT_TRUE(done.has_value()) << done.error().description;
    EXPECT_TRUE(done->isReady());
    EXPECT_EQ(done->summaryLine(), "Self-track ready · findings + hooks for the Vantorel repo");
    EXPECT_TRUE(done->oxtrelInWatchRoots);
    // The settings row is false yet the checkout is ready, so that row is not part of readiness.
    EXPECT_FALSE(done->claudeSettingsPresent);  // does not count
    // Sorted, standardised, each once; the repository and the second project are in.
    EXPECT_EQ(tracked.watchRoots, (std::vector<std::string>{oxtrel, repo}));
    EXPECT_EQ(tracked.toolRoot, toolRoot);
    EXPECT_EQ(fs::read_symlink(repo + "/tools/qev-auto"), toolRoot);
    for (const char* folder : {"/.qev/findings", "/.qev/inbox", "/.qev/state"})
        EXPECT_TRUE(fs::is_directory(repo + folder));
    EXPECT_TRUE(fs::is_directory(oxtrel + "/.qev/findings"));
    json written = json::parse(readFile(repo + "/.qev/config.json"));
    EXPECT_EQ(written["project"], (json{{"id", "vantorel"}, {"displayName", "Vantorel"}}));

    // An empty DISABLED file in .qev is enough to turn row 3 false.
    writeFile(repo + "/.qev/DISABLED", "");
    auto s = track::status(tracked, home);
    EXPECT_FALSE(s.isReady());
    EXPECT_FALSE(s.checklist()[3].ok);
    EXPECT_EQ(s.baseSummaryLine(), "Self-track incomplete · missing DISABLED kill switch");
    // summaryLine appends the note after another " · ", while baseSummaryLine leaves it out.
    s.configNote = "Saved to 1 repo(s).";
    EXPECT_EQ(s.summaryLine(), "Self-track incomplete · missing DISABLED kill switch · Saved to 1 repo(s).");
}

TEST_F(SelfTrackTest, WatchRootsOnAnAbsentDiskStay) {
    const std::string inUse = home + "/work";
    fs::create_directories(inUse + "/still-here");
    const std::string unmounted = home + "/mnt/usb";  // the mount point is there, empty
    fs::create_directories(unmounted);
    qevkit::QevConfig config;
    config.watchRoots = {inUse + "/still-here", inUse + "/deleted", unmounted + "/project", home + "/no/such/disk/x",
                         inUse + "/still-here/."};
    auto done = track::ensureTracking(config, repair());
    ASSERT_TRUE(done.has_value()) << done.error().description;
    // Traced: the missing folder beside still-here is dropped because its parent holds entries.
    // The one under the empty mount point and the one under a missing folder are kept. The "/."
    // spelling folds into still-here, and the result is sorted.
    EXPECT_EQ(config.watchRoots,
              (std::vector<std::string>{unmounted + "/project", home + "/no/such/disk/x", inUse + "/still-here"}));
    EXPECT_TRUE(config.toolRoot.empty());  // no tool anywhere, no fixed path tried
}

TEST_F(SelfTrackTest, WhatStandsInTheHookRunnersWayIsSetAsideNotDeleted) {
    checkout();
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        bool setAside;
    };
    // Content is renamed aside with a time stamp, while an empty folder or a dangling link holds
    // nothing and is replaced without a trace.
    const Case cases[] = {
        {"a folder holding files", [](const std::string& p) { writeFile(p + "/notes.txt", "mine"); }, true},
        {"a plain file", [](const std::string& p) { writeFile(p, "mine"); }, true},
        {"an empty folder", [](const std::string& p) { fs::create_directories(p); }, false},
        {"a dangling link", [](const std::string& p) { fs::create_symlink("/no/such/tool", p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(repo + "/tools");
        fs::create_directories(repo + "/tools");
        c.plant(repo + "/tools/qev-auto");
        ASSERT_TRUE(track::ensureQevAutoLink(repo, home, clock).has_value());
        EXPECT_EQ(fs::read_symlink(repo + "/tools/qev-auto"), toolRoot);
        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(repo + "/tools"))
            if (entry.path().filename() != "qev-auto") aside.push_back(entry.path().filename());
        if (!c.setAside) {
            EXPECT_TRUE(aside.empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        // The suffix is the fixed clock's time in UTC, with dashes in place of colons.
        EXPECT_EQ(aside[0], "qev-auto.set-aside-2027-01-15T08-00-00Z");
        const std::string kept = repo + "/tools/" + aside[0];
        EXPECT_EQ(readFile(fs::is_directory(kept) ? kept + "/notes.txt" : kept), "mine");
    }
}

TEST_F(SelfTrackTest, LinksInTheRepositoryAreRefused) {
    checkout();
    const std::string theirs = home + "/theirs";
    fs::create_directories(theirs);
    // .qev is a link to a folder outside the repository, so the pass must fail, name that path and
    // write nothing through it; the tools folder as a link is refused the same way below.
    fs::create_symlink(theirs, repo + "/.qev");
    qevkit::QevConfig config;
    config.watchRoots = {"/x"};
    auto done = track::ensureTracking(config, repair());
    ASSERT_FALSE(done.has_value());
    EXPECT_NE(done.error().description.find(repo + "/.qev"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_EQ(config.watchRoots, (std::vector<std::string>{"/x"}));  // untouched after an early failure

    fs::remove(repo + "/.qev");
    fs::create_symlink(theirs, repo + "/tools");
    EXPECT_FALSE(track::ensureQevAutoLink(repo, home, clock).has_value());
    EXPECT_TRUE(fs::is_empty(theirs));
}

TEST_F(SelfTrackTest, TheIdentityStampFillsBlanksAndForcesTheCheckoutsOwn) {
    const std::string other = home + "/shop";
    // An empty id is filled, while a non-empty displayName is kept, as are the keys outside
    // project.
    writeFile(other + "/.qev/config.json", R"({"enabled":false,"project":{"id":"","displayName":"Shop"}})");
    ASSERT_TRUE(track::stampProjectIdentity(other, "vantorel", "Vantorel").has_value());
    json stamped = json::parse(readFile(other + "/.qev/config.json"));
    EXPECT_EQ(stamped["project"], (json{{"id", "vantorel"}, {"displayName", "Shop"}}));
    EXPECT_EQ(stamped["enabled"], false);

    // Here project is a string, not an object: the layout step leaves the existing file alone, and
    // the stamp replaces the string with both fields while keeping x.
    writeFile(repo + "/.qev/config.json", R"({"project":"old","x":1})");
    ASSERT_TRUE(track::ensureQevLayout(repo, "vantorel", "Vantorel", clock).has_value());
    EXPECT_EQ(readFile(repo + "/.qev/config.json"), R"({"project":"old","x":1})");  // never replaced by the layout
    ASSERT_TRUE(track::stampProjectIdentity(repo, "vantorel", "Vantorel").has_value());
    EXPECT_EQ(json::parse(readFile(repo + "/.qev/config.json")),
              (json{{"project", {{"id", "vantorel"}, {"displayName", "Vantorel"}}}, {"x", 1}}));

    // An unparsable file is left as it is, and the stamp still reports success.
    writeFile(other + "/.qev/config.json", "not json");
    EXPECT_TRUE(track::stampProjectIdentity(other, "vantorel", "Vantorel").has_value());
    EXPECT_EQ(readFile(other + "/.qev/config.json"), "not json");
}

// A watched repository's own configuration, under the size cap but nested
// far deeper than any real one: copying or printing it would recurse once
// per level and take the whole application down at every start.
TEST_F(SelfTrackTest, ADeeplyNestedConfigurationIsLeftAloneNotFollowed) {
    const std::size_t depth = 200'000;
    // The prefix is 42 bytes, so 42 bytes plus 400,000 brackets plus 2 closing braces make 400,044
    // bytes, well under the 1 MiB checked next.
    std::string config = R"({"enabled":true,"project":{"id":"","deep":)";
    config.append(depth, '[');
    config.append(depth, ']');
    config += "}}";
    ASSERT_LT(config.size(), 1024u * 1024u);
    writeFile(repo + "/.qev/config.json", config);
    EXPECT_TRUE(track::stampProjectIdentity(repo, "vantorel", "Vantorel").has_value());
    EXPECT_EQ(readFile(repo + "/.qev/config.json"), config);
}

TEST_F(SelfTrackTest, AHooksFailureEndsThePass) {
    checkout();
    auto r = repair();
    // The replaced hooks step fails, its description comes back unchanged, and the watch roots
    // stay empty.
    r.ensureClaudeHooks = [](const std::string&) {
        return std::expected<void, track::Failure>(std::unexpected(track::Failure{"settings write refused: changed"}));
    };
    qevkit::QevConfig config;
    auto done = track::ensureTracking(config, r);
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error().description, "settings write refused: changed");
    EXPECT_TRUE(config.watchRoots.empty());
}

}  // namespace
