/*
 * Tests the surface doctor, which turns facts about the tool, hook registrations, markers and
 * counters into a tone, notes and a one-line summary. The pure tests start from `healthy()` and
 * change one field at a time. The `DoctorOnDisk` fixture writes real files and builds the doctor
 * with `snapshot` instead. The tone cases are ordered to show which rule takes precedence when
 * several apply.
 */
#include "qevkit/surfaces/doctor/qev_surface_doctor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using qevkit::QevSurfaceDoctor;
using Tone = QevSurfaceDoctor::Tone;
using qevkit::QevInjectHook::Registration;
using qevkit::QevInjectHook::Scope;

using testsupport::kNow;

// One registration read from `/settings.json` that runs `/hook.sh` with the given command.
// `exists` controls whether its script counts as present.
Registration registration(Scope scope, std::string command, bool exists = true) {
    return {scope, "/settings.json", std::move(command), "/hook.sh", exists};
}

// Every channel in order: the tone is "signal".
QevSurfaceDoctor healthy() {
    QevSurfaceDoctor d;
    d.toolPresent = true;
    d.injectHookPresent = true;
    d.injectHookPath = "/hook.sh";
    d.runnableRootCount = 1;
    d.watchRootCount = 2;
    d.sessionInjectEnabled = true;
    d.desktopNotifications = true;
    // One watched root with a single user-scope registration, not switched off and not
    // managed-only.
    d.injectHookRoots = {{"/r", {registration(Scope::user, "hook")}, {}, {}, false}};
    // The hook ran 90 seconds before `kNow`.
    d.injectHookLastRunAt = kNow - std::chrono::seconds(90);
    d.selfTrackReady = true;
    d.globalLivePresent = true;
    d.globalInjectPresent = true;
    d.grokRulePresent = true;
    return d;
}

TEST(SurfaceDoctor, ToneTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        std::function<void(QevSurfaceDoctor&)> edit;
        Tone tone;
    };
    const Case cases[] = {
        {"all in order", [](auto&) {}, Tone::signal},
        {"10 pending is still good", [](auto& d) { d.notifyPending = 10; }, Tone::signal},
        {"11 pending", [](auto& d) { d.notifyPending = 11; }, Tone::beacon},
        {"no runnable root", [](auto& d) { d.runnableRootCount = 0; }, Tone::alert},
        {"no runnable root, inject off",
         [](auto& d) {
             d.runnableRootCount = 0;
             d.sessionInjectEnabled = false;
         },
         Tone::alert},
        {"worker missing", [](auto& d) { d.toolPresent = false; }, Tone::alert},
        {"inject off", [](auto& d) { d.sessionInjectEnabled = false; }, Tone::beacon},
        {"inject off, hook not registered",
         [](auto& d) {
             d.sessionInjectEnabled = false;
             d.injectHookRoots.clear();
         },
         Tone::beacon},
        {"not registered", [](auto& d) { d.injectHookRoots.clear(); }, Tone::alert},
        {"never ran", [](auto& d) { d.injectHookLastRunAt.reset(); }, Tone::beacon},
        {"self-track incomplete", [](auto& d) { d.selfTrackReady = false; }, Tone::beacon},
        {"grok rule missing", [](auto& d) { d.grokRulePresent = false; }, Tone::beacon},
        {"a review hook note",
         [](auto& d) {
             d.reviewHookRoots = {{"/r", {}, {registration(Scope::user, "q")}, {}, {}, {}}};
         },
         Tone::beacon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QevSurfaceDoctor d = healthy();
        // Each case edits a fresh healthy doctor, so the edits never pile up across cases.
        c.edit(d);
        EXPECT_EQ(d.tone(), c.tone);
    }
}

