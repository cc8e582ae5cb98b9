// The git workspace cache over real repositories and the real child-process
// runner, with time held still by a manual clock.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>

#include "qevkit/foundation/process/git_command.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "support/live/hostile_repository.h"
#include "support/live/live_fixture_home.h"
#include "support/live/livescan_test_support.h"
#include "support/test_env.h"

using qevkit::GitWorkspaceCache;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class GitWorkspaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::TestEnv::current().home;
        repo = home + "/work/app";
        livetest::makeRepository(repo, {{"README.md", "# app\n"}, {"src/a.c", "int a;\n"}, {"old.txt", "old\n"}});
        root = livetest::git(repo, {"rev-parse", "--show-toplevel"});
        root.erase(root.find_last_not_of('\n') + 1);
    }

    std::string home, repo, root;
    qevkit::ManualClock clock{livescantest::kNow};
    livescantest::RecordingRunner runner{testsupport::TestEnv::current().home};
    GitWorkspaceCache cache{runner, clock};
};

// The git command of a run: what follows the folder named by -C.
std::string commandOf(const qevkit::ProcessRequest& r) {
    const std::size_t at = qevkit::GitCommand::hardenedOptions().size() + 2;
    return r.arguments.size() > at ? r.arguments[at] : std::string();
}

}  // namespace

TEST(GitPorcelain, PathsAsGitPrintsThem) {
    struct Case {
        const char* output;
        std::vector<std::string> paths;
    } cases[] = {
        {"R  old.txt -> new.txt\n", {"new.txt"}},
        {" M src/a.c\n", {"src/a.c"}},
        {"?? notes/\n", {"notes/"}},
        {"M\n", {}},
        {"?? \"sp ace\\tx.txt\"\n", {"sp ace\\tx.txt"}},       // outer quotes gone, escapes kept
        {"R  a -> \"new name.txt\"\n", {"\"new name.txt\""}},  // a quoted rename target keeps its quotes
        {" M a\n\n M a\n D gone.c", {"a", "a", "gone.c"}},     // order and duplicates kept, last line unterminated
    };
    for (const auto& c : cases) EXPECT_EQ(GitWorkspaceCache::parsePorcelain(c.output), c.paths) << c.output;
}

