/*
 * Helpers for decision tests that run real git. They create a repository under the test folder,
 * commit with fixed author and committer dates, build decision records, and give a process runner
 * allowed the test's home. A failing shell command fails the test through ASSERT_EQ, which returns
 * only from sh itself, so the calling helper keeps going.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "qevkit/decisions/record/decision_record.h"
#include "qevkit/foundation/process/process_runner.h"
#include "support/test_env.h"

namespace decisiontest {

// A shell command that must succeed.
inline void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A fresh git repository under the test's folder, with a committer set.
inline std::string makeRepository(const std::string& name) {
    const std::string root = testsupport::TestEnv::current().root + "/" + name;
    std::filesystem::create_directories(root);
    // The committer identity and the no-signing setting are local to the repository, so commits
    // work whatever the machine's global git config holds; the first branch is main.
    sh("git -C '" + root + "' init -q -b main && git -C '" + root + "' config user.email t@t && git -C '" + root +
       "' config user.name Tester && git -C '" + root + "' config commit.gpgsign false");
    return root;
}

// Adds everything and commits with `subject` at `date` (an internet date-time).
inline void commitAll(const std::string& root, const std::string& subject,
                      const std::string& date = "2025-03-04T09:15:00Z") {
    // Both dates are set so commit times are fixed. --allow-empty lets a commit mark a step with
    // no file changes. The subject sits in double quotes and must not contain one.
    sh("cd '" + root + "' && git add -A && GIT_AUTHOR_DATE=" + date + " GIT_COMMITTER_DATE=" + date +
       " git commit -q --allow-empty -m \"" + subject + "\"");
}

inline std::shared_ptr<const qevkit::ProcessRunner> realRunner() {
    // The runner's allow-list holds only the test's home, with both other lists empty.
    return std::make_shared<qevkit::ProcessRunner>(
        qevkit::ProcessRunner::AllowList{testsupport::TestEnv::current().home, {}, {}});
}

// Seconds since the clock's epoch.
inline qevkit::TimePoint at(long long seconds) { return qevkit::TimePoint{std::chrono::seconds{seconds}}; }

inline qevkit::DecisionRecord decision(const std::string& id, const std::string& repo,
                                       std::vector<qevkit::AcceptanceCheck> checks = {},
                                       qevkit::DecisionOrigin origin = qevkit::DecisionOrigin::operatorEntered) {
    qevkit::DecisionRecord record;
    record.id = id;
    record.title = "decision " + id;
    record.repoRoot = repo;
    record.origin = origin;
    // Every record gets the same decision time, so records differ only in the fields a test
    // passes.
    record.decidedAt = at(1'700'000'000);
    record.checks = std::move(checks);
    return record;
}

}  // namespace decisiontest