TEST(SurfaceDoctor, WorkingRegistrationsDecideWiredDarkAndDoubled) {
    QevSurfaceDoctor d = healthy();
    d.injectHookRoots = {
        // The same command in two files runs once.
        {"/same", {registration(Scope::user, "a"), registration(Scope::project, "a")}, {}, {}, false},
        {"/two", {registration(Scope::user, "a"), registration(Scope::project, "b")}, {}, {}, false},
        // Hooks switched off: dark whatever is registered.
        {"/off", {registration(Scope::user, "a")}, {"/off/.claude/settings.json"}, {}, false},
        // Only managed entries run there.
        {"/managed", {registration(Scope::user, "a")}, {}, {}, true},
        {"/script-gone", {registration(Scope::user, "a", false)}, {}, {}, false},
    };
    // Not registered as a whole because some roots are dark.
    EXPECT_FALSE(d.injectHookRegistered());
    EXPECT_EQ(d.injectHookDarkRoots(), (std::vector<std::string>{"/off", "/managed", "/script-gone"}));
    EXPECT_EQ(d.injectHookDoubleRegisteredRoots(), (std::vector<std::string>{"/two"}));
    // Index 3 is `/managed`. Adding a managed-scope entry takes that root off the dark list.
    d.injectHookRoots[3].registrations.push_back(registration(Scope::managed, "m"));
    EXPECT_EQ(d.injectHookDarkRoots(), (std::vector<std::string>{"/off", "/script-gone"}));
}

TEST(SurfaceDoctor, ReviewHookNoteAndSummary) {
    QevSurfaceDoctor d = healthy();
    d.reviewHookRoots = {
        {"/a", {registration(Scope::user, "x"), registration(Scope::project, "y")}, {}, {}, {}, {}},
        {"/b", {}, {registration(Scope::user, "x")}, {}, {}, {}},
        {"/c", {}, {}, std::string("/c/.qev/state"), {}, {}},
    };
    // One registration outside any watched root. It shows up in the summary as `off-root
    // sessions`.
    d.reviewHookOffRoot = {{Scope::user, "/home/u/.claude/settings.json", "x", "/x", std::nullopt}};
    d.notifyPending = 3;
    d.grokSessionCount = 2;
    d.injectHookRoots.push_back(
        {"/r2", {registration(Scope::user, "hook"), registration(Scope::local, "other")}, {}, {}, false});
    EXPECT_EQ(d.reviewHookNote(),
              "the review hook runs twice in 1 of 3 watched repos — every panel is reviewed, and billed, twice · 1 "
              "watched repo(s) carry no .qev/config.json, so the review hook never reviews their work · the review "
              "hook refuses 1 watched repo(s): a symbolic link inside .qev/");
    EXPECT_EQ(
        d.summaryLine(kNow),
        "tool ok · 1/2 runnable · notify on · queue 3 · inject on · inbox consumed · live file ok · hook wired 2/2 "
        "· hook runs twice in 1 root(s) · review 1/3 · review hook runs twice in 1 root(s) · no "
        ".qev/config.json in 1 root(s) · off-root sessions: per turn, unmeasured · hook last ran 1 min ago · "
        "self-track ready · grok rule · grok sessions 2");

    // Defaults only. Counts of zero give "0/0", and each missing piece reads MISSING or
    // incomplete.
    QevSurfaceDoctor bare;
    bare.injectHookPresent = true;
    bare.globalInjectPresent = true;
    // A present but unregistered hook reads "hook DARK 0/0 roots", not MISSING. Segments for zero
    // counts, such as the review ones, do not appear.
    EXPECT_EQ(bare.summaryLine(kNow),
              "tool MISSING · 0/0 runnable · notify off · queue empty · inject off · inbox consumed · live file "
              "MISSING · hook DARK 0/0 roots · hook never ran · self-track incomplete · grok rule MISSING · grok "
              "sessions 0");
    EXPECT_FALSE(bare.reviewHookNote());
}

TEST(SurfaceDoctor, LastRunPhrase) {
    // Ages are in seconds and rounded down within each unit. Anything below 60, including a
    // negative age, reads "just now". 3599 gives 59 min, 86399 gives 23 h and 86400 gives 1 d.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "hook never ran"},  {59.9, "hook last ran just now"},   {-30, "hook last ran just now"},
        {60, "hook last ran 1 min ago"},   {3599, "hook last ran 59 min ago"}, {3600, "hook last ran 1 h ago"},
        {86399, "hook last ran 23 h ago"}, {86400, "hook last ran 1 d ago"},
    };
    for (const auto& [age, phrase] : cases) EXPECT_EQ(QevSurfaceDoctor::lastRunPhrase(age), phrase);
}

