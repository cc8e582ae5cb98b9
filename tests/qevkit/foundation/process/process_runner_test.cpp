/*
 * Runs ProcessRunner's run, start and startWatched against small shell scripts written into each
 * test's own folder, and checks what comes back in a ProcessResult: captured stdout and stderr,
 * exit code, and the time-out and launch-failure flags. The helpers build a runner whose allowlist
 * holds just the given paths, point a request at a script and run it. Cases cover refusals,
 * time-outs that must also end what the child started, draining large outputs on both pipes, PATH
 * and environment composition, descriptor and stdin isolation, and UTF-8 repair. Some tests change
 * process-wide state (PATH, standard input) and restore it before asserting.
 */
#include "qevkit/foundation/process/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace {

using qevkit::ProcessRequest;
using qevkit::ProcessResult;
using qevkit::ProcessRunner;
using testsupport::TestEnv;

// A stand-in program: a shell script in the test's folder, made executable.
std::string script(const std::string& name, const std::string& body) {
    // The file lives under the current test's root, so tests never share it; calling again with
    // the same name overwrites the earlier script.
    const std::string path = TestEnv::current().root + "/" + name;
    testsupport::writeFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// The first config member is the test's home, the middle one is left empty, and the third is the
// allowlist; with it empty, only what the runner allows by itself is accepted (git under /usr/bin,
// per the dotted-path test).
ProcessRunner runnerAllowing(std::vector<std::string> extras) {
    return ProcessRunner({TestEnv::current().home, {}, std::move(extras)});
}

// Writes the body to standin.sh, points the request at it and allows exactly that path, so callers
// set only arguments, cwd, input, timeout or environment.
ProcessResult runScript(const std::string& body, ProcessRequest request = {}) {
    request.executable = script("standin.sh", body);
    return runnerAllowing({request.executable}).run(request);
}

// Sets (or removes) PATH for one scope.
class PathOverride {
public:
    // The old PATH is saved only when it is set, so the destructor can tell "was unset" from "was
    // empty" and restore the same state; a nullopt value unsets PATH for the scope.
    explicit PathOverride(const std::optional<std::string>& value) {
        if (const char* old = getenv("PATH")) saved_ = old;
        if (value)
            setenv("PATH", value->c_str(), 1);
        else
            unsetenv("PATH");
    }
    ~PathOverride() {
        if (saved_)
            setenv("PATH", saved_->c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    // Stays nullopt when PATH was unset at construction.
    std::optional<std::string> saved_;
};

TEST(ProcessRunnerTest, ChildOutputStatusArgumentsAndFolderComeBack) {
    const std::string folder = TestEnv::current().root;
    ProcessRequest request;
    // A space, a dollar sign, a glob and an empty string must arrive verbatim, proving no shell
    // re-parses the arguments; printf '[%s]' brackets each one so the empty one shows as [].
    request.arguments = {"a b", "$HOME", "*", ""};
    request.cwd = folder;
    ProcessResult r = runScript("printf '[%s]' \"$@\"; pwd; echo oops >&2; exit 3", request);
    // printf writes no newline, so pwd's output follows the last bracket directly; it must equal
    // cwd, showing the folder was applied.
    EXPECT_EQ(r.stdoutText, "[a b][$HOME][*][]" + folder + "\n");
    EXPECT_EQ(r.stderrText, "oops\n");
    // A non-zero exit comes back as is and counts as neither a time-out nor a launch failure.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.launchFailed);
}

TEST(ProcessRunnerTest, GitThroughADottedPathRuns) {
    ProcessRunner runner({TestEnv::current().home, {}, {}});
    ProcessRequest request;
    // The ".." resolves to /usr/bin/git, which is accepted even though the allowlist extras are
    // empty.
    request.executable = "/usr/bin/../bin/git";
    request.arguments = {"--version"};
    ProcessResult r = runner.run(request);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.stdoutText.starts_with("git version ")) << r.stdoutText;
    EXPECT_FALSE(r.launchFailed);
}

TEST(ProcessRunnerTest, RefusalsQuoteTheCallersPath) {
    const std::string root = TestEnv::current().root;
    const std::string plainFile = root + "/plain.txt";
    testsupport::writeFile(plainFile, "not a program");
    const std::string folder = root + "/folder";
    ::mkdir(folder.c_str(), 0755);
    const std::string badInterpreter = root + "/bad.sh";
    testsupport::writeFile(badInterpreter, "#!/nonexistent/interpreter\n");
    ::chmod(badInterpreter.c_str(), 0755);
    const std::string good = script("good.sh", "exit 0");

    struct Case {
        std::string executable;
        std::optional<std::string> cwd;
        std::string expectedStderr;
    };
    // Each case must fail before any child output, with stderr quoting the path exactly as written
    // rather than its resolved form. A bare name, a path outside the allowed set and a dotted path
    // resolving outside it are blocked by the allowlist; an allowlisted plain file and a folder
    // reached through "/." are refused as not executable; a missing interpreter and a missing cwd
    // pass the checks and fail only at launch, reported with the errno text.
    const std::vector<Case> cases = {
        {"git", {}, "blocked executable (allowlist): git"},
        {"/usr/local/bin/git", {}, "blocked executable (allowlist): /usr/local/bin/git"},
        {"/usr/bin/../local/bin/git", {}, "blocked executable (allowlist): /usr/bin/../local/bin/git"},
        {"/home/linuxbrew/.linuxbrew/bin/../opt/node@20/bin/node",
         {},
         "not executable: /home/linuxbrew/.linuxbrew/bin/../opt/node@20/bin/node"},
        {plainFile, {}, "not executable: " + plainFile},
        {folder + "/.", {}, "not executable: " + folder + "/."},
        {badInterpreter, {}, "launch failed: No such file or directory"},
        {good, root + "/no-such-folder", "launch failed: No such file or directory"},
    };
    ProcessRunner runner = runnerAllowing({plainFile, folder, badInterpreter, good});
    for (const Case& c : cases) {
        ProcessRequest request;
        request.executable = c.executable;
        request.cwd = c.cwd;
        const ProcessResult r = runner.run(request);
        // The aggregate order is stdout, stderr, exit code, timedOut, launchFailed, so every
        // refusal gives exit -1 with launchFailed set.
        EXPECT_EQ(r, (ProcessResult{"", c.expectedStderr, -1, false, true})) << c.executable;
    }
}

// A process the child started, named by the pid it wrote to `pidFile`, has
// ended (or never got as far as writing it). Waits for the fact with a wide
// cap rather than timing anything.
void expectEnded(const std::string& pidFile, const std::string& label) {
    const std::string text = testsupport::readFile(pidFile);
    // An empty file means the grandchild never wrote its pid, so there is nothing to wait for.
    if (text.empty()) return;
    const pid_t pid = std::stoi(text);
    // A pidfd becomes readable when the process ends, so the wait is one poll call rather than a
    // loop of checks.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return;  // already reaped
    pollfd p{fd, POLLIN, 0};
    // Waits up to 30 seconds; poll returns 1 once the process has exited and 0 on the cap.
    const bool ended = ::poll(&p, 1, 30000) == 1;
    ::close(fd);
    // A survivor is killed so it does not linger past the test, and the failure is still reported.
    if (!ended) ::kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << label << ": process " << pid << " outlived the run";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // scanned again; replacing PIDFILE in the sleeper string yields exactly one quoted path.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(ProcessRunnerTest, TimeOutEndsTheChildAndWhatItStarted) {
    // PIDFILE: where the process the child started writes its pid.
    const std::string sleeper = "sh -c 'echo $$ > \"$0\"; exec sleep 60' PIDFILE";
    // Its inner sh ignores TERM before exec, and an ignored signal stays ignored across exec, so
    // the sleep it becomes can be ended only by SIGKILL.
    const std::string deafSleeper = "sh -c 'trap \"\" TERM; echo $$ > \"$0\"; exec sleep 60' PIDFILE";
    struct Case {
        std::string name;
        std::string body;
        double timeout;
        // The signal number itself, not 128 plus it: run reports a child ended by a signal this
        // way.
        int expectedExit;
        std::string expectedStdout;
    };
    const std::vector<Case> cases = {
        // Ends on the terminate request, its sleeping child with it.
        {"exits on TERM", "echo started; " + sleeper, 1.0, SIGTERM, "started\n"},
        // Ignores it, and so does what it waits for: killed after the grace.
        {"ignores TERM", "trap '' TERM; echo started; " + deafSleeper, 1.0, SIGKILL, "started\n"},
        // A time-out of zero ends a running child at the first look.
        {"zero time-out", "exec sleep 60", 0.0, SIGTERM, ""},
    };
    for (const Case& c : cases) {
        const std::string pidFile = TestEnv::current().root + "/grandchild.pid";
        testsupport::writeFile(pidFile, "");
        ProcessRequest request;
        request.timeout = c.timeout;
        // The quoted pid file path becomes $0 of the inner sh -c, which writes its own pid there
        // before exec turns it into sleep, so the file names the sleeping grandchild.
        const ProcessResult r = runScript(replaced(c.body, "PIDFILE", "'" + pidFile + "'"), request);
        EXPECT_TRUE(r.timedOut) << c.name;
        EXPECT_FALSE(r.launchFailed) << c.name;
        EXPECT_EQ(r.exitCode, c.expectedExit) << c.name;
        // Output written before the time-out is kept, not discarded with the child.
        EXPECT_EQ(r.stdoutText, c.expectedStdout) << c.name;
        // The grandchild must have ended too, so the runner signals the child's whole group, not
        // only the child.
        expectEnded(pidFile, c.name);
    }
}

// The child exits at once (with a status of its own), but what it started
// still holds the pipes: after a short grace the run ends the group and
// returns the child's real status, not a time-out.
TEST(ProcessRunnerTest, ExitedChildIsNotHeldByWhatItStarted) {
    const std::string sleeper = "sh -c 'echo $$ > \"$0\"; exec sleep 60' PIDFILE";
    const std::string deafSleeper = "sh -c 'trap \"\" TERM; echo $$ > \"$0\"; exec sleep 60' PIDFILE";
    struct Case {
        std::string name;
        std::string body;
        std::string expectedStdout;
    };
    const std::vector<Case> cases = {
        {"grandchild holds pipes", sleeper + " & echo done; exit 7", "done\n"},
        {"grandchild ignores TERM", deafSleeper + " & echo done; exit 7", "done\n"},
        {"grandchild says goodbye", "(trap 'echo goodbye; exit 0' TERM; while :; do sleep 1; done) & echo done; exit 7",
         "done\ngoodbye\n"},
    };
    for (const Case& c : cases) {
        const std::string pidFile = TestEnv::current().root + "/grandchild.pid";
        testsupport::writeFile(pidFile, "");
        ProcessRequest request;
        // Far longer than the grace, so a false timedOut shows the run ended through the grace
        // path, not the time-out.
        request.timeout = 20;
        const ProcessResult r = runScript(replaced(c.body, "PIDFILE", "'" + pidFile + "'"), request);
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_FALSE(r.launchFailed) << c.name;
        EXPECT_EQ(r.exitCode, 7) << c.name;
        // In the third case the grandchild's TERM trap prints goodbye, and that text still
        // arrives, so the pipes are read after the group is signalled.
        EXPECT_EQ(r.stdoutText, c.expectedStdout) << c.name;
        expectEnded(pidFile, c.name);
    }
}

TEST(ProcessRunnerTest, PipesHeldOutsideTheGroupDoNotHoldTheRunForever) {
    const std::string pidFile = TestEnv::current().root + "/escaped.pid";
    ProcessRequest request;
    request.timeout = 20;
    const ProcessResult r =
        runScript("setsid sh -c 'echo $$ > \"$0\"; exec sleep 60' '" + pidFile + "' & echo done", request);
    const std::string pid = testsupport::readFile(pidFile);
    // The test kills the escaped sleeper itself, since nothing ties it to the run's group.
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdoutText, "done\n");
}

// Descriptors of ours stay ours: one opened without close-on-exec is closed
// in the child, and standard input is /dev/null, not the application's own.
TEST(ProcessRunnerTest, ChildGetsNoDescriptorOfOursAndNoInput) {
    const std::string leaked = TestEnv::current().root + "/leaked.txt";
    testsupport::writeFile(leaked, "x");
    const int leakedFd = ::open(leaked.c_str(), O_RDONLY);  // no O_CLOEXEC, as a careless library would
    // Descriptors 0 to 2 are the standard streams, so the open file lands at 3 or above.
    ASSERT_GE(leakedFd, 3);

    // The application's standard input, for this run: a pipe holding words.
    std::array<int, 2> pipeFds{};
    ASSERT_EQ(::pipe(pipeFds.data()), 0);
    // Five bytes go in and the write end is closed, so a child reading this stdin would see "ours"
    // and then end of file.
    ASSERT_EQ(::write(pipeFds[1], "ours\n", 5), 5);
    ::close(pipeFds[1]);
    const int savedInput = ::dup(STDIN_FILENO);
    // The pipe stands in as this process's stdin for the run; savedInput restores the real one
    // afterwards.
    ASSERT_EQ(::dup2(pipeFds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(pipeFds[0]);

    // The script lists its open descriptors, prints where fd 0 points, copies stdin through cat,
    // then tests whether the leaked number is open in the child.
    const ProcessResult r = runScript(
        "ls /proc/$$/fd | sort -n | tr '\\n' ' '; echo; readlink /proc/$$/fd/0; cat; "
        "[ -e /proc/$$/fd/" +
        std::to_string(leakedFd) + " ] && echo leaked || echo closed");

    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(leakedFd);
    // Nothing may appear between /dev/null and closed, so cat read empty input and "ours" never
    // reached the child.
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // The shell itself may hold the script open on a descriptor of its own.
    EXPECT_TRUE(r.stdoutText.ends_with("/dev/null\nclosed\n")) << r.stdoutText;
}

TEST(ProcessRunnerTest, InputGivenIsWrittenWholeAndAChildThatStopsReadingEndsWell) {
    // 3,000,000 bytes is far more than a pipe buffer holds, so the input has to be written while
    // the child reads it.
    const std::string big(3'000'000, 'i');
    struct Case {
        std::string name;
        std::string body;
        std::string input;
        std::string expectedStdout;
    };
    // head -n 1 exits after one line and echo quick reads nothing, so the runner's remaining
    // writes meet a closed pipe and must still leave a clean exit 0.
    const std::vector<Case> cases = {
        {"read whole", "wc -c", big, "3000000\n"},
        {"empty input", "cat; echo end", "", "end\n"},
        {"reads one line", "head -n 1", "first\nsecond\n", "first\n"},
        {"reads nothing", "echo quick", big, "quick\n"},
    };
    for (const Case& c : cases) {
        ProcessRequest request;
        request.standardInput = c.input;
        const ProcessResult r = runScript(c.body, request);
        EXPECT_EQ(r.exitCode, 0) << c.name << r.stderrText;
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_EQ(r.stdoutText, c.expectedStdout) << c.name;
    }
    // The broken pipe raised no signal that would outlive the run.
    sigset_t pending;
    sigemptyset(&pending);
    // A SIGPIPE that was blocked and left pending would show in this set; none may.
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(ProcessRunnerTest, MegabytesOnBothStreamsComeBackWhole) {
    // stderr fills first: a runner that read only stdout until its end would stall.
    const ProcessResult r = runScript(
        "head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 4000000 /dev/zero | tr '\\0' o;"
        "head -c 1000000 /dev/zero | tr '\\0' E >&2");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdoutText, std::string(4000000, 'o'));
    // Both stderr runs arrive in order around the 4,000,000 bytes on stdout, so neither stream
    // loses or reorders data.
    EXPECT_EQ(r.stderrText, std::string(3000000, 'e') + std::string(1000000, 'E'));
}

TEST(ProcessRunnerTest, InvalidUtf8IsRepaired) {
    // The byte \377 and the cut-off tail \342\202 each become one U+FFFD on stdout; on stderr, the
    // two bytes \300\257 give two replacements, not one.
    const ProcessResult r = runScript("printf 'a\\377b\\342\\202'; printf '\\300\\257ok' >&2");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdoutText, "a\uFFFDb\uFFFD");
    EXPECT_EQ(r.stderrText, "\uFFFD\uFFFDok");
}

TEST(ProcessRunnerTest, PathIsComposedFromExtraPathAndTheInheritedOne) {
    struct Case {
        std::optional<std::string> inherited;
        std::vector<std::string> extraPath;
        std::map<std::string, std::string> extraEnv;
        std::string expected;
    };
    // Expected text is PATH|EXTRA. Extra paths go before the inherited PATH with duplicates kept;
    // an unset or empty inherited PATH still leaves a trailing colon; a PATH in extraEnv replaces
    // the composed value entirely, and extraEnv values may contain '='.
    const std::vector<Case> cases = {
        {"/usr/bin:/bin", {}, {}, "/usr/bin:/bin|"},
        {"/usr/bin:/bin",
         {"/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin", "/usr/bin", "/bin"},
         {},
         "/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/bin:/bin|"},
        {std::nullopt, {"/a", "/b"}, {}, "/a:/b:|"},
        {"", {"/a"}, {}, "/a:|"},
        {"/usr/bin", {"/a"}, {{"PATH", "/only"}, {"EXTRA", "x=y"}}, "/only|x=y"},
        {"/usr/bin", {}, {{"EXTRA", "set"}}, "/usr/bin|set"},
    };
    for (const Case& c : cases) {
        ProcessRequest request;
        request.extraPath = c.extraPath;
        request.extraEnv = c.extraEnv;
        // Rewritten on each pass at the same path, so the fresh runner allows the same file.
        const std::string path = script("env.sh", "printf '%s|%s' \"$PATH\" \"$EXTRA\"");
        request.executable = path;
        ProcessRunner runner = runnerAllowing({path});
        // The runner was built before PATH changed, so its output shows PATH is read at run time;
        // the guard restores it at the end of each pass.
        PathOverride guard(c.inherited);
        const ProcessResult r = runner.run(request);
        EXPECT_EQ(r.stdoutText, c.expected) << c.expected;
    }
}

}  // namespace

namespace {

// Waits for a file a detached child writes; its text, or none after `limit`.
std::optional<std::string> awaitFile(const std::string& path, std::chrono::milliseconds limit) {
    // Polls every 10 ms for the ".done" marker the script touches last, so the record is read only
    // once it is complete; gives nullopt when the limit passes first.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (::access((path + ".done").c_str(), F_OK) == 0) return testsupport::readFile(path);
        ::usleep(10'000);
    }
    return std::nullopt;
}

}  // namespace

TEST(ProcessRunnerTest, StartLeavesTheChildRunningInASessionOfItsOwn) {
    const std::string record = TestEnv::current().root + "/started";
    const std::string path =
        script("long.sh", "sleep 1\nprintf '%s|' \"$@\" > '" + record + "'\ncut -d' ' -f6 /proc/$$/stat >> '" + record +
                              "'\ntouch '" + record + ".done'");
    ProcessRequest request;
    request.executable = path;
    request.arguments = {"--goto", "/a b/c.txt:12", ""};
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(runnerAllowing({path}).start(request));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(900));

    const std::optional<std::string> text = awaitFile(record, std::chrono::seconds(10));
    ASSERT_TRUE(text);
    // The last '|' separates the arguments from the session id; the empty third argument shows as
    // "||".
    const std::size_t bar = text->rfind('|');
    EXPECT_EQ(text->substr(0, bar + 1), "--goto|/a b/c.txt:12||");
    // The child leads a session of its own, not ours.
    EXPECT_NE(std::stoi(text->substr(bar + 1)), static_cast<int>(::getsid(0)));
}

