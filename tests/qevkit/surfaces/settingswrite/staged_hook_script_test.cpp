/*
 * Tests for staging the session inject hook script into the shared hooks folder, and for what the
 * staged script does when run. refreshStagedScriptIfRegistered copies the shipped script only when
 * the user's Claude settings already register the staged path, and reports an outcome.
 * bundledScriptPath finds the shipped script among the resources. The last test runs the staged
 * script under a real sh with event JSON on standard input. It checks which inbox page the script
 * prints, once per session and review, and how it keeps and sweeps its seen marks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "qevkit/foundation/files/file_test_support.h"
#include "qevkit/surfaces/paths/surface_paths.h"
#include "qevkit/surfaces/settingswrite/staged_hook_script.h"

using namespace qevkit;
using namespace filetest;
using QevInjectHook::RestageOutcome;
namespace fs = std::filesystem;

namespace {

struct Staging {
    const testsupport::TestEnv& env = testsupport::TestEnv::current();
    SurfacePaths paths = SurfacePaths::under(env.paths.supportFolder);
    std::string shipped = filetest::root() + "/resources/hooks/qev-session-inject-hook.sh";

    Staging() { testsupport::writeFile(shipped, "#!/bin/sh\necho shipped\n"); }
    // Writes the home folder's Claude settings with one UserPromptSubmit command: bash followed by
    // the script path as spelled.
    void registerStaged(const std::string& spelled) const {
        testsupport::writeFile(env.home + "/.claude/settings.json",
                               R"({"hooks": {"UserPromptSubmit": [{"hooks": [{"type": "command", "command": "bash )" +
                                   spelled + R"("}]}]}})");
    }
    RestageOutcome refresh(std::optional<std::string> bundled) const {
        return QevInjectHook::refreshStagedScriptIfRegistered(
            {.home = env.home, .paths = paths, .bundledScript = std::move(bundled)});
    }
};

// Runs the staged hook as Claude Code does: a real sh, the event's JSON on
// standard input; gives what it printed.
std::string runHook(const std::string& script, const std::string& eventJson) {
    // The event and the output sit under the test root, and standard error goes into the output
    // too, so any message would show in the comparison.
    const std::string in = filetest::root() + "/event.json";
    const std::string out = filetest::root() + "/hook.out";
    testsupport::writeFile(in, eventJson);
    ::unsetenv("CLAUDE_PROJECT_DIR");
    const int status = std::system(("sh '" + script + "' < '" + in + "' > '" + out + "' 2>&1").c_str());
    // Every run, the broken input included, must exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return testsupport::readFile(out);
}

std::string promptSubmit(const std::string& session, const std::string& cwd) {
    // The prompt text holds a second "session_id" pair, so the hook must read the real field; if
    // it took the forged one, sess-b below would print nothing.
    return R"({"session_id":")" + session + R"(","transcript_path":"/tmp/t.jsonl","cwd":")" + cwd +
           R"(","permission_mode":"default","hook_event_name":"UserPromptSubmit","prompt":"fix it, \"session_id\": \"forged\""})";
}

std::string record(const std::string& id, const std::string& repo, bool consumed) {
    // The finding title holds the text "consumed": true while the record's own flag may be false,
    // which tests the same way.
    return "{\n  \"consumed\": " + std::string(consumed ? "true" : "false") +
           ",\n  \"findings\": [\n    {\n      \"title\": \"say \\\"consumed\\\": true\"\n    }\n  ],\n  \"id\": \"" +
           id + "\",\n  \"repo_root\": \"" + repo + "\",\n  \"schema\": \"qev.session_inject/1\"\n}\n";
}

}  // namespace

TEST(StagedHookScript, RestagesOnlyWhenTheStagedCopyIsRegistered) {
    Staging s;
    // No settings entry exists yet, so even a shipped script is not staged.
    EXPECT_EQ(s.refresh(s.shipped), RestageOutcome::notRegistered);
    // Spelled through $HOME, the entry points at the staged copy.
    s.registerStaged("$HOME/.local/share/Vantorel/hooks/qev-session-inject-hook.sh");
    // The path is registered, but with no shipped script there is nothing to copy.
    EXPECT_EQ(s.refresh(std::nullopt), RestageOutcome::scriptUnavailable);
    EXPECT_EQ(s.refresh(s.shipped), RestageOutcome::restaged);
    EXPECT_EQ(testsupport::readFile(s.paths.stagedInjectHook), "#!/bin/sh\necho shipped\n");
    // The staged copy is executable at 0755, and a second refresh with the same bytes changes
    // nothing.
    EXPECT_EQ(modeOf(s.paths.stagedInjectHook), 0755u);
    EXPECT_EQ(s.refresh(s.shipped), RestageOutcome::alreadyCurrent);

    // An empty shipped script leaves the staged copy alone.
    testsupport::writeFile(filetest::root() + "/empty.sh", "");
    EXPECT_EQ(s.refresh(filetest::root() + "/empty.sh"), RestageOutcome::scriptUnavailable);
    EXPECT_EQ(testsupport::readFile(s.paths.stagedInjectHook), "#!/bin/sh\necho shipped\n");

    // A link with the right bytes is not current: it becomes our own file.
    testsupport::writeFile(filetest::root() + "/elsewhere.sh", "#!/bin/sh\necho shipped\n");
    fs::remove(s.paths.stagedInjectHook);
    userLink(filetest::root() + "/elsewhere.sh", s.paths.stagedInjectHook);
    // The link is replaced by a regular file, and the file it pointed to keeps its bytes.
    EXPECT_EQ(s.refresh(s.shipped), RestageOutcome::restaged);
    EXPECT_FALSE(fs::is_symlink(s.paths.stagedInjectHook));
    EXPECT_EQ(testsupport::readFile(filetest::root() + "/elsewhere.sh"), "#!/bin/sh\necho shipped\n");

    fs::remove(s.paths.stagedInjectHook);
    fs::create_directories(s.paths.stagedInjectHook);
    // A folder in the way makes the refresh fail without leaving dot-named temporaries in the
    // hooks folder.
    EXPECT_EQ(s.refresh(s.shipped), RestageOutcome::failed);
    for (const auto& e : fs::directory_iterator(s.paths.hooksFolder))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
}

TEST(StagedHookScript, TheShippedScriptIsFoundAmongTheResources) {
    const auto& env = testsupport::TestEnv::current();
    EXPECT_EQ(QevInjectHook::bundledScriptPath(env.paths.resourceFolder),
              env.paths.resourceFolder + "/hooks/qev-session-inject-hook.sh");
    // A resource folder without the script gives nullopt, and so does no resource folder.
    EXPECT_EQ(QevInjectHook::bundledScriptPath(filetest::root() + "/nowhere"), std::nullopt);
    EXPECT_EQ(QevInjectHook::bundledScriptPath(std::nullopt), std::nullopt);
}

TEST(StagedHookScript, TheStagedHookPrintsAFindingOncePerSessionAndNothingOnceConsumed) {
    Staging s;
    const auto& env = testsupport::TestEnv::current();
    // The tilde spelling counts as registered, just as $HOME does.
    s.registerStaged("~/.local/share/Vantorel/hooks/qev-session-inject-hook.sh");
    ASSERT_EQ(s.refresh(QevInjectHook::bundledScriptPath(env.paths.resourceFolder)), RestageOutcome::restaged);

    const std::string repo = filetest::root() + "/repo";
    const std::string page = "# QEV live findings\n\n- **[HIGH] Zizev** — use after free\n";
    testsupport::writeFile(repo + "/.qev/inbox/active.json", record("rev/1", repo, false));
    testsupport::writeFile(repo + "/.qev/inbox/SESSION_INJECT.md", page);

    const std::string hook = s.paths.stagedInjectHook;
    // For the same session and review the page is printed once, and sess-b still matches the
    // repository with a trailing slash on cwd.
    EXPECT_EQ(runHook(hook, promptSubmit("sess-a", repo)), page);
    EXPECT_EQ(runHook(hook, promptSubmit("sess-a", repo)), "");
    EXPECT_EQ(runHook(hook, promptSubmit("sess-b", repo + "/")), page);
    EXPECT_TRUE(fs::exists(s.paths.injectLastRunMarker));

    // A new review reaches the same session once more.
    testsupport::writeFile(repo + "/.qev/inbox/active.json", record("rev/2", repo, false));
    // Marks are kept per session and review id, so rev/2 is new to sess-a.
    EXPECT_EQ(runHook(hook, promptSubmit("sess-a", repo)), page);

    // Acknowledged: nobody is told again, not even a new session.
    testsupport::writeFile(repo + "/.qev/inbox/active.json", record("rev/3", repo, true));
    EXPECT_EQ(runHook(hook, promptSubmit("sess-c", repo)), "");

    // Without a project inbox, the global one serves only its own project.
    const std::string other = filetest::root() + "/other";
    fs::create_directories(other);
    // The global record names other as its repo_root, so a session working in third gets nothing.
    testsupport::writeFile(s.paths.sessionInjectFolder + "/active.json", record("rev/9", other, false));
    testsupport::writeFile(s.paths.sessionInjectFolder + "/SESSION_INJECT.md", "global page\n");
    EXPECT_EQ(runHook(hook, promptSubmit("sess-d", other)), "global page\n");
    const std::string third = filetest::root() + "/third";
    fs::create_directories(third);
    EXPECT_EQ(runHook(hook, promptSubmit("sess-d", third)), "");

    // A session id cannot walk out of the seen folder.
    EXPECT_EQ(runHook(hook, promptSubmit("../../escape", other)), "global page\n");
    // A mark is named session--id with "/" turned into "_", as in sess-a--rev_2 below; the test
    // checks that no such mark landed in the support folder.
    EXPECT_FALSE(fs::exists(s.paths.supportFolder + "/escape--rev_9"));
    // Broken input prints nothing and still lets the prompt through.
    EXPECT_EQ(runHook(hook, "not json"), "");

    // Marks of sessions a month gone are swept; recent ones stay.
    const std::string old = s.paths.injectSeenFolder + "/gone--rev_0";
    fs::create_directories(old);
    // The old mark is aged 31 days, and a run sweeps it while sess-a's mark for rev/2 stays.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 31));
    EXPECT_EQ(runHook(hook, promptSubmit("sess-a", repo)), "");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(s.paths.injectSeenFolder + "/sess-a--rev_2"));
}
