// Every git run goes through one hardened list, and a repository's own
// configuration never gets git to run a program of its choosing.
#include "qevkit/foundation/process/git_command.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/process/process_runner.h"
#include "support/live/hostile_repository.h"
#include "support/test_env.h"

namespace {

namespace GitCommand = qevkit::GitCommand;
using Strings = std::vector<std::string>;

TEST(GitCommand, EveryRunCarriesTheHardenedOptionsAndEnvironment) {
    const auto r = GitCommand::request("/usr/bin/git", "/w/app", {"log", "-5"}, 6);
    EXPECT_EQ(r.executable, "/usr/bin/git");
    EXPECT_EQ(r.arguments,
              (Strings{"--no-optional-locks", "-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null", "-c",
                       "diff.external=", "-c", "core.pager=cat", "-c", "log.showSignature=false", "-C", "/w/app", "log",
                       "--no-ext-diff", "--no-textconv", "-5"}));
    EXPECT_EQ(r.timeout, 6);
    EXPECT_FALSE(r.cwd.has_value());
    EXPECT_EQ(r.extraEnv, (std::map<std::string, std::string>{{"LC_ALL", "C"},
                                                              {"GIT_OPTIONAL_LOCKS", "0"},
                                                              {"GIT_CONFIG_NOSYSTEM", "1"},
                                                              {"GIT_TERMINAL_PROMPT", "0"},
                                                              {"GIT_CONFIG_COUNT", "0"}}));

    // A status never follows renames nor asks a submodule's own git.
    const auto status = GitCommand::request("/usr/bin/git", "/w", {"status", "--porcelain"}, 5, {"lfs", "a=b"});
    EXPECT_EQ(Strings(status.arguments.end() - 4, status.arguments.end()),
              (Strings{"status", "--no-renames", "--ignore-submodules=dirty", "--porcelain"}));
    EXPECT_EQ(status.extraEnv.at("GIT_CONFIG_COUNT"), "8");
    EXPECT_EQ(status.extraEnv.at("GIT_CONFIG_KEY_4"), "filter.a=b.clean");
    EXPECT_EQ(status.extraEnv.at("GIT_CONFIG_VALUE_4"), "");
    EXPECT_EQ(status.extraEnv.at("GIT_CONFIG_KEY_7"), "filter.a=b.required");
    EXPECT_EQ(status.extraEnv.at("GIT_CONFIG_VALUE_7"), "false");
}

TEST(GitCommand, TheRepositorysFilterDriversAreListedOnce) {
    struct Case {
        const char* listing;
        Strings drivers;
    } cases[] = {
        {"", {}},
        {"local\tfilter.evil.clean\nlocal\tfilter.evil.required\n", {"evil"}},
        {"local\tfilter.evil.v2.process\nworktree\tfilter.b.smudge\n", {"evil.v2", "b"}},
        // The user's own drivers (git-lfs) stay; the repository overriding one does not.
        {"global\tfilter.lfs.clean\nglobal\tfilter.lfs.process\n", {}},
        {"global\tfilter.lfs.clean\nlocal\tfilter.lfs.clean\ncommand\tfilter.x.clean\n", {"lfs"}},
        {"local\tfilter..clean\nlocal\tfilterx.y.clean\nno tab here\nlocal\tfilter.a=b.clean", {"a=b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(GitCommand::repositoryFilters(c.listing), c.drivers) << c.listing;
}

TEST(GitCommand, ARepositorysOwnProgramsNeverRun) {
    const std::string root = testsupport::TestEnv::current().root;
    const auto repo = livetest::makeHostileRepository(root + "/hostile", root + "/ran");
    const qevkit::ProcessRunner runner({testsupport::TestEnv::current().home, {}, {}});
    auto run = [&](const Strings& command) {
        return GitCommand::run(runner, GitCommand::kExecutable, repo.path, command, 10);
    };

    const auto status = run({"status", "--porcelain"});
    EXPECT_EQ(status.exitCode, 0) << status.stderrText;
    EXPECT_EQ(status.stdoutText, " M a.txt\n M b.txt\n M c.txt\n M d.txt\n?? .gitattributes\n");
    for (const Strings& command : std::vector<Strings>{
             {"status", "--porcelain=v1", "--untracked-files=all"},
             {"rev-parse", "--show-toplevel"},
             {"symbolic-ref", "-q", "--short", "HEAD"},
             {"log", "-20", "--format=%h%x1f%an%x1f%ar%x1f%s"},
             {"log", "-40", "--name-only", "--format="},
             {"ls-files", "--others", "--exclude-standard"},
             {"diff"},
             {"diff", "HEAD", "--", "d.txt"},
         }) {
        const auto result = run(command);
        EXPECT_FALSE(result.launchFailed || result.timedOut) << command.front();
    }
    EXPECT_EQ(repo.ran(), Strings{}) << "git ran a program the repository named";
}

}  // namespace