TEST(GitPorcelain, BranchOfTheStatusHeader) {
    struct Case {
        const char* line;
        std::optional<std::string> branch;
    } cases[] = {
        {"## main", "main"},
        {"## main...origin/main [ahead 1, behind 2]", "main"},
        {"## feature/x.y...origin/feature/x.y", "feature/x.y"},
        {"## topic [gone]", "topic"},
        {"## No commits yet on trunk", "trunk"},
        {"## Initial commit on trunk", "trunk"},  // older git
        {"## HEAD (no branch)", std::nullopt},    // detached: git is asked
        {" M src/a.c", std::nullopt},
        {"## ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GitWorkspaceCache::branchOfStatusHeader(c.line), c.branch) << c.line;
}

// A live tick asks for the changed paths and then the branch: one git run
// answers both, and the header line is no changed path.
TEST_F(GitWorkspaceCacheTest, OneStatusRunAnswersTheBranchToo) {
    livetest::git(repo, {"checkout", "-q", "-b", "topic/one"});
    testsupport::writeFile(repo + "/src/a.c", "int a = 2;\n");
    ASSERT_EQ(cache.gitRoot(repo), root);  // kept for the cache's life
    const std::size_t before = runner.count();
    EXPECT_EQ(cache.dirtyPaths(repo, std::nullopt), std::vector<std::string>{"src/a.c"});
    EXPECT_EQ(cache.branch(repo), "topic/one");
    auto requests = runner.requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(commandOf(requests[before]), "status");

    // The next measurement names a branch switched to meanwhile, before the
    // branch's own 30 s are up.
    livetest::git(repo, {"checkout", "-q", "-b", "topic/two"});
    clock.advance(5s);
    EXPECT_EQ(cache.dirtyPaths(repo, std::nullopt), std::vector<std::string>{"src/a.c"});
    EXPECT_EQ(cache.branch(repo), "topic/two");

    // A detached HEAD names no branch in the header: the branch question
    // still asks git, and names the commit.
    livetest::git(repo, {"checkout", "-q", "--detach"});
    std::string id = livetest::git(repo, {"rev-parse", "--short=7", "HEAD"});
    id.erase(id.find_last_not_of('\n') + 1);
    clock.advance(31s);
    EXPECT_EQ(cache.dirtyPaths(repo, std::nullopt), std::vector<std::string>{"src/a.c"});
    const std::size_t measured = runner.count();
    EXPECT_EQ(cache.branch(repo), "detached @ " + id);
    EXPECT_GT(runner.count(), measured);
}

TEST_F(GitWorkspaceCacheTest, AnswersForASubfolderOfARepository) {
    fs::create_directories(repo + "/src/deep");
    testsupport::writeFile(repo + "/src/a.c", "int a = 1;\n");
    testsupport::writeFile(repo + "/notes/todo.md", "x\n");
    livetest::git(repo, {"mv", "old.txt", "new.txt"});
    const std::string folder = repo + "/src/deep";

    EXPECT_EQ(cache.gitRoot(folder), root);
    auto dirty = cache.dirtyPaths(folder, livescantest::kNow);
    ASSERT_TRUE(dirty);
    std::sort(dirty->begin(), dirty->end());
    // Relative to the root; renames are not followed, so a moved file
    // changes both its paths.
    EXPECT_EQ(*dirty, (std::vector<std::string>{"new.txt", "notes/", "old.txt", "src/a.c"}));
    EXPECT_EQ(cache.branch(folder), "main");

    // A detached HEAD names the commit (the branch answer is kept 30 s).
    livetest::git(repo, {"checkout", "-q", "--detach"});
    std::string id = livetest::git(repo, {"rev-parse", "--short=7", "HEAD"});
    id.erase(id.find_last_not_of('\n') + 1);
    EXPECT_EQ(cache.branch(folder), "main");
    clock.advance(31s);
    EXPECT_EQ(cache.branch(folder), "detached @ " + id);

    // Every run: /usr/bin/git with the hardened options, messages in the C
    // locale, the folder named by -C, the command's own time-out (a status's
    // listing of the filter drivers shares the status's).
    auto requests = runner.requests();
    ASSERT_FALSE(requests.empty());
    const auto& options = qevkit::GitCommand::hardenedOptions();
    for (const auto& r : requests) {
        EXPECT_EQ(r.executable, "/usr/bin/git");
        ASSERT_GE(r.arguments.size(), options.size() + 3);
        EXPECT_EQ(std::vector<std::string>(r.arguments.begin(), r.arguments.begin() + options.size()), options);
        EXPECT_EQ(r.arguments[options.size()], "-C");
        EXPECT_EQ(r.extraEnv.at("LC_ALL"), "C");
        EXPECT_EQ(r.extraEnv.at("GIT_CONFIG_NOSYSTEM"), "1");
        EXPECT_FALSE(r.cwd.has_value());
        const std::string& command = commandOf(r);
        EXPECT_EQ(r.timeout, command == "status" || command == "config" ? 5.0 : 4.0) << command;
    }
}

TEST_F(GitWorkspaceCacheTest, StatusNeverWritesTheIndex) {
    // A tracked file whose timestamp changed: a plain `git status` would
    // refresh the index (taking index.lock) and write it back.
    const std::string index = repo + "/.git/index";
    struct stat before {};
    ASSERT_EQ(::stat(index.c_str(), &before), 0);
    livetest::setMtime(repo + "/README.md", livescantest::kNow + 3600s);
    ASSERT_TRUE(cache.dirtyPaths(repo, std::nullopt));
    struct stat after {};
    ASSERT_EQ(::stat(index.c_str(), &after), 0);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // An agent's commit in flight holds the lock: the measurement still works.
    testsupport::writeFile(repo + "/.git/index.lock", "");
    testsupport::writeFile(repo + "/src/a.c", "changed\n");
    clock.advance(5s);
    EXPECT_EQ(cache.dirtyPaths(repo, std::nullopt), (std::vector<std::string>{"src/a.c"}));
}

// The folder comes from an agent's transcript: whatever program its own
// configuration names for the file-system monitor, `git status` must not run
// it, and git's refusal of a repository another user owns stays in force.
TEST_F(GitWorkspaceCacheTest, ARepositorysOwnConfigurationRunsNothing) {
    const std::string marker = home + "/monitor-ran";
    const std::string monitor = home + "/monitor.sh";
    testsupport::writeFile(monitor, "#!/bin/sh\ntouch '" + marker + "'\n");
    ASSERT_EQ(::chmod(monitor.c_str(), 0755), 0);
    livetest::git(repo, {"config", "core.fsmonitor", monitor});
    testsupport::writeFile(repo + "/src/a.c", "changed\n");

    EXPECT_EQ(cache.dirtyPaths(repo, std::nullopt), (std::vector<std::string>{"src/a.c"}));
    EXPECT_TRUE(cache.branch(repo));
    EXPECT_FALSE(fs::exists(marker)) << "git ran the repository's file-system monitor";

    // Nor the filters its attributes choose, its hooks, diff drivers or
    // signature program.
    const auto hostile = livetest::makeHostileRepository(home + "/work/hostile", home + "/ran");
    EXPECT_EQ(cache.dirtyPaths(hostile.path, std::nullopt),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", ".gitattributes"}));
    EXPECT_EQ(cache.branch(hostile.path), "main");
    EXPECT_TRUE(cache.continuityProject(hostile.path).commonDir);
    EXPECT_EQ(hostile.ran(), std::vector<std::string>{}) << "git ran a program the repository named";

    if (::geteuid() != 0) GTEST_SKIP() << "giving a repository to another user needs root";
    const std::string foreign = home + "/work/foreign";
    livetest::makeRepository(foreign, {{"a.txt", "a\n"}});
    for (const auto& entry : fs::recursive_directory_iterator(foreign))
        ASSERT_EQ(::lchown(entry.path().c_str(), 54321, 54321), 0);
    ASSERT_EQ(::lchown(foreign.c_str(), 54321, 54321), 0);
    GitWorkspaceCache fresh{runner, clock};
    EXPECT_EQ(fresh.gitRoot(foreign), std::nullopt);
    EXPECT_EQ(fresh.dirtyPaths(foreign, std::nullopt), std::nullopt);  // not measured, not clean
}

TEST_F(GitWorkspaceCacheTest, ChangedPathsLiveFourSecondsOrThirtyWhileQuiet) {
    testsupport::writeFile(repo + "/src/a.c", "x\n");
    const auto T = clock.now();
    ASSERT_TRUE(cache.dirtyPaths(repo, T - 60s));
    auto runs = [&] { return runner.count(); };
    std::size_t measured = runs();

    struct Step {
        std::chrono::seconds at;                     // after T
        std::optional<std::chrono::seconds> active;  // session's last activity, after T
        bool measuresAgain;
    } steps[] = {
        {3s, 2s, false},            // under 4 s: reused whatever the activity
        {10s, -60s, false},         // quiet since the measurement: reused up to 30 s
        {10s, std::nullopt, true},  // no activity time given: only the 4 s life
    };
    for (const auto& s : steps) {
        clock.set(T + s.at);
        std::size_t before = runs();
        cache.dirtyPaths(repo, s.active ? std::optional(T + *s.active) : std::nullopt);
        EXPECT_EQ(runs() > before, s.measuresAgain) << s.at.count();
    }
    // The last step measured again at T+10: quiet reuse ends 30 s after that.
    const auto T2 = T + 10s;
    clock.set(T2 + 29s);
    std::size_t before = runs();
    cache.dirtyPaths(repo, T2 - 1s);
    EXPECT_EQ(runs(), before);
    clock.set(T2 + 31s);
    cache.dirtyPaths(repo, T2 - 1s);
    EXPECT_GT(runs(), before);
    // Activity after the measurement: measured again after 5 s.
    const auto T3 = clock.now();
    clock.set(T3 + 5s);
    before = runs();
    cache.dirtyPaths(repo, T3 + 1s);
    EXPECT_GT(runs(), before);
    EXPECT_GT(measured, 0u);
}

TEST_F(GitWorkspaceCacheTest, InvalidateAsksAgainButKeepsRoots) {
    ASSERT_TRUE(cache.dirtyPaths(repo, std::nullopt));
    ASSERT_TRUE(cache.branch(repo));
    std::size_t before = runner.count();
    cache.dirtyPaths(repo, std::nullopt);
    cache.branch(repo);
    EXPECT_EQ(runner.count(), before);  // within their lives

    cache.invalidate();
    // The branch first: a status run would answer it too.
    cache.branch(repo);
    cache.dirtyPaths(repo, std::nullopt);
    auto requests = runner.requests();
    // symbolic-ref and status; no rev-parse, and no filter listing: the
    // repository's own configuration names no filter.
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(commandOf(requests[before]), "symbolic-ref");
    EXPECT_EQ(commandOf(requests[before + 1]), "status");
}

TEST_F(GitWorkspaceCacheTest, OutsideAnyRepositoryAndMissingFolders) {
    const std::string plain = home + "/plain";
    fs::create_directories(plain);
    EXPECT_EQ(cache.gitRoot(plain), std::nullopt);
    std::size_t before = runner.count();
    // Marked for a minute: a clean, empty answer without running git.
    EXPECT_EQ(cache.dirtyPaths(plain, std::nullopt), std::vector<std::string>{});
    EXPECT_EQ(cache.branch(plain), std::nullopt);
    EXPECT_EQ(runner.count(), before);
    clock.advance(61s);
    EXPECT_EQ(cache.gitRoot(plain), std::nullopt);
    EXPECT_EQ(runner.count(), before + 1);

    const std::string gone = home + "/gone";
    EXPECT_EQ(cache.gitRoot(gone), std::nullopt);
    EXPECT_EQ(cache.branch(gone), std::nullopt);
    EXPECT_EQ(cache.dirtyPaths(gone, std::nullopt), std::nullopt);  // not measured, not clean
    auto project = cache.continuityProject(gone);
    EXPECT_FALSE(project.commonDir);
    EXPECT_EQ(project.label, "gone");
    fs::create_directories(gone);
    livetest::git(gone, {"init", "-q"});
    EXPECT_EQ(cache.continuityProject(gone), project);  // kept for the life of the cache
    EXPECT_EQ(runner.count(), before + 1);              // and no git was run for any of it
}

TEST_F(GitWorkspaceCacheTest, LinkedWorktreesShareOneProject) {
    const std::string worktree = home + "/work/app-feature";
    livetest::git(repo, {"worktree", "add", "-q", "-b", "feature", worktree});
    auto main = cache.continuityProject(repo + "/src");
    auto linked = cache.continuityProject(worktree);
    ASSERT_TRUE(main.commonDir);
    EXPECT_EQ(main.id, linked.id);
    EXPECT_EQ(main.label, "app");
    EXPECT_EQ(*main.commonDir, fs::canonical(repo + "/.git").string());
    EXPECT_EQ(cache.branch(worktree), "feature");

    const std::string plain = home + "/plain";
    fs::create_directories(plain);
    auto own = cache.continuityProject(plain);
    EXPECT_FALSE(own.commonDir);
    EXPECT_EQ(own.label, "plain");
}

TEST_F(GitWorkspaceCacheTest, GitThatCannotStartIsAskedAgainEveryTime) {
    GitWorkspaceCache broken{GitWorkspaceCache::processRunnerGit(runner, "/usr/bin/git-not-allowed"), clock};
    EXPECT_EQ(broken.gitRoot(repo), std::nullopt);
    EXPECT_EQ(broken.dirtyPaths(repo, std::nullopt), std::nullopt);
    EXPECT_EQ(broken.branch(repo), std::nullopt);
    auto project = broken.continuityProject(repo);
    EXPECT_FALSE(project.commonDir);
    std::size_t before = runner.count();
    broken.gitRoot(repo);
    broken.continuityProject(repo);
    EXPECT_EQ(runner.count(), before + 2);  // nothing was kept
}
