/*
 * Checks ProjectDiscovery against a real folder tree built under the test environment's home.
 * Discovery walks home for folders holding .git or .qev and merges in a list of watch roots. Those
 * roots may repeat, be empty, start with ~, be missing, be agent worktrees or be unreadable. Each
 * test builds its tree first, makes one call and compares the whole result, so the expected lists
 * also record the sorting, naming and skipping rules. The last test pins down the path normalising
 * and the worktree check applied to the roots.
 */
#include "qevkit/foundation/discovery/project_discovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using qevkit::DiscoveredProject;
using qevkit::DiscoveryResult;
using qevkit::ProjectDiscovery;
using testsupport::TestEnv;

// Makes the folder and every missing parent; a folder that already exists is left as it is.
void folder(const std::string& path) { fs::create_directories(path); }

// Builds an expected entry in the order root, name, watched, hasQev, so the expected list below
// reads as one call per project.
DiscoveredProject project(const std::string& root, const std::string& name, bool watched, bool hasQev) {
    return {root, name, watched, hasQev};
}

TEST(ProjectDiscoveryTest, WalksHomeAndReportsWatchRoots) {
    const std::string root = TestEnv::current().root;
    const std::string h = TestEnv::current().home;
    const std::string nfdName = "E\u0301t";  // "Ét" with a combining accent

    // Only a .git or .qev inside a folder makes it a project. The expected list shows nothing
    // found under home's own Documents or Videos, under code/node_modules, code/Library or
    // .config, or four levels down.
    folder(h + "/code/app/.git");
    folder(h + "/code/lib/.qev");
    folder(h + "/code/F/.git");
    folder(h + "/code/" + nfdName + "/.git");
    folder(h + "/a/b/c/.git");          // three levels down: found
    folder(h + "/a/b/c/d/.git");        // four: not reached
    folder(h + "/Documents/app/.git");  // personal folder directly in home
    folder(h + "/Videos/app/.git");
    folder(h + "/code/Documents/app/.git");  // the same name deeper is walked
    folder(h + "/code/node_modules/x/.git");
    folder(h + "/code/Library/x/.git");
    folder(h + "/.config/x/.git");
    folder(h + "/mono/.git");
    folder(h + "/mono/pkg/.git");  // a repository inside a repository
    // A .git that is a file rather than a folder does not by itself make a project: linkedwt is
    // absent from the results, while wt2, which also holds a .qev folder, is found with hasQev
    // set.
    folder(h + "/code/linkedwt");
    testsupport::writeFile(h + "/code/linkedwt/.git", "gitdir: /elsewhere\n");  // linked worktree
    folder(h + "/code/wt2/.qev");
    testsupport::writeFile(h + "/code/wt2/.git", "gitdir: /elsewhere\n");
    // A .qev that is a link to a folder does not count: qevlink is found through its .git, but
    // with hasQev false.
    folder(h + "/code/qevlink/.git");
    folder(h + "/code/qevtarget");
    fs::create_directory_symlink(h + "/code/qevtarget", h + "/code/qevlink/.qev");
    // The link appears only as a watched entry under its own path, separate from code/app, which
    // it points to.
    fs::create_directory_symlink(h + "/code/app", h + "/linked");
    folder(h + "/.claude/worktrees/x/.git");
    // Given as a watch root, this plain file is still listed as a watched project without .qev.
    testsupport::writeFile(root + "/plainfile", "not a folder");
    fs::create_symlink("loop", root + "/loop");  // a link to itself: its status cannot be read

    // Each odd root lands somewhere different. Both spellings of linked merge into one entry, and
    // the empty string is dropped. The ~ is expanded against home, so lib is marked watched, and
    // code/app only gains the watched flag. The missing, agent-worktree and unreadable roots each
    // go to a list of their own.
    const std::vector<std::string> watchRoots = {
        h + "/linked",     h + "/linked/",  "",           h + "/.claude/worktrees/x",
        root + "/missing", h + "/code/app", "~/code/lib", root + "/plainfile",
        root + "/loop/x",
    };
    const DiscoveryResult result = ProjectDiscovery::live().discoverWithReport(h, watchRoots);

    // Projects are sorted by root in byte order, so code/F precedes code/app. They are followed by
    // the roots that do not exist, the agent worktrees and the roots whose status could not be
    // read.
    const DiscoveryResult expected{
        {
            project(h + "/a/b/c", "c", false, false),
            project(h + "/code/Documents/app", "app", false, false),
            project(h + "/code/F", "F", false, false),
            project(h + "/code/app", "app", true, false),
            project(h + "/code/lib", "lib", true, true),
            project(h + "/code/qevlink", "qevlink", false, false),
            project(h + "/code/wt2", "wt2", false, true),
            project(h + "/code/" + nfdName, nfdName, false, false),  // sorts as its composed form
            project(h + "/linked", "linked", true, false),
            project(h + "/mono", "mono", false, false),
            project(h + "/mono/pkg", "pkg", false, false),
            project(root + "/plainfile", "plainfile", true, false),
        },
        {root + "/missing"},
        {h + "/.claude/worktrees/x"},
        {root + "/loop/x"},
    };
    // Sizes and then each pair are checked first, so a mismatch names the index and root of the
    // first differing entry; the final comparison also covers the three other lists.
    EXPECT_EQ(result.projects.size(), expected.projects.size());
    for (std::size_t i = 0; i < std::min(result.projects.size(), expected.projects.size()); ++i)
        EXPECT_EQ(result.projects[i], expected.projects[i]) << "#" << i << " " << result.projects[i].root;
    EXPECT_EQ(result, expected);
}

TEST(ProjectDiscoveryTest, HomeThatIsNoFolderYieldsOnlyTheWatchRoots) {
    const std::string root = TestEnv::current().root;
    folder(root + "/work/.qev");
    testsupport::writeFile(root + "/notahome", "");
    // A home that is a regular file and one that does not exist both give no walk; the two
    // spellings of work still merge into one watched entry, with hasQev set from its .qev folder.
    for (const std::string& home : {root + "/notahome", root + "/nohome"}) {
        const auto projects = ProjectDiscovery::live().discover(home, {root + "/work/", root + "/work"});
        EXPECT_EQ(projects, std::vector<DiscoveredProject>{project(root + "/work", "work", true, true)}) << home;
    }
}

TEST(ProjectDiscoveryTest, StandardFormAndWorktrees) {
    // standard expands ~ against the given home, resolves .. without the folder having to exist
    // and drops trailing slashes, but the root alone keeps its slash.
    EXPECT_EQ(ProjectDiscovery::standard("~/x/../y/", "/home/u"), "/home/u/y");
    EXPECT_EQ(ProjectDiscovery::standard("/x//", "/home/u"), "/x");
    EXPECT_EQ(ProjectDiscovery::standard("/", "/home/u"), "/");
    // Only a path with a component below .claude/worktrees counts as an agent worktree; the
    // worktrees folder itself does not.
    EXPECT_TRUE(ProjectDiscovery::isAgentWorktree("/r/.claude/worktrees/a"));
    EXPECT_FALSE(ProjectDiscovery::isAgentWorktree("/r/.claude/worktrees"));
}

}  // namespace
