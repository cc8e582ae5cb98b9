// The record's ledger: one line per review and per watch root without one,
// worst standing first.
#include <gtest/gtest.h>

#include "qevkit/review/ledger/findings_ledger.h"

using qevkit::HonestState;
using qevkit::LedgerPrimary;
using qevkit::QevReview;
namespace FindingsLedger = qevkit::FindingsLedger;

namespace {

const std::string kHome = "/home/dev";

QevReview review(std::string id, std::string root, int hoursAgo, bool complete, bool withFinding) {
    QevReview r;
    r.id = std::move(id);
    r.repoRoot = std::move(root);
    r.projectName = "Project";
    r.scope = "last-work";
    r.createdAt = qevkit::TimePoint{std::chrono::hours(500'000 - hoursAgo)};
    r.panelComplete = complete;
    for (const char* seat : {"echo", "obsidian", "zen", "zizev"}) {
        qevkit::QevMemberResult member;
        member.name = seat;
        member.ran = true;
        member.summary = "looked";
        r.members.push_back(member);
    }
    if (withFinding) r.members[0].findings.push_back({.severity = "HIGH", .title = "Unchecked index"});
    return r;
}

std::vector<std::string> ids(const std::vector<qevkit::LedgerEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
}

}  // namespace

TEST(FindingsLedger, UnreviewedWatchRootsComeFirstThenWorstStandingNewestFirst) {
    const std::vector<QevReview> reviews = {
        review("clean-new", "/home/dev/clean", 1, true, false),
        review("found-old", "/home/dev/found", 9, true, true),
        review("partial", "/home/dev/partial/", 5, false, false),
        review("found-new", "/home/dev/found", 2, true, true),
    };
    // The reviewed root written with "~" and a trailing slash still counts as reviewed.
    const std::vector<std::string> roots = {"~/found/", "/home/dev/quiet", "/home/dev/quiet/.", ""};
    const auto entries = FindingsLedger::entries(reviews, roots, {}, kHome);
    EXPECT_EQ(ids(entries),
              (std::vector<std::string>{"root:/home/dev/quiet", "partial", "found-new", "found-old", "clean-new"}));
    EXPECT_EQ(entries[0].standing, HonestState::Kind::neverOpened);
    EXPECT_EQ(entries[0].repo, "quiet");
    EXPECT_FALSE(entries[0].reviewID);
    EXPECT_EQ(entries[1].root, "/home/dev/partial");
    EXPECT_EQ(entries[1].target, "last-work");
}

TEST(FindingsLedger, PrimaryActionFollowsTheFirstEntry) {
    struct Case {
        std::vector<QevReview> reviews;
        std::vector<std::string> roots;
        LedgerPrimary expected;
    } cases[] = {
        {{}, {"/r/a"}, {LedgerPrimary::Kind::run, "last-work", "/r/a", ""}},
        {{review("p", "/r/p", 1, false, false)}, {}, {LedgerPrimary::Kind::run, "last-commit", "/r/p", ""}},
        {{review("f", "/r/f", 1, true, true)}, {}, {LedgerPrimary::Kind::judge, "", "", "f"}},
        {{review("c", "/r/c", 1, true, false)}, {}, {LedgerPrimary::Kind::exportRecord, "", "", ""}},
        {{}, {}, {LedgerPrimary::Kind::exportRecord, "", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindingsLedger::primary(FindingsLedger::entries(c.reviews, c.roots, {}, kHome)), c.expected);
}

TEST(FindingsLedger, JudgedCountsShowInTheSentence) {
    const auto entries = FindingsLedger::entries(
        {review("f", "/r/f", 1, true, true)}, {}, [](const std::string& id) { return id == "f" ? 2 : 0; }, kHome);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sentence, "Complete with findings · 2 judged");
}
