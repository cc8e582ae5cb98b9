#include "qevkit/foundation/process/git_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/process/process_runner.h"

namespace qevkit::GitCommand {

namespace {

// Scopes whose settings are the user's own; every other scope (local,
// worktree, and a file the repository includes) is the repository's.
bool usersOwnScope(std::string_view scope) { return scope == "global" || scope == "system" || scope == "command"; }

// Put right after the command's name.
std::vector<std::string> commandOptions(std::string_view name) {
    // A submodule's own git would read its own configuration.
    if (name == "status") return {"--no-renames", "--ignore-submodules=dirty"};
    // A diff driver's command is an external diff too.
    if (name == "diff" || name == "log" || name == "show") return {"--no-ext-diff", "--no-textconv"};
    return {};
}

// Commands that read files of the working tree, through the filters.
bool readsWorkingTree(const std::vector<std::string>& command) {
    return !command.empty() && (command.front() == "status" || command.front() == "diff");
}

bool hasWordIgnoringCase(std::string_view text, std::string_view word) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == b; }) != text.end();
}

bool isFolder(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when `folder` is the top of a plain repository (its own .git folder,
// no shared common folder) whose own configuration files mention neither a
// filter nor an include: then it names no filter driver, seen without a git
// run. Anything else, a link or a file that cannot be read among it, says
// nothing, and the listing decides.
bool namesNoFilterPlainly(const std::string& folder) {
    // Set, these would have git look at another repository.
    for (const char* name : {"GIT_DIR", "GIT_COMMON_DIR", "GIT_CONFIG"})
        if (std::getenv(name)) return false;
    const std::string git = folder + "/.git";
    // git only takes a folder holding these for a repository; a .git folder
    // without them sends it on to the folders above.
    if (!isFolder(git) || !isFolder(git + "/objects") || !isFolder(git + "/refs")) return false;
    if (!QevSafeRead::regularFile(git + "/HEAD", 4096)) return false;
    if (QevSafeRead::regularFileOutcome(git + "/commondir", 4096).kind != QevSafeRead::Outcome::Kind::absent)
        return false;
    constexpr std::size_t kConfigCap = 1 << 20;
    const auto config = QevSafeRead::regularFileOutcome(git + "/config", kConfigCap);
    if (!config.isData()) return false;
    const auto worktree = QevSafeRead::regularFileOutcome(git + "/config.worktree", kConfigCap);
    if (!worktree.isData() && worktree.kind != QevSafeRead::Outcome::Kind::absent) return false;
    for (const std::string* text : {&config.bytes, &worktree.bytes})
        if (hasWordIgnoringCase(*text, "filter") || hasWordIgnoringCase(*text, "include")) return false;
    return true;
}

// git exits 1 when the listing matched nothing.
bool listed(const ProcessResult& r) { return !r.launchFailed && !r.timedOut && (r.exitCode == 0 || r.exitCode == 1); }

}  // namespace

const std::vector<std::string>& hardenedOptions() {
    static const std::vector<std::string> options{
        "--no-optional-locks", "-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null", "-c",
        "diff.external=",      "-c", "core.pager=cat",       "-c", "log.showSignature=false",
    };
    return options;
}

const std::vector<std::string>& filterListing() {
    static const std::vector<std::string> command{"config", "--show-scope", "--name-only", "--get-regexp",
                                                  "^filter\\."};
    return command;
}

std::vector<std::string> repositoryFilters(std::string_view listing) {
    std::vector<std::string> names;
    while (!listing.empty()) {
        const std::size_t end = std::min(listing.find('\n'), listing.size());
        const std::string_view line = listing.substr(0, end);
        listing.remove_prefix(std::min(end + 1, listing.size()));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || usersOwnScope(line.substr(0, tab))) continue;
        const std::string_view key = line.substr(tab + 1);
        // filter.<driver>.<variable>: the driver may itself hold dots, and
        // may be empty ("filter..clean", chosen by a bare `filter=`); only
        // "filter.<variable>" names no driver.
        const std::size_t last = key.rfind('.');
        if (!key.starts_with("filter.") || last == std::string_view::npos || last < 7) continue;
        std::string name(key.substr(7, last - 7));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

ProcessRequest request(const std::string& executable, const std::string& folder,
                       const std::vector<std::string>& command, double timeout,
                       const std::vector<std::string>& filtersOff) {
    ProcessRequest r;
    r.executable = executable;
    r.arguments = hardenedOptions();
    r.arguments.insert(r.arguments.end(), {"-C", folder});
    r.arguments.insert(r.arguments.end(), command.begin(), command.end());
    if (!command.empty()) {
        const auto options = commandOptions(command.front());
        r.arguments.insert(r.arguments.end() - static_cast<std::ptrdiff_t>(command.size() - 1), options.begin(),
                           options.end());
    }
    r.timeout = timeout;
    r.extraPath = {"/usr/local/bin", "/usr/bin", "/bin"};
    r.extraEnv = {
        {"LC_ALL", "C"}, {"GIT_OPTIONAL_LOCKS", "0"}, {"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_TERMINAL_PROMPT", "0"}};
    // Through the environment rather than -c: a driver's name may hold "=",
    // which -c would split at.
    std::size_t count = 0;
    auto set = [&](const std::string& key, const char* value) {
        r.extraEnv["GIT_CONFIG_KEY_" + std::to_string(count)] = key;
        r.extraEnv["GIT_CONFIG_VALUE_" + std::to_string(count)] = value;
        ++count;
    };
    for (const std::string& name : filtersOff) {
        set("filter." + name + ".clean", "");
        set("filter." + name + ".smudge", "");
        set("filter." + name + ".process", "");
        // A required driver that does not run would fail the command.
        set("filter." + name + ".required", "false");
    }
    r.extraEnv["GIT_CONFIG_COUNT"] = std::to_string(count);
    return r;
}

ProcessResult run(const ProcessRunning& runner, const std::string& executable, const std::string& folder,
                  const std::vector<std::string>& command, double timeout) {
    std::vector<std::string> filtersOff;
    if (readsWorkingTree(command) && !namesNoFilterPlainly(folder)) {
        ProcessResult listing = runner.run(request(executable, folder, filterListing(), timeout));
        if (!listed(listing)) return listing;
        filtersOff = repositoryFilters(listing.stdoutText);
    }
    return runner.run(request(executable, folder, command, timeout, filtersOff));
}

}  // namespace qevkit::GitCommand
