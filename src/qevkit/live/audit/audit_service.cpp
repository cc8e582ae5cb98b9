/*
 * Runs git in the repositories the agent sessions work in and parses its output into audit records
 * and seed commits. gather reduces session folders to distinct git roots through the workspace
 * cache, then auditRepo issues up to three commands per root, while seedCommits issues one log per
 * listed repository. Every command goes through git(), which turns a launch failure, timeout or
 * nonzero exit into a not-ok answer. The static parsers split output into lines on newlines and
 * into fields on the unit separator.
 */
#include "qevkit/live/audit/audit_service.h"

#include <algorithm>
#include <map>
#include <set>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/process/git_command.h"
#include "qevkit/live/git/git_workspace_cache.h"

namespace qevkit {
namespace {

// Fields are joined with 0x1F so that subjects and author names containing spaces, pipes or tabs
// still split into exact fields.
constexpr char kUnit = '\x1f';

// Empty lines are dropped, so blank separators and a trailing newline give no entries: "a\n\nb\n"
// gives two lines.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty()) out.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// Always returns at least one field; a line without the separator becomes a single field, which
// the parsers' count checks then skip.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    while (true) {
        auto end = line.find(kUnit);
        out.push_back(line.substr(0, end));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

AuditService::AuditService(const ProcessRunning& runner, GitWorkspaceCache& git, std::string home,
                           std::string gitExecutable)
    : runner_(runner), git_(git), home_(std::move(home)), gitExecutable_(std::move(gitExecutable)) {}

AuditService::Answer AuditService::git(const std::string& folder, const std::vector<std::string>& arguments,
                                       double timeout) const {
    // Polling never takes an agent's index lock, and a repository's own
    // configuration never starts a program.
    ProcessResult result = GitCommand::run(runner_, gitExecutable_, folder, arguments, timeout);
    // Output from a failed or timed-out run is thrown away, so callers see either a full success
    // or nothing.
    if (result.launchFailed || result.timedOut || result.exitCode != 0) return {};
    return {true, std::move(result.stdoutText)};
}

std::vector<std::string> AuditService::gitRoots(const std::vector<std::string>& sessionCwds, std::size_t limit) const {
    std::vector<std::string> roots;
    std::set<std::string> seen;
    // Checked first because the loop adds a root before it tests the limit, so a zero limit would
    // otherwise still yield one root.
    if (limit == 0) return roots;
    for (const auto& cwd : sessionCwds) {
        auto root = git_.gitRoot(cwd);
        if (!root) continue;
        // Only roots not seen before are kept; two folders in the same repository give one entry,
        // and the limit counts distinct roots.
        if (seen.insert(*root).second) roots.push_back(*root);
        if (roots.size() >= limit) break;
    }
    return roots;
}

std::vector<AuditRepo> AuditService::gather(const std::vector<std::string>& sessionCwds) const {
    std::vector<AuditRepo> repos;
    for (const auto& root : gitRoots(sessionCwds, maxRepos))
        if (auto repo = auditRepo(root)) repos.push_back(std::move(*repo));
    return repos;
}

std::optional<AuditRepo> AuditService::auditRepo(const std::string& root) const {
    std::string format = std::string("--format=%h") + kUnit + "%an" + kUnit + "%ar" + kUnit + "%s";
    auto commits = git(root, {"log", "-" + std::to_string(commitCount), format}, 6);
    // Only the commit log decides whether the repository is listed; the branch and path queries
    // below may fail without dropping it.
    if (!commits.ok) return std::nullopt;
    AuditRepo repo;
    repo.name = LexicalPath::lastComponent(root);
    repo.path = root;
    repo.commits = parseCommits(commits.output);
    auto branch = git(root, {"rev-parse", "--abbrev-ref", "HEAD"}, 4);
    // A failed rev-parse shows "-", which the board treats the same as having no branch.
    repo.branch = branch.ok ? std::string(trimmedOf(branch.output)) : "-";
    // The empty --format prints no commit header, leaving only changed paths with blank lines
    // between commits, which lines() drops.
    auto paths = git(root, {"log", "-" + std::to_string(pathCommitCount), "--name-only", "--format="}, 6);
    if (paths.ok) repo.recentFiles = parseChangedPaths(paths.output);
    return repo;
}

std::vector<SeedCommit> AuditService::seedCommits(const std::vector<std::string>& repos, int limit) const {
    limit = std::clamp(limit, 1, 200);
    std::string format = std::string("--format=%H") + kUnit + "%aI" + kUnit + "%s";
    std::vector<SeedCommit> commits;
    for (const auto& repo : repos) {
        auto answer = git(repo, {"log", "-" + std::to_string(limit), format}, 8);
        if (!answer.ok) continue;
        // Each commit carries the repository's path after home expansion and standardising, not
        // the form that was passed in.
        auto parsed = parseSeedCommits(answer.output, LexicalPath::standardize(LexicalPath::expandHome(repo, home_)));
        commits.insert(commits.end(), parsed.begin(), parsed.end());
    }
    return commits;
}

std::vector<AuditCommit> AuditService::parseCommits(std::string_view output) {
    std::vector<AuditCommit> commits;
    for (auto line : lines(output)) {
        auto parts = fields(line);
        // A subject containing the separator gives extra fields; such lines are skipped rather
        // than misread.
        if (parts.size() != 4) continue;
        AuditCommit commit;
        commit.shortHash = std::string(parts[0]);
        commit.author = std::string(parts[1]);
        commit.relTime = std::string(parts[2]);
        commit.subject = std::string(parts[3]);
        // The id joins the short hash and at most 40 code points of the subject, for example
        // "a1b2c3d|Fix parser".
        commit.id = commit.shortHash + "|" + UnicodeText::firstCodePoints(commit.subject, 40);
        commits.push_back(std::move(commit));
    }
    return commits;
}

std::vector<FileChange> AuditService::parseChangedPaths(std::string_view output) {
    std::map<std::string, std::int64_t> counts;
    for (auto line : lines(output)) {
        std::string path = std::string(trimmedOf(line, kSpacesAndTabs));
        if (!path.empty()) ++counts[path];
    }
    std::vector<FileChange> changes;
    for (auto& [path, touches] : counts) changes.push_back({path, touches});
    // The map yields paths in ascending order and the sort is stable, so paths touched equally
    // often stay alphabetical: b.cpp 3, a.h 1, c.h 3 become b.cpp, c.h, a.h.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const FileChange& a, const FileChange& b) { return a.touches > b.touches; });
    // Truncation comes after sorting, so the eight most-touched paths are the ones kept.
    if (changes.size() > maxPaths) changes.resize(maxPaths);
    return changes;
}

std::vector<SeedCommit> AuditService::parseSeedCommits(std::string_view output, const std::string& repoRoot) {
    std::vector<SeedCommit> commits;
    for (auto line : lines(output)) {
        auto parts = fields(line);
        if (parts.size() != 3) continue;
        // Lines whose %aI date does not parse are dropped without any error.
        auto date = IsoTimestamp::parseInternetDateTime(parts[1]);
        if (!date) continue;
        commits.push_back({repoRoot, std::string(parts[0]), *date, std::string(parts[2])});
    }
    return commits;
}

}  // namespace qevkit
