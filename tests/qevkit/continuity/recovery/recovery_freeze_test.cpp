// Crash recovery's freeze over real git repositories: two worktrees of one
// repository share one continuity project, and a manifest naming both is
// frozen into the recovery folder with the modes it must have.
#include "qevkit/continuity/recovery/recovery_freeze.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>

#include "qevkit/continuity/continuity_test_paths.h"
#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "support/file_mode.h"
#include "support/live/hostile_repository.h"
#include "support/test_env.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qevkit::ContinuityManifest;
using qevkit::ContinuityProject;
using qevkit::ContinuityVerdict;
using qevkit::TimePoint;
namespace Recovery = qevkit::ContinuityRecovery;
namespace AHS = qevkit::AutoHandoffService;
using continuitytest::continuityRoot;
using testsupport::modeOf;

namespace {

// Runs a shell command and fails the test on a nonzero exit. Because this ASSERT sits in a void
// helper, a failure returns only from sh, so the calling test carries on.
void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Builds a runner on the test environment's home. The hang test passes its script path as the only
// extra entry; every other caller passes none.
qevkit::ProcessRunner runner(std::vector<std::string> extra = {}) {
    return qevkit::ProcessRunner({testsupport::TestEnv::current().home, {}, std::move(extra)});
}

// A repository with one commit at <root>/repos/app and a linked worktree
// at <root>/repos/app-wt/feature, both resolved.
struct Repo {
    // Both paths are made canonical so they compare equal to the project's commonDir and to what
    // the freeze writes into worktree.txt.
    std::string main, linked;
    Repo() {
        const std::string base = testsupport::TestEnv::current().root + "/repos";
        fs::create_directories(base + "/app");
        main = fs::canonical(base + "/app");
        // Sets the committer identity inside the repository, so the commit needs no global git
        // configuration. The commit leaves a.txt holding "one" on branch main.
        sh("git -C " + main + " init -q -b main && git -C " + main + " config user.email t@t && git -C " + main +
           " config user.name T && echo one > " + main + "/a.txt && git -C " + main + " add -A && git -C " + main +
           " commit -q -m one");
        // The linked worktree is created on a new branch, feature, before it is resolved, since
        // canonical needs the directory to exist.
        sh("git -C " + main + " worktree add -q -b feature " + base + "/app-wt/feature");
        linked = fs::canonical(base + "/app-wt/feature");
    }
};

}  // namespace

