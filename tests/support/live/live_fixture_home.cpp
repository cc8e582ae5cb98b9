/*
 * Helpers that build the live tests' world on disk: a fixture home copied with placeholders filled
 * in, file times set to chosen instants, and repositories made by running the real git binary as a
 * child with its output captured. makeRepository, makeAppRepository and porcelainPaths all go
 * through git. Failures are reported with gtest EXPECT checks, which do not stop the test, so a
 * failed step lets the test run on and fail at its end.
 */
#include "support/live/live_fixture_home.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <sstream>

#include "support/test_env.h"

extern char** environ;

namespace livetest {

namespace fs = std::filesystem;

void installFixtureHome(const std::string& home, const std::map<std::string, std::string>& placeholders) {
    fs::path source = testsupport::fixturePath("live/home");
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        // Folders and other non-regular entries are skipped; only file contents are copied.
        if (!entry.is_regular_file()) continue;
        std::string text = testsupport::readFile(entry.path().string());
        for (const auto& [key, value] : placeholders)
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        testsupport::writeFile(home + "/" + fs::relative(entry.path(), source).string(), text);
    }
}

void setMtime(const std::string& path, qevkit::TimePoint when) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    struct timespec times[2];
    // Split of nanoseconds into seconds and remainder: 1.5 s after the epoch gives tv_sec 1,
    // tv_nsec 500000000; access and modification time get the same value.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(ns % 1'000'000'000);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string git(const std::string& cwd, const std::vector<std::string>& args) {
    // Identity and default branch come from -c, so commits work with no user config, and
    // core.hooksPath=/dev/null keeps repository hooks from running on the helper's own calls.
    std::vector<std::string> full{"/usr/bin/git",
                                  "-C",
                                  cwd,
                                  "-c",
                                  "user.name=Test",
                                  "-c",
                                  "user.email=test@example.org",
                                  "-c",
                                  "init.defaultBranch=main",
                                  "-c",
                                  "core.hooksPath=/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `full`, which must stay alive until the spawn has copied
    // them.
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end and it drops the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    // Reading to end of file before waitpid keeps a child with a large output from stalling on a
    // full pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    EXPECT_EQ(rc, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "git " << args.front() << " failed in " << cwd;
    return text;
}

void makeRepository(const std::string& path, const std::map<std::string, std::string>& files) {
    fs::create_directories(path);
    // init uses main because of init.defaultBranch on the command line.
    git(path, {"init", "-q"});
    for (const auto& [name, text] : files) testsupport::writeFile(path + "/" + name, text);
    // add -A stages every file, including those in subfolders such as src/.
    git(path, {"add", "-A"});
    git(path, {"commit", "-q", "-m", "start"});
}

void makeAppRepository(const std::string& path) {
    makeRepository(path, {{"README.md", "# app\n"},
                          {"Makefile", "all:\n"},
                          {"build.log", "old\n"},
                          {"notes/plan.md", "plan\n"},
                          {"out/.keep", ""},
                          {"src/parser.c", "int parse(void);\n"},
                          {"src/lexer.c", "int lex(void);\n"},
                          {"src/token.h", "typedef int tok;\n"}});
}

std::vector<std::string> porcelainPaths(const std::string& repo) {
    std::vector<std::string> paths;
    std::istringstream lines(git(repo, {"status", "--porcelain"}));
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 3) paths.push_back(line.substr(3));
    return paths;
}

}  // namespace livetest
