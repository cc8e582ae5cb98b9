/*
 * Starts and ends child processes for the voice tests, above all a private pulseaudio server with
 * its own socket and environment. spawnQuiet launches a program with stdout and stderr sent to
 * /dev/null, and endQuietChild sends it SIGTERM and waits for it. PrivatePulseServer spawns the
 * server in its constructor and ends it in its destructor, so the server lives exactly as long as
 * the object. Since the socket appears some time after the spawn, callers poll with awaitAnswer
 * before using the address.
 */
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace voicetest {

// A child with the given arguments and environment, its output to /dev/null.
inline pid_t spawnQuiet(std::vector<std::string> args, const std::vector<std::string>& env) {
    // The pointers point into the copied args and into envStrings, which both outlive the
    // posix_spawn call.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is copied because non-const char pointers cannot be taken from the const
    // reference.
    std::vector<std::string> envStrings = env;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Inside the child, standard output and standard error are opened onto /dev/null before the
    // program runs.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so args[0] must be a full path; a failed spawn leaves pid
    // at -1.
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline void endQuietChild(pid_t pid) {
    // A failed spawn's -1 is skipped here, so a server that never started is never signalled.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // waitpid blocks until the child has exited and reaps it.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// A private sound server below `root` with a silent output and a silent
// microphone ("mic"); ended with the object.
class PrivatePulseServer {
public:
    // Without a microphone the default source is the output's monitor.
    explicit PrivatePulseServer(const std::string& root, bool withMicrophone = true)
        : socket_(root + "/pulse-native"), env_{"HOME=" + root, "XDG_RUNTIME_DIR=" + root, "PATH=/usr/bin:/bin"} {
        // -n loads no default configuration, so the server offers only the modules loaded here: a
        // native socket at socket_ that needs no authentication and a null sink named "out".
        std::vector<std::string> args{"/usr/bin/pulseaudio",
                                      "-n",
                                      "--daemonize=no",
                                      "--exit-idle-time=-1",
                                      "--use-pid-file=no",
                                      "--system=no",
                                      "-L",
                                      "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1",
                                      "-L",
                                      "module-null-sink sink_name=out"};
        // When asked for, a null source named "mic" is loaded too.
        if (withMicrophone) args.insert(args.end(), {"-L", "module-null-source source_name=mic"});
        pid_ = spawnQuiet(args, env_);
    }
    ~PrivatePulseServer() { endQuietChild(pid_); }
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // Only a failed spawn reads as not started; a server that exits after spawning still counts as
    // started.
    bool started() const { return pid_ > 0; }
    std::string address() const { return "unix:" + socket_; }
    const std::vector<std::string>& env() const { return env_; }
    // Asks `answers` every 50 ms for up to five seconds.
    static bool awaitAnswer(const std::function<bool()>& answers) {
        // The first check comes before any sleep, so a condition that already holds returns at
        // once.
        for (int i = 0; i < 100; ++i) {
            if (answers()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string socket_;
    std::vector<std::string> env_;
    pid_t pid_ = -1;
};

}  // namespace voicetest