struct DoctorOnDisk : ::testing::Test {
    const qevkit::AppPaths& paths = testsupport::TestEnv::current().paths;
    qevkit::SurfacePaths shared = qevkit::SurfacePaths::under(paths.supportFolder);
    std::string root = testsupport::TestEnv::current().root + "/repo";
    // The last field of `Places` is left empty for every on-disk test.
    QevSurfaceDoctor::Places places{paths.home, shared, std::nullopt};

    void SetUp() override { fs::create_directories(root); }
    // Creates an empty file and sets both its access and modification times to `when`, in whole
    // seconds. `lutimes` changes a symlink itself rather than its target.
    static void touch(const std::string& path, qevkit::TimePoint when) {
        testsupport::writeFile(path, "");
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
        struct timeval times[2] = {{s, 0}, {s, 0}};
        ::lutimes(path.c_str(), times);
    }
};

TEST_F(DoctorOnDisk, WithNoHookScriptAnywhereTheStagedPathIsNamed) {
    qevkit::QevConfig config;
    // One watch root exists and the other does not, which gives 1 runnable out of 2.
    config.watchRoots = {root, root + "/gone"};
    auto d = QevSurfaceDoctor::snapshot(config, false, places, kNow);
    // With no hook script found, the doctor still names the staged path as where the hook belongs.
    EXPECT_EQ(d.injectHookPath, shared.stagedInjectHook);
    EXPECT_FALSE(d.injectHookPresent);
    EXPECT_EQ(d.runnableRootCount, 1);
    EXPECT_EQ(d.watchRootCount, 2);
    EXPECT_EQ(d.tone(), Tone::alert);
    EXPECT_NE(d.summaryLine(kNow).find(" · hook MISSING · "), std::string::npos);
}

TEST_F(DoctorOnDisk, ARegisteredStagedHookThatRanIsWired) {
    testsupport::writeFile(shared.stagedInjectHook, "#!/bin/sh\n");
    ::chmod(shared.stagedInjectHook.c_str(), 0755);
    // User settings that register the staged hook as a command for `UserPromptSubmit` with an
    // empty matcher.
    const nlohmann::json settings{
        {"hooks",
         {{"UserPromptSubmit",
           {{{"matcher", ""}, {"hooks", {{{"type", "command"}, {"command", shared.stagedInjectHook}}}}}}}}}};
    testsupport::writeFile(paths.home + "/.claude/settings.json", settings.dump());
    touch(shared.injectLastRunMarker, kNow - std::chrono::hours(2));
    // This file under the tool root is what makes `toolPresent` true.
    testsupport::writeFile(root + "/tool/qev-run.mjs", "");
    qevkit::QevConfig config;
    config.watchRoots = {root};
    config.toolRoot = root + "/tool";
    auto d = QevSurfaceDoctor::snapshot(config, true, places, kNow);
    EXPECT_TRUE(d.toolPresent);
    EXPECT_TRUE(d.injectHookPresent);
    EXPECT_TRUE(d.injectHookRegistered());
    // The last-run time is read from the marker's modification time, set two hours back.
    EXPECT_EQ(d.injectHookLastRunAt, kNow - std::chrono::hours(2));
    EXPECT_NE(d.summaryLine(kNow).find(" · hook wired 1/1 · "), std::string::npos) << d.summaryLine(kNow);
    EXPECT_NE(d.summaryLine(kNow).find(" · hook last ran 2 h ago · "), std::string::npos);
    // Two snapshots of unchanged disk state must compare equal.
    EXPECT_EQ(d, QevSurfaceDoctor::snapshot(config, true, places, kNow));  // the same disk, the same snapshot

    // A marker that is a link or a folder means the hook never ran.
    fs::remove(shared.injectLastRunMarker);
    fs::create_symlink(shared.stagedInjectHook, shared.injectLastRunMarker);
    // The marker is a symlink to a real file, yet it still yields no last run.
    EXPECT_FALSE(QevSurfaceDoctor::lastRun(shared.injectLastRunMarker));
    fs::remove(shared.injectLastRunMarker);
    fs::create_directories(shared.injectLastRunMarker);
    EXPECT_FALSE(QevSurfaceDoctor::lastRun(shared.injectLastRunMarker));
}

}  // namespace
