#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/process/process_result.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit {

class ProcessRunning;

// What git says about the working folder of an agent session: its
// repository, the repository's changed files, the branch and the continuity
// project. Live ticks come every few seconds, so every answer is kept for a
// short, fixed life and every git run has a time-out. Every run is
// GitCommand's: the folder is not trusted, so polling never takes the index
// lock from under an agent's own commit and the repository's configuration
// never names a program for git to run. Answers are never errors: a question
// git could not answer is an absent value. Safe from any thread; git runs without the
// lock held, so two callers may ask about one folder at once and the later
// answer is the one kept.
class GitWorkspaceCache {
public:
    // Runs one git command in a folder under the given time-out in seconds.
    using RunGit = std::function<ProcessResult(const std::string& folder, const std::vector<std::string>& command,
                                               double timeout)>;

    static constexpr double notARepoTTL = 60;
    static constexpr double dirtyTTL = 4;
    static constexpr double quietDirtyMaxAge = 30;
    static constexpr double branchTTL = 30;

    static constexpr double rootTimeout = 4;
    static constexpr double statusTimeout = 5;
    static constexpr double commonDirTimeout = 4;
    static constexpr double branchTimeout = 4;

    // `executable` through `runner` as GitCommand runs it: no working folder
    // (every command names its folder with -C), the usual binary folders
    // ahead of PATH and git's messages in the C locale, so "not a git
    // repository" is recognised whatever the desktop's language.
    static RunGit processRunnerGit(const ProcessRunning& runner, std::string executable = "/usr/bin/git");

    GitWorkspaceCache(RunGit runGit, const Clock& clock);
    // /usr/bin/git through `runner`; both must outlive the cache.
    GitWorkspaceCache(const ProcessRunning& runner, const Clock& clock);
    GitWorkspaceCache(const GitWorkspaceCache&) = delete;
    GitWorkspaceCache& operator=(const GitWorkspaceCache&) = delete;

    // The repository's top-level folder. Kept for the life of the cache; a
    // folder outside any repository is not asked about again for a minute.
    std::optional<std::string> gitRoot(const std::string& folder);
    // Changed paths relative to the repository root, in git's order; empty
    // for a folder known to lie outside any repository; nothing when not
    // measured (callers must not read that as clean). A list younger than 4
    // seconds is reused, and one younger than 30 while the session has been
    // quiet since it was measured. A measurement that names the branch
    // answers the branch question too, with the branch's own life.
    std::optional<std::vector<std::string>> dirtyPaths(const std::string& folder,
                                                       std::optional<TimePoint> lastActivity);
    // Always an answer: the repository's identity, else the folder's.
    ContinuityProject continuityProject(const std::string& folder);
    // The checked-out branch, "detached @ <short id>", or nothing.
    std::optional<std::string> branch(const std::string& folder);
    // Forgets changed paths, branches and not-a-repository marks (a forced
    // refresh asks git afresh); roots and projects are kept.
    void invalidate();

    // The paths of `git status --porcelain` output, duplicates kept.
    static std::vector<std::string> parsePorcelain(std::string_view output);
    // The branch that the "## " line of `git status --porcelain --branch`
    // names; nothing for a detached HEAD or any other line.
    static std::optional<std::string> branchOfStatusHeader(std::string_view line);

private:
    struct Dated {
        std::vector<std::string> paths;
        TimePoint at;
    };
    struct DatedBranch {
        std::optional<std::string> branch;
        TimePoint at;
    };

    double ageOf(TimePoint at) const;
    bool recentlyNotARepo(const std::string& folder);

    RunGit runGit_;
    const Clock& clock_;
    std::mutex lock_;
    std::map<std::string, std::string> rootByCwd_;
    std::map<std::string, TimePoint> notARepoAt_;
    std::map<std::string, Dated> dirtyPathsByRoot_;
    std::map<std::string, ContinuityProject> projectByCwd_;
    std::map<std::string, DatedBranch> branchByRoot_;
};

}  // namespace qevkit
