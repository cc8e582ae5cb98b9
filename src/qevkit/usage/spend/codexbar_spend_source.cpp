/*
 * Finds the usage tool's program and turns one run of it into a spend snapshot. accountHome
 * resolves the home folder once, from the user database or else the HOME environment variable.
 * candidates builds the three install paths from that home. fetch runs the first path that is an
 * executable regular file and hands the result to snapshot, which leaves loaded versus failed to
 * the usage parser.
 */
#include "qevkit/usage/spend/codexbar_spend_source.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "qevkit/foundation/process/process_runner.h"

namespace qevkit::CodexBarSpendSource {

namespace {

constexpr const char* kHomeRelativeProgram = ".local/bin/codexbar";

// Joins one relative component onto a folder without doubling the slash.
std::string appendingComponent(const std::string& folder, const std::string& component) {
    // An empty folder yields the bare relative path, which stat then resolves against the working
    // directory. "/home/a/" and "/home/a" both give "/home/a/.local/bin/codexbar".
    if (folder.empty()) return component;
    if (folder.back() == '/') return folder + component;
    return folder + "/" + component;
}

std::optional<std::string> userDatabaseHome() {
    // sysconf returns -1 when the platform sets no limit, and 16384 bytes is used then. On ERANGE
    // the buffer doubles and the lookup repeats. Any other error, or no entry for this user,
    // leaves found null and gives none.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    return std::string(found->pw_dir);
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // Only a regular file this process may execute qualifies. A folder or a non-executable file is
    // skipped, so fetch moves on to the next candidate.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> candidates(const std::string& home) {
    return {
        "/usr/bin/codexbar",
        "/usr/local/bin/codexbar",
        appendingComponent(home, kHomeRelativeProgram),
    };
}

std::string accountHomeFrom(const std::optional<std::string>& userDatabaseHome, const std::string& environmentHome) {
    // Only a non-empty absolute path from the user database wins. A relative value or no entry
    // falls back to the environment's home, which may itself be empty.
    if (userDatabaseHome && !userDatabaseHome->empty() && userDatabaseHome->front() == '/') return *userDatabaseHome;
    return environmentHome;
}

const std::string& accountHome() {
    // The function-local static is initialised once, so a HOME changed later in the process is
    // never seen.
    static const std::string home = [] {
        const char* env = getenv("HOME");
        return accountHomeFrom(userDatabaseHome(), env ? env : "");
    }();
    return home;
}

SpendSnapshot fetch(const ProcessRunning& runner, const std::vector<std::string>& candidates, TimePoint now,
                    double timeoutSeconds) {
    for (const std::string& candidate : candidates) {
        // Candidates are tried in list order. The first executable one is run even if that run
        // then fails, and later candidates are never tried.
        if (!isExecutableFile(candidate)) continue;
        ProcessRequest request;
        request.executable = candidate;
        request.arguments = {"usage", "--format", "json", "--no-color"};
        request.timeout = timeoutSeconds;
        request.extraPath = {"/usr/local/bin", "/usr/bin", "/bin"};
        return snapshot(runner.run(request), now);
    }
    return SpendSnapshot::notInstalled();
}

SpendSnapshot snapshot(const ProcessResult& result, TimePoint now) {
    // Launch failure and timeout are judged before any output, so stdout from a timed-out run is
    // never parsed. The exit code reaches the parser only for its failure wording.
    if (result.launchFailed) return SpendSnapshot::failed("it couldn't be started");
    if (result.timedOut) return SpendSnapshot::failed("it didn't answer within a minute");
    CodexBarParseResult parsed = CodexBarUsage::parse(result.stdoutText, result.exitCode);
    if (!parsed.providers) return SpendSnapshot::failed(std::move(parsed.failure));
    return SpendSnapshot::loaded(std::move(*parsed.providers), now);
}

}  // namespace qevkit::CodexBarSpendSource
