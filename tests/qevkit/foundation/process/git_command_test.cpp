// Every git run goes through one hardened list, and a repository's own
// configuration never gets git to run a program of its choosing.
#include "qevkit/foundation/process/git_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "qevkit/foundation/process/process_runner.h"
#include "support/live/hostile_repository.h"
#include "support/live/live_fixture_home.h"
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
        // A bare `filter=` chooses the driver with the empty name; "filter.clean" names none.
        {"local\tfilter..clean\nlocal\tfilterx.y.clean\nno tab here\nlocal\tfilter.a=b.clean", {"", "a=b"}},
        {"local\tfilter.clean\nlocal\tfilter..process\nlocal\tfilter...smudge\nlocal\tfilter.a\"b.clean",
         {"", ".", "a\"b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(GitCommand::repositoryFilters(c.listing), c.drivers) << c.listing;
}

// What the live scan, the recovery snapshot and the review's diff ask git.
const std::vector<Strings> kGitCommandsTheAppRuns{
    {"status", "--porcelain"},
    {"status", "--porcelain=v1", "--untracked-files=all"},
    {"rev-parse", "--show-toplevel"},
    {"symbolic-ref", "-q", "--short", "HEAD"},
    {"log", "-20", "--format=%h%x1f%an%x1f%ar%x1f%s"},
    {"log", "-40", "--name-only", "--format="},
    {"log", "-1", "-p"},
    {"ls-files", "--others", "--exclude-standard"},
    {"diff"},
    {"diff", "HEAD", "--", "e.txt"},
};

// Each form of a driver's name git accepts, each driver choosing a changed
// file of its own; PROGRAM stands for a program that leaves a mark named by
// its first word and passes its input through.
struct DriverForm {
    const char* file;
    const char* attributes;
    const char* config;
    const char* mark;
};

// Two repositories: the empty name serves one kind of driver in each.
const std::vector<DriverForm> kDriverForms[] = {
    {
        {"e.txt", "filter=",
         "[filter \"\"]\n\tclean = PROGRAM empty-clean\n\tsmudge = PROGRAM empty-smudge\n"
         "\trequired = true\n",
         "empty-clean"},
        {"dot.txt", "filter=.", "[filter \".\"]\n\tprocess = PROGRAM dot-process\n", "dot-process"},
        {"dots.txt", "filter=evil.v2.x", "[filter \"evil.v2.x\"]\n\tclean = PROGRAM dotted-clean\n", "dotted-clean"},
        {"quote.txt", "filter=a\"b", "[filter \"a\\\"b\"]\n\tclean = PROGRAM quoted-clean\n", "quoted-clean"},
        {"eq.txt", "filter=a=b", "[filter \"a=b\"]\n\tclean = PROGRAM equals-clean\n", "equals-clean"},
        {"legacy.txt", "filter=legacy", "[filter.Legacy]\n\tclean = PROGRAM legacy-clean\n", "legacy-clean"},
        {"inc.txt", "filter=inc", "[include]\n\tpath = included.config\n", "included-clean"},
        {"conv.txt", "diff=", "[diff \"\"]\n\ttextconv = PROGRAM empty-textconv\n", "empty-textconv"},
    },
    {
        {"e.txt", "filter=", "[filter \"\"]\n\tprocess = PROGRAM empty-process\n", "empty-process"},
        {"d.txt", "diff=", "[diff \"\"]\n\tcommand = PROGRAM empty-diff-command\n", "empty-diff-command"},
    },
};

TEST(GitCommand, EveryFormOfADriverNameIsSwitchedOff) {
    const std::string root = testsupport::TestEnv::current().root + "/forms";
    const qevkit::ProcessRunner runner({testsupport::TestEnv::current().home, {}, {}});
    int index = 0;
    for (const auto& forms : kDriverForms) {
        const std::string repo = root + "/repo" + std::to_string(index++);
        const std::string marks = repo + "-ran";
        const std::string program = repo + "-program";
        std::filesystem::create_directories(marks);
        testsupport::writeFile(program, "#!/bin/sh\ntouch '" + marks + "'/\"$1\"\ncat\n");
        ::chmod(program.c_str(), 0755);
        auto withProgram = [&](std::string text) {
            for (std::size_t at; (at = text.find("PROGRAM")) != std::string::npos;) text.replace(at, 7, program);
            return text;
        };
        std::map<std::string, std::string> files;
        for (const auto& form : forms) files[form.file] = "one\n";
        livetest::makeRepository(repo, files);
        std::string config, attributes;
        Strings expected;
        for (const auto& form : forms) {
            config += withProgram(form.config);
            attributes += std::string(form.file) + " " + form.attributes + "\n";
            expected.push_back(form.mark);
            testsupport::writeFile(repo + "/" + form.file, "two\n");
        }
        std::ofstream(repo + "/.git/config", std::ios::app) << config;
        testsupport::writeFile(repo + "/.git/included.config",
                               withProgram("[filter \"inc\"]\n\tclean = PROGRAM included-clean\n"));
        testsupport::writeFile(repo + "/.gitattributes", attributes);
        auto ran = [&] {
            Strings out;
            for (const auto& entry : std::filesystem::directory_iterator(marks))
                out.push_back(entry.path().filename().string());
            std::sort(out.begin(), out.end());
            return out;
        };

        // The fixture is sound: git left to itself runs every program.
        for (const char* command : {"status", "diff"}) {
            qevkit::ProcessRequest plain;
            plain.executable = GitCommand::kExecutable;
            plain.arguments = {"-C", repo, command};
            runner.run(plain);
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(ran(), expected);
        std::filesystem::remove_all(marks);
        std::filesystem::create_directories(marks);

        for (const Strings& command : kGitCommandsTheAppRuns) {
            const auto result = GitCommand::run(runner, GitCommand::kExecutable, repo, command, 10);
            EXPECT_FALSE(result.launchFailed || result.timedOut) << command.front();
            if (command.front() == "status") {
                EXPECT_EQ(result.exitCode, 0) << result.stderrText;
            }
        }
        EXPECT_EQ(ran(), Strings{}) << "git ran a program the repository named";
    }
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
    for (const Strings& command : kGitCommandsTheAppRuns) {
        const auto result = run(command);
        EXPECT_FALSE(result.launchFailed || result.timedOut) << command.front();
    }
    EXPECT_EQ(repo.ran(), Strings{}) << "git ran a program the repository named";
}

// Counts the runs it passes on to the real runner.
class CountingRunner : public qevkit::ProcessRunning {
public:
    explicit CountingRunner(const qevkit::ProcessRunning& real) : real_(real) {}
    qevkit::ProcessResult run(const qevkit::ProcessRequest& request) const override {
        ++runs;
        return real_.run(request);
    }
    mutable int runs = 0;

private:
    const qevkit::ProcessRunning& real_;
};

TEST(GitCommand, AStatusListsFiltersOnlyWhereTheRepositorysOwnConfigurationMayNameOne) {
    const std::string root = testsupport::TestEnv::current().root + "/listing";
    const qevkit::ProcessRunner real({testsupport::TestEnv::current().home, {}, {}});
    struct Case {
        const char* what;
        std::function<std::string(const std::string& repo)> arrange;  // the folder git is run in
        int runs;                                                      // for one status
    };
    const Case cases[] = {
        {"a plain repository", [](const std::string& repo) { return repo; }, 1},
        {"a filter in its config",
         [](const std::string& repo) {
             std::ofstream(repo + "/.git/config", std::ios::app) << "[Filter \"x\"]\n\tclean = cat\n";
             return repo;
         },
         2},
        {"an include in its config",
         [](const std::string& repo) {
             std::ofstream(repo + "/.git/config", std::ios::app) << "[includeIf \"gitdir:/\"]\n\tpath = x\n";
             return repo;
         },
         2},
        {"a filter in its worktree config",
         [](const std::string& repo) {
             testsupport::writeFile(repo + "/.git/config.worktree", "[FILTER \"x\"]\n\tsmudge = cat\n");
             return repo;
         },
         2},
        {"a folder below the top", [](const std::string& repo) { return repo + "/sub"; }, 2},
        {"a .git folder git does not take, inside a repository",
         [](const std::string& repo) {
             std::filesystem::create_directories(repo + "/sub/.git");
             return repo + "/sub";
         },
         2},
        {"a linked worktree",
         [](const std::string& repo) {
             livetest::git(repo, {"worktree", "add", "-q", repo + "-tree"});
             return repo + "-tree";
         },
         2},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string repo = root + "/repo" + std::to_string(index++);
        livetest::makeRepository(repo, {{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
        const std::string folder = c.arrange(repo);
        CountingRunner runner(real);
        const auto status = GitCommand::run(runner, GitCommand::kExecutable, folder, {"status", "--porcelain"}, 10);
        EXPECT_EQ(status.exitCode, 0) << c.what << ": " << status.stderrText;
        EXPECT_EQ(runner.runs, c.runs) << c.what;
    }
}

}  // namespace
