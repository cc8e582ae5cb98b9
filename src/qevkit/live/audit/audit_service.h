#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/sessions/audit_repo.h"

namespace qevkit {

class GitWorkspaceCache;
class ProcessRunning;

// One recent commit offered for seeding decisions.
struct SeedCommit {
    std::string repoRoot;  // standard path form
    std::string sha;       // full hash
    TimePoint authoredAt;
    std::string subject;
    bool operator==(const SeedCommit&) const = default;
};

// The git audit: for the repositories the agents work in (at most eight),
// the 15 latest commits, the branch and the paths the 30 latest commits
// touched most. Git runs one command at a time through the process runner,
// never taking the index lock and never running a repository's own
// programs; a command that fails leaves out only what it would have given.
// Blocking; holds no state, so it may run on any thread.
class AuditService {
public:
    static constexpr std::size_t maxRepos = 8;
    static constexpr int commitCount = 15;
    static constexpr int pathCommitCount = 30;
    static constexpr std::size_t maxPaths = 8;

    AuditService(const ProcessRunning& runner, GitWorkspaceCache& git, std::string home,
                 std::string gitExecutable = "/usr/bin/git");

    // The repositories of the folders' git roots, in the order first met.
    std::vector<AuditRepo> gather(const std::vector<std::string>& sessionCwds) const;
    // The distinct git roots of the folders, first met first, at most `limit`.
    std::vector<std::string> gitRoots(const std::vector<std::string>& sessionCwds, std::size_t limit) const;
    // Up to `limit` (clamped to 1..200) commits of each repository, newest first.
    std::vector<SeedCommit> seedCommits(const std::vector<std::string>& repos, int limit) const;
    // One repository; none when its history cannot be read.
    std::optional<AuditRepo> auditRepo(const std::string& root) const;

    // Parsers of git's output (US is the unit separator 0x1F).
    static std::vector<AuditCommit> parseCommits(std::string_view output);
    static std::vector<FileChange> parseChangedPaths(std::string_view output);
    static std::vector<SeedCommit> parseSeedCommits(std::string_view output, const std::string& repoRoot);

private:
    struct Answer {
        bool ok = false;
        std::string output;
    };
    // One command in `folder`, as GitCommand runs it.
    Answer git(const std::string& folder, const std::vector<std::string>& arguments, double timeout) const;

    const ProcessRunning& runner_;
    GitWorkspaceCache& git_;
    std::string home_;
    std::string gitExecutable_;
};

}  // namespace qevkit
