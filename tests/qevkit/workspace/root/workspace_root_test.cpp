/*
 * Checks how WorkspaceRoot::resolve picks a root from a home folder and a current directory. It
 * builds a scratch tree holding a plain repository (a .git folder with HEAD), a linked worktree (a
 * .git file that points into it) and a folder outside git. It then walks a table of cases: only a
 * directory inside a git working tree, other than home and other than the .git folder, comes back
 * as itself, and every other case resolves to nothing. Once a fixed-name folder is created under
 * home, resolve returns that folder for any current directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/workspace/root/workspace_root.h"
#include "support/test_env.h"

namespace {

using qevkit::WorkspaceRoot::isInsideGitWorkingTree;
using qevkit::WorkspaceRoot::resolve;
using testsupport::writeFile;

TEST(WorkspaceRootTest, TheSelfTrackedCheckoutWinsElseOnlyAGitWorkingTreeThatIsNotHome) {
    const auto& env = testsupport::TestEnv::current();
    // If the scratch root already sits inside a git tree, every "outside git" case would resolve
    // to that enclosing tree, so the table could not hold.
    if (isInsideGitWorkingTree(env.root)) GTEST_SKIP() << "the test folder lies inside a git working tree";
    const std::string repo = env.root + "/work/repo";
    writeFile(repo + "/.git/HEAD", "ref: refs/heads/main\n");
    writeFile(repo + "/src/main.cpp", "");
    const std::string worktree = env.root + "/work/linked";
    // A .git file holding a gitdir line marks a linked worktree; the expected root is the worktree
    // folder itself, not the repository it points into.
    writeFile(worktree + "/.git", "gitdir: " + repo + "/.git/worktrees/linked\n");
    writeFile(env.root + "/outside/notes.txt", "");
    std::filesystem::create_directories(env.home + "/.ssh");

    struct Case {
        const char* what;
        std::string currentDirectory;
        std::optional<std::string> root;
    };
    const Case cases[] = {
        {"a current directory inside git", repo + "/src", repo + "/src"},
        {"a linked worktree", worktree, worktree},
        {"the home folder", env.home, std::nullopt},
        {"the home folder, spelt with a slash", env.home + "/", std::nullopt},
        {"a folder below home outside git", env.home + "/.ssh", std::nullopt},
        {"a folder outside git", env.root + "/outside", std::nullopt},
        {"inside the .git folder", repo + "/.git", std::nullopt},
        {"no current directory", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole optionals are compared, so returning a root where none is expected fails as surely
        // as returning the wrong root.
        EXPECT_EQ(resolve(env.home, c.currentDirectory), c.root);
    }

    // A self-tracked checkout wins over any current directory.
    std::filesystem::create_directories(env.home + "/vantorel");
    EXPECT_EQ(resolve(env.home, env.root + "/outside"), env.home + "/vantorel");
    EXPECT_EQ(resolve(env.home, repo), env.home + "/vantorel");
}

}  // namespace
