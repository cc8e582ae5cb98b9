/*
 * Checks the value rules of the live-session and audit-repository models. Equality and hashing
 * cover every field, while the session id and the repo's identity() follow only the key. Two
 * sessions built alike collapse to one set entry. A session whose time, transcript or git root
 * changed is unequal but keeps its id. A repo with an extra commit keeps its identity() yet
 * compares and hashes differently.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"

using namespace qevkit;

namespace {
// Builds one fully populated session; two calls give equal values, which the set check below
// depends on.
LiveSession session() {
    return LiveSession{"Codex|abc",
                       "abc",
                       "app",
                       "/w/app",
                       std::string("/w/app"),
                       "main",
                       "Codex",
                       TimePoint{std::chrono::seconds{1'800'000'000}},
                       "user",
                       2,
                       {"a"},
                       {"a", "b"},
                       true,
                       false,
                       "abc",
                       ContinuityProject{"0123456789abcdef", "app", "/w/app/.git"},
                       std::string("/t.jsonl")};
}
}  // namespace

TEST(SessionModels, EqualityCoversEveryFieldIdentityOnlyTheKey) {
    auto base = session();
    // Both elements are equal, so the set's hash and equality must agree and keep just one.
    std::unordered_set<LiveSession> set{base, session()};
    EXPECT_EQ(set.size(), 1u);

    auto later = base;
    later.lastActivity += std::chrono::seconds{1};
    auto otherTranscript = base;
    otherTranscript.transcriptPath = "/u.jsonl";
    // An empty gitRoot string and a reset optional are different states, and the test expects them
    // to compare unequal.
    auto emptyRoot = base;
    emptyRoot.gitRoot = "";
    auto noRoot = base;
    noRoot.gitRoot.reset();
    for (const auto& changed : {later, otherTranscript, emptyRoot}) {
        EXPECT_NE(changed, base);
        EXPECT_EQ(changed.id, base.id);
    }
    EXPECT_NE(emptyRoot, noRoot);

    AuditRepo before{
        "app", "/w/app", "main", {AuditCommit{"1a2b3c4|fix", "1a2b3c4", "Ana", "2 hours ago", "fix"}}, {{"a.c", 2}}};
    AuditRepo after = before;
    after.commits.insert(after.commits.begin(), AuditCommit{"9f8e7d6|next", "9f8e7d6", "Ana", "now", "next"});
    EXPECT_EQ(before.identity(), after.identity());
    EXPECT_NE(before, after);
    EXPECT_NE((FileChange{"a.c", 1}), (FileChange{"a.c", 2}));
    // The hash also reads the commit list, not only identity(), so these two repos hash apart.
    EXPECT_NE(std::hash<AuditRepo>{}(before), std::hash<AuditRepo>{}(after));
}