TEST(RecoveryFreeze, TwoWorktreesShareAProjectAndFreezeIntoOneFolder) {
    Repo repo;
    const auto git = runner();
    qevkit::ManualClock clock;
    qevkit::GitWorkspaceCache cache(git, clock);
    // Both checkouts must map to one project. Its commonDir is the main checkout's .git and its
    // label is the main folder's name.
    const ContinuityProject project = cache.continuityProject(repo.main);
    EXPECT_EQ(cache.continuityProject(repo.linked), project);
    ASSERT_EQ(project.commonDir, repo.main + "/.git");
    EXPECT_EQ(project.label, "app");

    // Dirt at crash time: one change and one new file in the main checkout.
    sh("echo two >> " + repo.main + "/a.txt && echo new > " + repo.main + "/b.txt");

    // 1'772'355'900 seconds is 2026-03-01T09:05:00Z, as the time tests show.
    const TimePoint batonAt = TimePoint{std::chrono::seconds{1'772'355'900}};
    ContinuityManifest manifest;
    manifest.project = project;
    manifest.generatedAt = batonAt;
    manifest.version = "1";
    // Linked worktree first: the main worktree still comes first in the freeze.
    manifest.worktrees = {{repo.linked, "feature", {}, std::nullopt},
                          {repo.main, "main", {"a.txt"}, std::nullopt},
                          {"/gone/worktree", "x", {}, std::nullopt}};
    // This baton carries the manifest, and its text is what the freeze copies to
    // pre-crash-baton.md.
    ASSERT_TRUE(AHS::appendBaton(project, "# baton\n", manifest, batonAt, continuityRoot()));
    // A second baton, for a project with no manifest. The freeze must leave it out, so exactly one
    // Frozen comes back.
    ASSERT_TRUE(AHS::appendBaton({"room", "room", std::nullopt}, "room", std::nullopt, batonAt, continuityRoot()));

    std::atomic<int> runs{0};
    // Wraps the real git run so that each command the freeze issues bumps runs, then passes
    // through unchanged.
    const auto real = qevkit::RecoveryGit::through(git);
    const qevkit::RecoveryGit::Run counting = [&](const std::vector<std::string>& c, const std::string& w) {
        ++runs;
        return real(c, w);
    };
    // The crash comes half an hour after the baton. The recovery folder is stamped with this crash
    // time, not with the baton time.
    const auto verdict = ContinuityVerdict::vantorelDied(batonAt + 30min);
    const auto frozen = Recovery::freeze(verdict, continuityRoot(), counting);
    ASSERT_EQ(frozen.size(), 1u);  // the room is never frozen
    // The /gone/worktree entry runs no git: 3 commands for each of the 2 worktrees that exist give
    // 6.
    EXPECT_EQ(runs.load(), 6);     // three commands in each of the two existing worktrees

    // The folder is <root>/<project id>/recovery/<baton stamp of the crash time>.
    const std::string folder = continuityRoot() + "/" + project.id + "/recovery/" + AHS::batonStamp(batonAt + 30min);
    EXPECT_EQ(frozen[0].directory, folder);
    // The recovery folders and the baton copy are owner-only (0700 and 0600), while the git
    // outputs are 0644 and the worktree folders 0755.
    EXPECT_EQ(modeOf(continuityRoot() + "/" + project.id + "/recovery"), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(testsupport::readFile(folder + "/pre-crash-baton.md"), "# baton\n");
    EXPECT_EQ(modeOf(folder + "/pre-crash-baton.md"), 0600u);
    EXPECT_TRUE(fs::exists(folder + "/pre-crash-baton.json"));
    // The top-level files describe the main checkout even though the manifest lists it second.
    EXPECT_EQ(testsupport::readFile(folder + "/worktree.txt"), repo.main + "\n");
    for (const char* file : {"HEAD.txt", "status.txt", "untracked.txt", "worktree.txt"})
        EXPECT_EQ(modeOf(folder + "/" + file), 0644u) << file;
    EXPECT_EQ(testsupport::readFile(folder + "/untracked.txt"), "b.txt\n");

    // Every other worktree gets worktrees/<branch name>-<first 8 characters of hash16 of its
    // path>.
    const std::string linkedFolder =
        folder + "/worktrees/feature-" + ContinuityProject::hash16(repo.linked).substr(0, 8);
    EXPECT_EQ(testsupport::readFile(linkedFolder + "/worktree.txt"), repo.linked + "\n");
    EXPECT_EQ(modeOf(linkedFolder), 0755u);
    EXPECT_EQ(modeOf(folder + "/worktrees"), 0755u);

    // head holds the 40-character hex commit id. The one modified file and the one untracked file
    // are a.txt and b.txt from the dirt step.
    ASSERT_TRUE(frozen[0].head);
    EXPECT_EQ(frozen[0].head->size(), 40u);
    EXPECT_EQ(frozen[0].modified, 1);
    EXPECT_EQ(frozen[0].untracked, 1);
    EXPECT_EQ(Recovery::statusPaths(folder), (std::vector<std::string>{"a.txt", "b.txt"}));

    // The same crash again reads the folder back and runs no git.
    EXPECT_EQ(Recovery::freeze(verdict, continuityRoot(), counting), frozen);
    EXPECT_EQ(runs.load(), 6);
}

TEST(RecoveryFreeze, WhichBatonCountsAsTheOneBeforeTheCrash) {
    const ContinuityProject p{"00000000000000aa", "p", std::nullopt};
    const TimePoint beat = TimePoint{std::chrono::seconds{1'772'355'600}};  // 10:00:00
    // Clears the root, writes one baton per stamp whose text is that stamp, freezes, and returns
    // the chosen baton's text, or nullopt when nothing froze. The git run is empty because these
    // batons carry no manifest.
    auto chosen = [&](std::vector<TimePoint> stamps, ContinuityVerdict verdict) -> std::optional<std::string> {
        fs::remove_all(continuityRoot());
        for (TimePoint at : stamps)
            EXPECT_TRUE(AHS::appendBaton(p, AHS::batonStamp(at), std::nullopt, at, continuityRoot()));
        auto frozen = Recovery::freeze(verdict, continuityRoot(), {});
        if (frozen.empty()) return std::nullopt;
        return testsupport::readFile(frozen[0].directory + "/pre-crash-baton.md");
    };
    const auto died = ContinuityVerdict::vantorelDied(beat);
    // A baton 999 ms after the death still counts.
    EXPECT_EQ(chosen({beat + 999ms}, died), AHS::batonStamp(beat + 999ms));
    // With one baton on each side of the death, the one before wins.
    EXPECT_EQ(chosen({beat - 1s, beat + 1s}, died), AHS::batonStamp(beat - 1s));
    // Exactly two hours (7200 s) before still counts; half a second older freezes nothing.
    EXPECT_EQ(chosen({beat - 7200s}, died), AHS::batonStamp(beat - 7200s));
    EXPECT_EQ(chosen({beat - 7200s - 500ms}, died), std::nullopt);
    // Verdicts of none and unmeasured freeze nothing and leave no recovery folder behind.
    EXPECT_EQ(chosen({beat}, ContinuityVerdict::none()), std::nullopt);
    EXPECT_EQ(chosen({beat}, ContinuityVerdict::unmeasured()), std::nullopt);
    EXPECT_FALSE(fs::exists(continuityRoot() + "/" + p.id + "/recovery"));

    // A reboot names the folder after the boot; no manifest, no snapshot.
    fs::remove_all(continuityRoot());
    ASSERT_TRUE(AHS::appendBaton(p, "b", std::nullopt, beat, continuityRoot()));
    // The folder takes its stamp from reboot's first argument, an hour after the baton.
    auto frozen = Recovery::freeze(ContinuityVerdict::reboot(beat + 1h, beat), continuityRoot(), {});
    ASSERT_EQ(frozen.size(), 1u);
    EXPECT_EQ(fs::path(frozen[0].directory).filename(), AHS::batonStamp(beat + 1h));
    EXPECT_FALSE(fs::exists(frozen[0].directory + "/HEAD.txt"));
    // Without a manifest, the Frozen has no head, no modified count and no untracked count.
    EXPECT_EQ(frozen[0], (Recovery::Frozen{p, frozen[0].directory, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(RecoveryFreeze, AGitThatHangsLeavesTheUnreadableLine) {
    // The script sleeps 30 seconds, so git never answers within this test.
    const std::string script = testsupport::TestEnv::current().root + "/slow-git";
    testsupport::writeFile(script, "#!/bin/sh\nsleep 30\n");
    // owner_all makes the script readable, writable and executable by its owner.
    fs::permissions(script, fs::perms::owner_all);
    const auto git = runner({script});
    const std::string folder = testsupport::TestEnv::current().root + "/snap";
    fs::create_directories(folder);
    // The snapshot still finishes, writing the UNREADABLE line into HEAD.txt with the worktree
    // named.
    Recovery::snapshot("/w/app", folder, qevkit::RecoveryGit::through(git, script, 0.3));
    EXPECT_EQ(testsupport::readFile(folder + "/HEAD.txt"), "UNREADABLE — git did not answer for /w/app\n");
    // readFrozen turns the UNREADABLE line into unknown values rather than zeros: no head, no
    // modified count and no status paths.
    const auto frozen = Recovery::readFrozen({"x", "x", std::nullopt}, folder);
    EXPECT_FALSE(frozen.head);
    EXPECT_FALSE(frozen.modified);
    EXPECT_FALSE(Recovery::statusPaths(folder));
}

TEST(RecoveryFreeze, EveryGitRunAvoidsLocksAndTheRepositorysOwnPrograms) {
    // Every command gets the lock, fsmonitor, hook, external-diff, pager and signature overrides
    // plus -C <worktree> before it. status also gets --no-renames and --ignore-submodules=dirty
    // after it.
    EXPECT_EQ(
        qevkit::RecoveryGit::arguments({"status"}, "/w"),
        (std::vector<std::string>{"--no-optional-locks", "-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null",
                                  "-c", "diff.external=", "-c", "core.pager=cat", "-c", "log.showSignature=false", "-C",
                                  "/w", "status", "--no-renames", "--ignore-submodules=dirty"}));

    // A worktree whose configuration and attributes name a program for
    // every step git can take: the snapshot runs none of them.
    const std::string base = testsupport::TestEnv::current().root;
    // ran() reports which of the programs the repository names were started; it must stay empty.
    const auto hostile = livetest::makeHostileRepository(base + "/hostile", base + "/ran");
    const auto git = runner();
    const std::string folder = base + "/snap";
    fs::create_directories(folder);
    Recovery::snapshot(hostile.path, folder, qevkit::RecoveryGit::through(git));
    // status still reports the four modified files and the untracked .gitattributes in short
    // format.
    EXPECT_EQ(testsupport::readFile(folder + "/status.txt"),
              " M a.txt\n M b.txt\n M c.txt\n M d.txt\n?? .gitattributes\n");
    EXPECT_EQ(hostile.ran(), std::vector<std::string>{}) << "git ran a program the repository named";
}

TEST(RecoveryFreeze, StatusLinesGiveTheirPaths) {
    const std::string folder = testsupport::TestEnv::current().root + "/status";
    // A rename gives its new path and a quoted path loses its quotes. The pathless "MM" line and
    // the blank line give nothing.
    testsupport::writeFile(folder + "/status.txt", "R  old.txt -> new.txt\n M \"with blank.txt\"\n?? n\nMM\n\n");
    EXPECT_EQ(Recovery::statusPaths(folder), (std::vector<std::string>{"new.txt", "with blank.txt", "n"}));
    // An empty status is a clean worktree: no paths and counts of 0, unlike the unreadable case,
    // which gives nullopt.
    testsupport::writeFile(folder + "/status.txt", "");
    EXPECT_EQ(Recovery::statusPaths(folder), std::vector<std::string>{});
    const auto clean = Recovery::readFrozen({"x", "x", std::nullopt}, folder);
    EXPECT_EQ(clean.modified, 0);
    EXPECT_EQ(clean.untracked, 0);
}