TEST(ProcessRunnerTest, StartRefusesWhatRunRefuses) {
    const std::string path = script("loose.sh", "exit 0");
    ProcessRequest request;
    request.executable = path;
    // A real script left off the allowlist, and then an allowlisted path with no file behind it:
    // start returns false for both instead of launching.
    EXPECT_FALSE(runnerAllowing({}).start(request));
    request.executable = TestEnv::current().root + "/missing.sh";
    EXPECT_FALSE(runnerAllowing({request.executable}).start(request));
}

// A watched child's end reads as a shell tells it: an exit status as it is,
// an end by a signal as 128 plus its number, never as a small exit status.
TEST(ProcessRunnerTest, AWatchedChildsEndIsToldAsAShellTellsIt) {
    // Unlike run, whose exit code gave the bare signal number in the time-out test, the watch
    // callback reports a signal death as 128 plus the number.
    const std::vector<std::pair<std::string, int>> cases = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
        {"kill -HUP $$", 128 + SIGHUP},
    };
    for (const auto& [body, expected] : cases) {
        ProcessRequest request;
        request.executable = script("watched.sh", body);
        // The callback fills a promise so the test can wait, capped at 10 seconds, for a status
        // however late it comes.
        std::promise<int> ended;
        auto status = ended.get_future();
        ASSERT_TRUE(runnerAllowing({request.executable}).startWatched(request, [&ended](int s) { ended.set_value(s); }))
            << body;
        ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready) << body;
        EXPECT_EQ(status.get(), expected) << body;
    }
}
