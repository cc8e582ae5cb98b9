/*
 * Answers git questions about a session folder and caches each answer under one mutex. Roots and
 * projects are keyed by folder, while dirty paths and branches are keyed by root. Timed entries
 * are checked against the injected clock. Each public query looks up its cache under the lock,
 * then drops the lock to run git, then takes it again to store the result. dirtyPaths and branch
 * call gitRoot first, and dirtyPaths can also fill the branch cache. Failures that never ran are
 * not cached, so the next tick retries them.
 */
#include "qevkit/live/git/git_workspace_cache.h"

#include <stdlib.h>

#include <algorithm>
#include <memory>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/process/git_command.h"
#include "qevkit/live/readers/store_item.h"

namespace qevkit {

namespace {

// ASCII-only lowering that ignores the locale, enough to match git's English message.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

// A run that launched and exited non-zero is neither succeeded nor neverRan. Callers treat that
// third case separately.
bool succeeded(const ProcessResult& r) { return !r.launchFailed && !r.timedOut && r.exitCode == 0; }
bool neverRan(const ProcessResult& r) { return r.launchFailed || r.timedOut; }
bool saysNotARepository(const ProcessResult& r) {
    return lowered(r.stderrText).find("not a git repository") != std::string::npos;
}

// realpath allocates with malloc, and the unique_ptr frees it. When resolution fails, for example
// because the path is missing, the unresolved path is returned.
std::string realPathOr(const std::string& path) {
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

GitWorkspaceCache::RunGit GitWorkspaceCache::processRunnerGit(const ProcessRunning& runner, std::string executable) {
    // The lambda holds `runner` by reference, so the runner must outlive every copy of the
    // returned function.
    return [&runner, executable = std::move(executable)](const std::string& folder,
                                                         const std::vector<std::string>& command, double timeout) {
        return GitCommand::run(runner, executable, folder, command, timeout);
    };
}

GitWorkspaceCache::GitWorkspaceCache(RunGit runGit, const Clock& clock) : runGit_(std::move(runGit)), clock_(clock) {}

GitWorkspaceCache::GitWorkspaceCache(const ProcessRunning& runner, const Clock& clock)
    : GitWorkspaceCache(processRunnerGit(runner), clock) {}

double GitWorkspaceCache::ageOf(TimePoint at) const { return Seconds(clock_.now() - at).count(); }

bool GitWorkspaceCache::recentlyNotARepo(const std::string& folder) {
    auto it = notARepoAt_.find(folder);
    return it != notARepoAt_.end() && ageOf(it->second) < notARepoTTL;
}

// The lock is released while git runs, so a slow git call never blocks other folders' cached
// lookups.
std::optional<std::string> GitWorkspaceCache::gitRoot(const std::string& folder) {
    {
        std::lock_guard guard(lock_);
        if (auto it = rootByCwd_.find(folder); it != rootByCwd_.end()) return it->second;
        if (recentlyNotARepo(folder)) return std::nullopt;
    }
    // A missing folder is answered with nothing but is not marked, so it is asked again once it
    // appears.
    if (!StoreItem::exists(folder)) return std::nullopt;
    auto result = runGit_(folder, {"rev-parse", "--show-toplevel"}, rootTimeout);
    // Launch failures and time-outs leave no mark, so the next call retries.
    if (neverRan(result)) return std::nullopt;
    std::lock_guard guard(lock_);
    if (result.exitCode != 0) {
        // Only git's own "not a git repository" message starts the one-minute mark. Other non-zero
        // exits are retried on the next call.
        if (saysNotARepository(result)) notARepoAt_[folder] = clock_.now();
        return std::nullopt;
    }
    std::string root(trimmedOf(result.stdoutText));
    if (root.empty()) return std::nullopt;
    rootByCwd_[folder] = root;
    // A folder that becomes a repository loses any older not-a-repo mark.
    notARepoAt_.erase(folder);
    return root;
}

std::optional<std::vector<std::string>> GitWorkspaceCache::dirtyPaths(const std::string& folder,
                                                                      std::optional<TimePoint> lastActivity) {
    auto knownRoot = gitRoot(folder);
    // With no known root, the folder itself serves as the cache key and as git's working folder.
    std::string root = knownRoot.value_or(folder);
    {
        std::lock_guard guard(lock_);
        // An empty list here means "outside any repository", which differs from nothing, meaning
        // "not measured".
        if (!knownRoot && recentlyNotARepo(folder)) return std::vector<std::string>{};
        if (auto it = dirtyPathsByRoot_.find(root); it != dirtyPathsByRoot_.end()) {
            double age = ageOf(it->second.at);
            // Example: a list measured at t=10 with last activity at t=8. At t=30 its age is 20,
            // past dirtyTTL but quiet and under 30, so it is reused. At t=41 git runs again.
            bool quietSince = lastActivity && *lastActivity < it->second.at;
            if (age < dirtyTTL || (quietSince && age < quietDirtyMaxAge)) return it->second.paths;
        }
    }
    if (!StoreItem::exists(root)) return std::nullopt;
    // The stamp is when the measurement began: activity during a slow run
    // counts as newer than it.
    TimePoint stamp = clock_.now();
    // The same run names the branch: a live tick asks for both, and each
    // git start costs far more than its answer. Counting commits ahead of
    // or behind the upstream would walk history nobody reads here.
    auto result = runGit_(root, {"status", "--porcelain", "--branch", "--no-ahead-behind"}, statusTimeout);
    // A failed status caches nothing and returns nothing, so callers never mistake it for clean.
    if (!succeeded(result)) return std::nullopt;
    std::string_view output = result.stdoutText;
    std::optional<std::string> branchName;
    // The "## " branch header is split off first so it is never parsed as a path.
    if (output.starts_with("## ")) {
        const std::size_t end = output.find('\n');
        branchName = branchOfStatusHeader(output.substr(0, end));
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    }
    auto paths = parsePorcelain(output);
    std::lock_guard guard(lock_);
    dirtyPathsByRoot_[root] = Dated{paths, stamp};
    // The branch is stored only under a real root, because branch() looks entries up by gitRoot's
    // answer, never by a bare folder.
    if (knownRoot && branchName) branchByRoot_[root] = DatedBranch{std::move(branchName), clock_.now()};
    return paths;
}

// Examples: "## main...origin/main" gives "main", "## No commits yet on dev" gives "dev", and "##
// HEAD (no branch)" gives nothing.
std::optional<std::string> GitWorkspaceCache::branchOfStatusHeader(std::string_view line) {
    if (!line.starts_with("## ")) return std::nullopt;
    std::string_view rest = line.substr(3);
    // A detached HEAD gives no commit here: the branch question asks git.
    if (rest.starts_with("HEAD (no branch)")) return std::nullopt;
    for (std::string_view unborn : {"No commits yet on ", "Initial commit on "})
        if (rest.starts_with(unborn)) rest.remove_prefix(unborn.size());
    // Branch names hold neither ".." nor blanks: what follows is the upstream.
    rest = rest.substr(0, std::min(rest.find("..."), rest.find(' ')));
    rest = trimmedOf(rest);
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

// Each porcelain line starts with two status letters and a blank, so lines of 3 bytes or fewer
// carry no path and are skipped.
std::vector<std::string> GitWorkspaceCache::parsePorcelain(std::string_view output) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (line.size() <= 3) continue;
        std::string_view rest = line.substr(3);
        if (auto arrow = rest.find(" -> "); arrow != std::string_view::npos) {
            // For a rename "R  old -> new", only the new path is kept.
            paths.emplace_back(trimmedOf(rest.substr(arrow + 4), " \t"));
        } else {
            paths.emplace_back(trimmedOf(trimmedOf(rest, " \t"), "\""));
        }
    }
    return paths;
}

// A missing folder is cached as its folder-based project for the cache's life. A launch failure is
// not cached. A non-zero exit is cached only when git says the folder is not a repository.
ContinuityProject GitWorkspaceCache::continuityProject(const std::string& folder) {
    {
        std::lock_guard guard(lock_);
        if (auto it = projectByCwd_.find(folder); it != projectByCwd_.end()) return it->second;
    }
    auto fallback = [&] { return ContinuityProject::make(std::nullopt, folder); };
    if (!StoreItem::exists(folder)) {
        auto project = fallback();
        std::lock_guard guard(lock_);
        projectByCwd_.emplace(folder, project);
        return project;
    }
    auto result = runGit_(folder, {"rev-parse", "--path-format=absolute", "--git-common-dir"}, commonDirTimeout);
    if (neverRan(result)) return fallback();
    if (result.exitCode != 0) {
        auto project = fallback();
        if (saysNotARepository(result)) {
            std::lock_guard guard(lock_);
            projectByCwd_.emplace(folder, project);
        }
        return project;
    }
    std::string commonDir(trimmedOf(result.stdoutText));
    std::optional<std::string> resolved;
    if (!commonDir.empty()) {
        // A relative common dir is taken as relative to the folder git ran in.
        if (!commonDir.starts_with('/')) commonDir = folder + "/" + commonDir;
        // Standardising and then resolving links gives every checkout of one repository the same
        // identity, since linked worktrees report the same common directory.
        resolved = realPathOr(LexicalPath::standardize(commonDir));
    }
    auto project = ContinuityProject::make(resolved, folder);
    std::lock_guard guard(lock_);
    projectByCwd_[folder] = project;
    return project;
}

std::optional<std::string> GitWorkspaceCache::branch(const std::string& folder) {
    auto root = gitRoot(folder);
    if (!root) return std::nullopt;
    {
        std::lock_guard guard(lock_);
        if (auto it = branchByRoot_.find(*root); it != branchByRoot_.end() && ageOf(it->second.at) < branchTTL)
            return it->second.branch;
    }
    // symbolic-ref with -q fails quietly when HEAD is detached, and that failure sends control to
    // the rev-parse branch below.
    auto first = runGit_(*root, {"symbolic-ref", "-q", "--short", "HEAD"}, branchTimeout);
    if (neverRan(first)) return std::nullopt;
    std::optional<std::string> answer;
    if (first.exitCode == 0) {
        if (auto name = trimmedOf(first.stdoutText); !name.empty()) answer = name;
    } else {
        // Detached HEAD: name the commit.
        auto second = runGit_(*root, {"rev-parse", "--short=7", "HEAD"}, branchTimeout);
        if (succeeded(second))
            if (auto id = trimmedOf(second.stdoutText); !id.empty()) answer = "detached @ " + std::string(id);
    }
    std::lock_guard guard(lock_);
    // An absent answer is cached too, so a repository without a nameable HEAD is not asked again
    // for branchTTL seconds.
    branchByRoot_[*root] = DatedBranch{answer, clock_.now()};
    return answer;
}

void GitWorkspaceCache::invalidate() {
    std::lock_guard guard(lock_);
    dirtyPathsByRoot_.clear();
    notARepoAt_.clear();
    branchByRoot_.clear();
}

}  // namespace qevkit
