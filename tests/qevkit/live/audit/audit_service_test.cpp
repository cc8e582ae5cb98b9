/*
 * Checks how the audit reads git output: commit lines, changed paths and seed commits, each with
 * its rules for dropping malformed lines. It then audits real repositories through a runner that
 * records every request, to show that each git call turns off optional locks and fsmonitor and
 * that one call asks for 200 entries. A last test audits a hostile repository and checks that no
 * program named by the repository's configuration ran.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/live/audit/audit_service.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "support/live/hostile_repository.h"
#include "support/test_env.h"

namespace {

using qevkit::AuditService;
// Separates the fields in each line of git output fed to the parsers.
const std::string US = "\x1f";

TEST(AuditServiceTest, CommitLinesWithoutExactlyFourFieldsAreSkipped) {
    std::string subject = "a subject that is certainly longer than forty characters in all";
    // Lines with four fields, four fields, two fields and five fields, ending in a blank line.
    std::string output = "abc1" + US + "Ann" + US + "2 hours ago" + US + subject + "\n" + "abc2" + US + "Bob" + US +
                         "now" + US + "short\n" + "bad" + US + "line\n" + "abc3" + US + "Cy" + US + "now" + US + "sub" +
                         US + "with separator\n\n";
    auto commits = AuditService::parseCommits(output);
    // Only the first two lines have exactly four fields.
    ASSERT_EQ(commits.size(), 2u);
    // The id joins the hash and the first 40 characters of the subject with "|". The subject
    // itself is kept whole.
    EXPECT_EQ(commits[0].id, "abc1|" + subject.substr(0, 40));
    EXPECT_EQ(commits[0].subject, subject);
    EXPECT_EQ(commits[1].id, "abc2|short");
}

TEST(AuditServiceTest, ChangedPathsAreCountedMostTouchedFirstTiesByPathAndCutAtEight) {
    // "b" appears twice, " a " is trimmed to "a", and the empty line is skipped.
    std::string output = "b\n a \n\nb\n";
    for (int i = 0; i < 9; ++i) output += "p" + std::to_string(i) + "\n";
    auto changes = AuditService::parseChangedPaths(output);
    // Eleven distinct paths are sorted by count, highest first, then by name. Cutting at eight
    // drops p6 to p8.
    ASSERT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes[0], (qevkit::FileChange{"b", 2}));
    EXPECT_EQ(changes[1], (qevkit::FileChange{"a", 1}));
    EXPECT_EQ(changes[2].path, "p0");
    // The eight kept are b, a and p0 to p5.
    EXPECT_EQ(changes[7].path, "p5");
}

TEST(AuditServiceTest, SeedLinesNeedAnInternetDateTime) {
    // The first line has a date, time and offset. "yesterday" has none, so its line is dropped.
    std::string output =
        "f00" + US + "2025-03-01T10:00:00+01:00" + US + "ok\n" + "f01" + US + "yesterday" + US + "skipped\n";
    auto seeds = AuditService::parseSeedCommits(output, "/r");
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].sha, "f00");
    EXPECT_EQ(seeds[0].subject, "ok");
}

// Records every child it is asked for, then runs it for real.
class RecordingRunner final : public qevkit::ProcessRunning {
public:
    explicit RecordingRunner(const qevkit::ProcessRunning& real) : real_(real) {}
    // Keeps a copy of the request before handing it to the real runner.
    qevkit::ProcessResult run(const qevkit::ProcessRequest& request) const override {
        requests.push_back(request);
        return real_.run(request);
    }
    // mutable because run is const.
    mutable std::vector<qevkit::ProcessRequest> requests;

private:
    // The real runner must outlive this one.
    const qevkit::ProcessRunning& real_;
};

// An assertion failure here only returns from this helper. The test itself goes on running.
void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

TEST(AuditServiceTest, ARealRepositoryIsAuditedWithoutTakingItsLocks) {
    std::string root = testsupport::TestEnv::current().root + "/repo";
    std::filesystem::create_directories(root + "/src");
    sh("git -C " + root + " init -q -b main && git -C " + root + " config user.email t@t && git -C " + root +
       " config user.name Tester");
    // Three commits that each append a line to src/a.c.
    for (int i = 0; i < 3; ++i)
        sh("echo " + std::to_string(i) + " >> " + root + "/src/a.c && git -C " + root + " add -A && git -C " + root +
           " commit -q -m 'change " + std::to_string(i) + "'");
    std::string empty = testsupport::TestEnv::current().root + "/empty";
    std::filesystem::create_directories(empty);
    // A repository with no commits.
    sh("git -C " + empty + " init -q");

    std::string home = testsupport::TestEnv::current().home;
    qevkit::ProcessRunner real({home, {}, {}});
    RecordingRunner runner(real);
    qevkit::SystemClock clock;
    qevkit::GitWorkspaceCache git(runner, clock);
    AuditService audit(runner, git, home);
    // A subfolder, the repository, the empty repository and a path that does not exist.
    auto repos = audit.gather({root + "/src", root, empty, "/nowhere"});
    ASSERT_EQ(repos.size(), 1u);  // a repository with no commits is left out
    EXPECT_EQ(repos[0].name, "repo");
    EXPECT_EQ(repos[0].branch, "main");
    ASSERT_EQ(repos[0].commits.size(), 3u);
    // The newest commit comes first.
    EXPECT_EQ(repos[0].commits[0].subject, "change 2");
    // src/a.c was touched by all three commits.
    EXPECT_EQ(repos[0].recentFiles, std::vector<qevkit::FileChange>({{"src/a.c", 3}}));
    auto seeds = audit.seedCommits({root}, 500);
    EXPECT_EQ(seeds.size(), 3u);
    // Every git call the audit made, including those for the seeds, starts with
    // --no-optional-locks and has core.fsmonitor=false as its third argument.
    for (const auto& request : runner.requests) {
        ASSERT_GE(request.arguments.size(), 3u);
        EXPECT_EQ(request.arguments[0], "--no-optional-locks");
        EXPECT_EQ(request.arguments[2], "core.fsmonitor=false");
    }
    // At least one call asked git for 200 entries.
    bool askedFor200 = false;
    for (const auto& request : runner.requests)
        for (const auto& argument : request.arguments) askedFor200 = askedFor200 || argument == "-200";
    EXPECT_TRUE(askedFor200);
}

// The repositories are the agents' own: their configuration never gets the
// audit to run a program (here, log's signature check through gpg.program).
TEST(AuditServiceTest, ARepositorysOwnProgramsNeverRun) {
    const std::string root = testsupport::TestEnv::current().root;
    // The second path is where a record appears if any program the repository names is run.
    const auto hostile = livetest::makeHostileRepository(root + "/hostile", root + "/ran");
    std::string home = testsupport::TestEnv::current().home;
    qevkit::ProcessRunner runner({home, {}, {}});
    qevkit::SystemClock clock;
    qevkit::GitWorkspaceCache git(runner, clock);
    AuditService audit(runner, git, home);
    const auto repos = audit.gather({hostile.path});
    ASSERT_EQ(repos.size(), 1u);
    EXPECT_EQ(repos[0].commits.size(), 1u);
    EXPECT_EQ(audit.seedCommits({hostile.path}, 5).size(), 1u);
    // The audit still returns the single commit, yet nothing was recorded.
    EXPECT_EQ(hostile.ran(), std::vector<std::string>{}) << "git ran a program the repository named";
}

}  // namespace
