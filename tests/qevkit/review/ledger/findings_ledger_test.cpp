// The record's ledger: one line per review and per watch root without one,
// worst standing first.
#include <gtest/gtest.h>

#include <cerrno>

#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/ledger/ledger_memo.h"

using qevkit::HonestState;
using qevkit::LedgerPrimary;
using qevkit::QevReview;
namespace FindingsLedger = qevkit::FindingsLedger;

namespace {

// Home directory passed to the ledger, so a root written with "~" expands to a path under it.
const std::string kDevHome = "/home/dev";

// Builds a review with four seats that all ran and gave a summary, so nothing about the seats
// makes it partial. Completeness comes only from the flag, and withFinding adds one HIGH finding
// to the first seat.
QevReview ledgerReview(std::string id, std::string root, int hoursAgo, bool complete, bool withFinding) {
    QevReview r;
    r.id = std::move(id);
    r.repoRoot = std::move(root);
    r.projectName = "Project";
    r.scope = "last-work";
    // Dates count back from a fixed 500,000 hours. hoursAgo 2 gives 499,998 hours, which sorts as
    // newer than hoursAgo 9 at 499,991.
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

std::vector<std::string> entryIds(const std::vector<qevkit::LedgerEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
}

}  // namespace

// The roots "/home/dev/quiet" and "/home/dev/quiet/." fold into one line, an empty root makes no
// line, and "~/found/" matches the reviewed /home/dev/found. The unreviewed root leads, then the
// partial review, then the two reviews with findings newest first, then the clean one.
TEST(FindingsLedger, UnreviewedWatchRootsComeFirstThenWorstStandingNewestFirst) {
    const std::vector<QevReview> reviews = {
        ledgerReview("clean-new", "/home/dev/clean", 1, true, false),
        ledgerReview("found-old", "/home/dev/found", 9, true, true),
        ledgerReview("partial", "/home/dev/partial/", 5, false, false),
        ledgerReview("found-new", "/home/dev/found", 2, true, true),
    };
    // The reviewed root written with "~" and a trailing slash still counts as reviewed.
    const std::vector<std::string> roots = {"~/found/", "/home/dev/quiet", "/home/dev/quiet/.", ""};
    // The empty third argument means no judged counts are supplied.
    const auto entries = FindingsLedger::entries(reviews, roots, {}, kDevHome);
    EXPECT_EQ(entryIds(entries),
              (std::vector<std::string>{"root:/home/dev/quiet", "partial", "found-new", "found-old", "clean-new"}));
    EXPECT_EQ(entries[0].standing, HonestState::Kind::neverOpened);
    EXPECT_EQ(entries[0].repo, "quiet");
    EXPECT_FALSE(entries[0].reviewID);
    // The review's trailing slash is stripped from the root, and its scope is shown as the target.
    EXPECT_EQ(entries[1].root, "/home/dev/partial");
    EXPECT_EQ(entries[1].target, "last-work");
}

// The first entry decides the action. An unreviewed root asks to run last-work on it, and a
// partial review asks to run last-commit on its root. A review with findings asks to judge it by
// id, and a clean review or an empty ledger offers export. The label names the repo by the last
// part of its root.
TEST(FindingsLedger, PrimaryActionFollowsTheFirstEntry) {
    struct Case {
        std::vector<QevReview> reviews;
        std::vector<std::string> roots;
        LedgerPrimary expected;
    } cases[] = {
        {{}, {"/r/a"}, {LedgerPrimary::Kind::run, "last-work", "/r/a", "", "Run last-work on a"}},
        {{ledgerReview("p", "/r/p", 1, false, false)},
         {},
         {LedgerPrimary::Kind::run, "last-commit", "/r/p", "", "Run last-commit on p"}},
        {{ledgerReview("f", "/r/f", 1, true, true)}, {}, {LedgerPrimary::Kind::judge, "", "", "f", ""}},
        {{ledgerReview("c", "/r/c", 1, true, false)},
         {},
         {LedgerPrimary::Kind::exportRecord, "", "", "", "Export the Findings record"}},
        {{}, {}, {LedgerPrimary::Kind::exportRecord, "", "", "", "Export the Findings record"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindingsLedger::primary(FindingsLedger::entries(c.reviews, c.roots, {}, kDevHome)), c.expected);
}

// The judged count is printed as the callback gives it, so 2 shows as "2 of 1" against a single
// finding.
TEST(FindingsLedger, JudgedCountsShowInTheSentence) {
    const auto entries = FindingsLedger::entries(
        {ledgerReview("f", "/r/f", 1, true, true)}, {}, [](const std::string& id) { return id == "f" ? 2 : 0; },
        kDevHome);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sentence,
              "Complete panel over the whole change. 1 finding on record, 1 HIGH · 2 of 1 judged.");
}

namespace {

// Spreads the findings over the four seats in turn: index i goes to seat i % 4, so three
// severities land on seats 0, 1 and 2.
QevReview withFindings(std::vector<std::string> severities) {
    QevReview r = ledgerReview("sev", "/r/sev", 1, true, false);
    for (std::size_t i = 0; i < severities.size(); ++i)
        r.members[i % 4].findings.push_back({.severity = severities[i], .title = "F" + std::to_string(i)});
    return r;
}

// Synthetic entries with ids e0, e1 and so on, whose review id equals the id and which carry no
// date. Used where only the standing matters.
std::vector<qevkit::LedgerEntry> standings(std::initializer_list<HonestState::Kind> kinds) {
    std::vector<qevkit::LedgerEntry> out;
    int i = 0;
    for (auto kind : kinds) {
        qevkit::LedgerEntry e;
        e.id = "e" + std::to_string(i++);
        e.standing = kind;
        e.reviewID = e.id;
        out.push_back(e);
    }
    return out;
}

}  // namespace

// Severities are counted regardless of case and printed upper-cased. The complete sentence lists
// only CRITICAL and HIGH, while the total still counts the LOW finding. The second argument is the
// judged count: 0 prints "Not judged" and 2 prints "2 of 3 judged".
TEST(FindingsLedger, FindingsSentenceCountsCriticalAndHighUpperCased) {
    const QevReview r = withFindings({"critical", "High", "low"});
    EXPECT_EQ(FindingsLedger::standingSentence(r, 0),
              "Complete panel over the whole change. 3 findings on record, 1 CRITICAL, 1 HIGH · Not judged.");
    EXPECT_EQ(FindingsLedger::standingSentence(r, 2),
              "Complete panel over the whole change. 3 findings on record, 1 CRITICAL, 1 HIGH · 2 of 3 judged.");
    EXPECT_EQ(FindingsLedger::findingCount(r), 3);
}

TEST(FindingsLedger, PartialSentencesFollowWhatWasCut) {
    QevReview truncated = ledgerReview("t", "/r/t", 1, true, false);
    truncated.target = qevkit::QevReviewTarget{.kind = "commit", .commitShort = "abc1234", .diffTruncated = true};
    const std::string sentence = FindingsLedger::standingSentence(truncated, 0);
    // A truncated diff must be worded as a partial target, not flagged with a leading warning
    // sign.
    EXPECT_FALSE(sentence.starts_with("\u26A0"));
    EXPECT_TRUE(sentence.starts_with("Partial target")) << sentence;

    // A complete panel whose seats all came back silent.
    QevReview silent = ledgerReview("s", "/r/s", 1, true, false);
    for (auto& m : silent.members) m.summary.clear();
    // Empty summaries alone make a complete, finding-free panel count as partly reviewed.
    EXPECT_EQ(HonestState::of(silent).kind(), HonestState::Kind::partiallyReviewed);
    EXPECT_EQ(FindingsLedger::standingSentence(silent, 0),
              "Every seat that ran returned a verdict with no finding and no reasoning. Nothing on the record can be "
              "read.");
    EXPECT_EQ(FindingsLedger::standingSentence(ledgerReview("p", "/r/p", 1, false, false), 0),
              "Panel incomplete — not every seat finished. Absence of findings is not proof of correctness.");
    EXPECT_EQ(FindingsLedger::standingSentence(ledgerReview("c", "/r/c", 1, true, false), 0),
              "Complete panel over the whole change; it raised nothing. Absence of findings says nothing about the "
              "rest.");
}

// A partial panel lists every severity it holds, marked "so far". "MED" and "med" merge into 2
// MED, the order runs CRITICAL, HIGH, LOW, and a single finding is worded in the singular.
TEST(FindingsLedger, APartlySeenChangeSaysWhatFindingsItHolds) {
    QevReview partial = ledgerReview("p", "/r/p", 1, false, false);
    partial.members[1].findings = {{.severity = "MED", .title = "a"}, {.severity = "med", .title = "b"}};
    EXPECT_EQ(FindingsLedger::standingSentence(partial, 0),
              "Panel incomplete — not every seat finished. Absence of findings is not proof of correctness. 2 "
              "findings on record so far, 2 MED.");
    partial.members[1].findings = {{.severity = "LOW", .title = "a"}};
    partial.members[2].findings = {{.severity = "HIGH", .title = "b"}};
    partial.members[3].findings = {{.severity = "CRITICAL", .title = "c"}};
    EXPECT_TRUE(FindingsLedger::standingSentence(partial, 0)
                    .ends_with(" 3 findings on record so far, 1 CRITICAL, 1 HIGH, 1 LOW."));
    partial.members[2].findings.clear();
    partial.members[3].findings.clear();
    EXPECT_TRUE(FindingsLedger::standingSentence(partial, 0).ends_with(" 1 finding on record so far, 1 LOW."));
}

// A seed record ranks as never opened yet keeps its findings tail. A record on which no seat ran
// gets its sentence with no tail.
TEST(FindingsLedger, ASeedLineSaysWhatItsCardSays) {
    QevReview seed = ledgerReview("qev_seed_1", "/r/s", 1, true, true);
    seed.triggerSource = "seed";
    ASSERT_EQ(HonestState::of(seed).kind(), HonestState::Kind::neverOpened);
    EXPECT_EQ(FindingsLedger::standingSentence(seed, 0),
              "Board-proof seed — not a live Zizev/Zovo/Duz run. Do not treat as independent panel green. 1 finding "
              "on record so far, 1 HIGH.");
    // A record on which no seat finished keeps the dark sentence.
    QevReview dark = ledgerReview("d", "/r/d", 1, false, false);
    for (auto& m : dark.members) m.ran = false;
    EXPECT_EQ(FindingsLedger::standingSentence(dark, 0),
              "A review was started here and no seat finished. We did not look.");
}

TEST(FindingsLedger, OrderBreaksTiesByDateThenRepoThenId) {
    // Equal standing, no dates: repo in case-sensitive order, then id.
    std::vector<qevkit::LedgerEntry> entries = {qevkit::LedgerEntry::neverOpened("/r/zeta", kDevHome),
                                                qevkit::LedgerEntry::neverOpened("/r/Alpha", kDevHome),
                                                qevkit::LedgerEntry::neverOpened("/r/alpha", kDevHome)};
    // Undated lines of equal standing sort by repo in byte order, so "Alpha" comes before "alpha".
    FindingsLedger::sort(entries);
    EXPECT_EQ(entryIds(entries), (std::vector<std::string>{"root:/r/Alpha", "root:/r/alpha", "root:/r/zeta"}));

    // A dated never-opened record comes before an undated watched root.
    QevReview dark = ledgerReview("dark", "/r/dark", 3, false, false);
    // With no seat run this record ranks with the never-opened lines, but unlike a watched root it
    // carries a date.
    for (auto& m : dark.members) m.ran = false;
    const auto mixed = FindingsLedger::entries(
        {dark, ledgerReview("found", "/r/found", 1, true, true), ledgerReview("clean", "/r/clean", 0, true, false)},
        {"/r/unseen"}, {}, kDevHome);
    // The dated dark record precedes the undated root, and both come before the review with
    // findings and the clean one.
    EXPECT_EQ(entryIds(mixed), (std::vector<std::string>{"dark", "root:/r/unseen", "found", "clean"}));
    EXPECT_EQ(mixed[0].sentence, "A review was started here and no seat finished. We did not look.");
    EXPECT_EQ(mixed[1].target, "no record");
    EXPECT_EQ(mixed[1].sentence, "Watched, and no review has ever been recorded here. We did not look.");

    // Two records of one project: two lines, the newer first; an empty root shows the project's name.
    QevReview nameless = ledgerReview("nameless", "", 3, true, false);
    // With an empty root the repo column falls back to the project name. The line sorts by date
    // alone, between the 1-hour and 5-hour reviews of /r/p.
    const auto two = FindingsLedger::entries(
        {ledgerReview("old", "/r/p", 5, true, false), ledgerReview("new", "/r/p", 1, true, false), nameless}, {}, {},
        kDevHome);
    EXPECT_EQ(entryIds(two), (std::vector<std::string>{"new", "nameless", "old"}));
    EXPECT_EQ(two[1].repo, "Project");
    EXPECT_EQ(two[1].root, "");
}

// reading sums the ledger into the worst standing present, plus a heading and a sentence. An empty
// ledger counts as never opened and gets its own sentence saying no repo is watched.
TEST(FindingsLedger, ReadingSumsTheWholeRecord) {
    using K = HonestState::Kind;
    struct Case {
        std::vector<qevkit::LedgerEntry> entries;
        K state;
        std::string overline;
        std::string sentence;
    } cases[] = {
        {{},
         K::neverOpened,
         "NEVER OPENED — ACROSS WATCHED REPOS",
         "No repo is watched and nothing is on record. We did not look."},
        {standings({K::neverOpened}), K::neverOpened, "NEVER OPENED — ACROSS WATCHED REPOS",
         "Nothing on record was looked at. We did not look."},
        {standings({K::partiallyReviewed, K::completeClean}), K::partiallyReviewed,
         "PARTIALLY REVIEWED — ACROSS WATCHED REPOS",
         "Some changes were only partly seen, or not at all. What nobody saw ranks worse than any finding."},
        {standings({K::completeWithFindings, K::completeClean}), K::completeWithFindings,
         "COMPLETE · WITH FINDINGS — ACROSS WATCHED REPOS",
         "Every change on record was seen whole. Findings stand on some of them."},
        {standings({K::completeClean}), K::completeClean, "COMPLETE · CLEAN — ACROSS WATCHED REPOS",
         "Every change on record was seen whole and raised nothing. Absence of findings says nothing about the "
         "rest."},
    };
    for (const auto& c : cases) {
        const auto reading = FindingsLedger::reading(c.entries);
        EXPECT_EQ(reading.state, c.state);
        EXPECT_EQ(reading.overline, c.overline);
        EXPECT_EQ(reading.sentence, c.sentence);
    }
    // Three never-opened lines, one of them a record, two without: several unrecorded.
    auto several = standings({K::neverOpened, K::neverOpened, K::neverOpened, K::completeClean});
    // Never-opened lines without a review id count as repos with no record. Two such lines are
    // worded "several" and one is worded "one".
    several[1].reviewID.reset();
    several[2].reviewID.reset();
    EXPECT_EQ(FindingsLedger::reading(several).sentence,
              "Some repos have a record and several have none. We did not look at those, and that ranks worse than "
              "any finding.");
    // Giving a review id back leaves only one line without a record.
    several[2].reviewID = "r";
    EXPECT_TRUE(FindingsLedger::reading(several).sentence.starts_with("Some repos have a record and one has none."));
}

// asOfLabel renders an instant in a named zone and ends with the zone's name, here 14:05 UTC. For
// the second zone only the local time, one hour ahead, is checked, not its abbreviation.
TEST(FindingsLedger, AsOfLabelNamesTheZone) {
    const qevkit::TimePoint when{std::chrono::sys_days{std::chrono::year{2026} / 2 / 2}.time_since_epoch() +
                                 std::chrono::hours(14) + std::chrono::minutes(5)};
    EXPECT_EQ(FindingsLedger::asOfLabel(when, "UTC"), "as of Mon 2 Feb · 14:05 UTC");
    const std::string berlin = FindingsLedger::asOfLabel(when, "Europe/Berlin");
    EXPECT_TRUE(berlin.starts_with("as of Mon 2 Feb · 15:05 ")) << berlin;
}

// lastMade counts the lines built afresh on the last call: all 50 when cold, none when nothing
// changed, and one after a finding is added to r7. The final call adds a verdict for r8 and drops
// the watch root, and still only one line is made.
TEST(LedgerMemo, MakesOnlyTheChangedLineAgain) {
    std::vector<QevReview> reviews;
    for (int i = 0; i < 50; ++i)
        reviews.push_back(
            ledgerReview("r" + std::to_string(i), "/r/p" + std::to_string(i % 5), i, i % 3 != 0, i % 2 == 0));
    qevkit::LedgerMemo memo;
    const auto cold = memo.entries(reviews, {"/r/unseen"}, {}, kDevHome);
    EXPECT_EQ(memo.lastMade(), 50);
    EXPECT_EQ(*cold, FindingsLedger::entries(reviews, {"/r/unseen"}, {}, kDevHome));
    // The same inputs again must give equal lines while building none.
    EXPECT_EQ(*memo.entries(reviews, {"/r/unseen"}, {}, kDevHome), *cold);
    EXPECT_EQ(memo.lastMade(), 0);
    reviews[7].members[1].findings.push_back({.severity = "CRITICAL", .title = "New"});
    const auto warm = memo.entries(reviews, {"/r/unseen"}, {}, kDevHome);
    EXPECT_EQ(memo.lastMade(), 1);
    EXPECT_EQ(*warm, FindingsLedger::entries(reviews, {"/r/unseen"}, {}, kDevHome));
    // A verdict changes the judged tail of that review's line only.
    memo.entries(
        reviews, {}, [](const std::string& id) { return id == "r8" ? 1 : 0; }, kDevHome);
    EXPECT_EQ(memo.lastMade(), 1);
}

TEST(LedgerMemo, EqualRootsAndSentencesOfManyLinesAreHeldOnce) {
    std::vector<QevReview> reviews;
    for (int i = 0; i < 20; ++i)
        reviews.push_back(ledgerReview("r" + std::to_string(i), "/r/p" + std::to_string(i % 2), i, true, false));
    qevkit::LedgerMemo memo;
    const auto expectShared = [](const std::vector<qevkit::LedgerEntry>& lines) {
        for (const auto& a : lines)
            for (const auto& b : lines) {
                if (a.root == b.root) {
                    // Equal roots and equal sentences must share storage for every pair of lines,
                    // including each line with itself.
                    EXPECT_TRUE(a.root.sharesWith(b.root)) << a.id << " " << b.id;
                }
                if (a.sentence == b.sentence) {
                    EXPECT_TRUE(a.sentence.sharesWith(b.sentence)) << a.id << " " << b.id;
                }
            }
    };
    const auto cold = memo.entries(reviews, {}, {}, kDevHome);
    EXPECT_EQ(*cold, FindingsLedger::entries(reviews, {}, {}, kDevHome));
    expectShared(*cold);
    // A line made again joins the blocks the reused lines hold.
    reviews[3].createdAt += std::chrono::seconds(1);
    // Moving one review's date by a second makes only that line again.
    const auto warm = memo.entries(reviews, {}, {}, kDevHome);
    EXPECT_EQ(memo.lastMade(), 1);
    EXPECT_EQ(*warm, FindingsLedger::entries(reviews, {}, {}, kDevHome));
    expectShared(*warm);
}

// addUnreadable takes each unreadable record's path, a reason, an errno value and an optional
// modification time. Beta's root line is replaced by an unreadable line. Its repo and root come
// from the path above .qev/findings and its target is the file name. Beta's line ranks as partly
// reviewed, and both unreadable lines sort above the clean review, beta's first.
TEST(FindingsLedger, AnUnreadableRecordStandsInItsRootsPlaceWithItsReason) {
    using Reason = qevkit::QevUnreadableRecord::Reason;
    auto entries = FindingsLedger::entries({ledgerReview("r1", "/w/alpha", 5, true, false)}, {"/w/alpha", "/w/beta"},
                                           {}, kDevHome);
    ASSERT_EQ(entryIds(entries), (std::vector<std::string>{"root:/w/beta", "r1"}));
    const qevkit::TimePoint old{std::chrono::hours(1)};
    FindingsLedger::addUnreadable(entries,
                                  {{"/w/beta/.qev/findings/qev_x.json", Reason::unreadable, EACCES, old},
                                   {"/w/alpha/.qev/findings/qev_y.json", Reason::notARegularFile, 0, std::nullopt}},
                                  kDevHome);
    // Beta has a record now, unread but there: no longer never opened.
    ASSERT_EQ(entryIds(entries), (std::vector<std::string>{"unreadable:/w/beta/.qev/findings/qev_x.json",
                                                           "unreadable:/w/alpha/.qev/findings/qev_y.json", "r1"}));
    const auto& beta = entries[0];
    EXPECT_EQ(beta.standing, HonestState::Kind::partiallyReviewed);
    EXPECT_EQ(beta.repo, "beta");
    EXPECT_EQ(beta.root, "/w/beta");
    EXPECT_EQ(beta.target, "qev_x.json");
    EXPECT_EQ(beta.date, old);
    EXPECT_FALSE(beta.reviewID);
    // The errno is shown through the system's own text for it, here the text for EACCES.
    EXPECT_EQ(*beta.unreadable, "the system refused to read it (Permission denied)");
    EXPECT_EQ(*entries[1].unreadable, "it is a link or a special file, and those are never followed");
    // The whole record reads as partly seen, and the run goes to the first line's repo.
    EXPECT_EQ(FindingsLedger::reading(entries).state, HonestState::Kind::partiallyReviewed);
    EXPECT_EQ(FindingsLedger::primary(entries).root, "/w/beta");
}

// For unchanged inputs the memo hands back the very same list. After each change it hands out a
// new one, and the earlier list stays as it was. The duplicated id s4 makes both of its records be
// worded again at every change, which is the +2 in each expected count. A new watch root, a
// reorder or a removed review builds no other review line.
TEST(LedgerMemo, HandsOutTheSameListWhileNothingItIsMadeFromChanges) {
    std::vector<QevReview> reviews;
    for (int i = 0; i < 12; ++i)
        reviews.push_back(ledgerReview("s" + std::to_string(i), "/r/q" + std::to_string(i % 3), i, i % 2 == 0, false));
    // An id seen twice is worded afresh for each of its records at every change.
    reviews.push_back(ledgerReview("s4", "/r/q9", 40, false, true));
    qevkit::LedgerMemo memo;
    const auto first = memo.entries(reviews, {"/r/unseen"}, {}, kDevHome);
    const auto again = memo.entries(reviews, {"/r/unseen"}, {}, kDevHome);
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(memo.lastMade(), 0);
    // Each change hands out a new list and leaves the one already out as it was.
    const auto before = *first;
    struct Change {
        const char* what;
        std::function<void(std::vector<QevReview>&, std::vector<std::string>&)> apply;
        std::int64_t made;
    };
    const std::vector<Change> changes = {
        {"a finding", [](auto& r, auto&) { r[3].members[0].findings.push_back({.severity = "HIGH"}); }, 1},
        {"a watch root", [](auto&, auto& w) { w.push_back("/r/another"); }, 0},
        {"the order", [](auto& r, auto&) { std::swap(r[0], r[5]); }, 0},
        {"a review gone", [](auto& r, auto&) { r.erase(r.begin() + 2); }, 0},
        {"the twin", [](auto& r, auto&) { r.back().members[1].findings.push_back({.severity = "LOW"}); }, 0},
    };
    std::vector<std::string> watched = {"/r/unseen"};
    auto shown = first;
    for (const auto& change : changes) {
        change.apply(reviews, watched);
        const auto next = memo.entries(reviews, watched, {}, kDevHome);
        EXPECT_NE(next.get(), shown.get()) << change.what;
        EXPECT_EQ(memo.lastMade(), change.made + 2) << change.what;
        EXPECT_EQ(*next, FindingsLedger::entries(reviews, watched, {}, kDevHome)) << change.what;
        shown = next;
    }
    // The first list handed out must still equal its copy after all five changes.
    EXPECT_EQ(*first, before);
}

// Given a shared list, the memo fingerprints reviews only when it gets a different list:
// lastHashed is 20 on first sight and 0 for the same pointer. A verdict change rewords one line
// without hashing. A new list hashes all 20 reviews and remakes two lines.
TEST(LedgerMemo, KeepsTheFingerprintsWithTheSharedListItWasGiven) {
    std::vector<QevReview> made;
    for (int i = 0; i < 20; ++i)
        made.push_back(
            ledgerReview("k" + std::to_string(i), "/r/k" + std::to_string(i % 4), i, i % 2 == 0, i % 3 == 0));
    auto shared = std::make_shared<const std::vector<QevReview>>(made);
    qevkit::LedgerMemo memo;
    const auto first = memo.entries(shared, {"/r/unseen"}, {}, kDevHome);
    EXPECT_EQ(memo.lastHashed(), 20);
    EXPECT_EQ(*first, FindingsLedger::entries(made, {"/r/unseen"}, {}, kDevHome));
    // The same list again: no review hashed, the same lines handed out.
    EXPECT_EQ(memo.entries(shared, {"/r/unseen"}, {}, kDevHome).get(), first.get());
    EXPECT_EQ(memo.lastHashed(), 0);
    // A verdict or another watch root words lines again without hashing a review.
    const auto judged = memo.entries(
        shared, {"/r/unseen"}, [](const std::string& id) { return id == "k5" ? 2 : 0; }, kDevHome);
    EXPECT_EQ(memo.lastHashed(), 0);
    EXPECT_EQ(memo.lastMade(), 1);
    EXPECT_EQ(*judged, FindingsLedger::entries(
                           made, {"/r/unseen"}, [](const std::string& id) { return id == "k5" ? 2 : 0; }, kDevHome));
    // A new list with one review changed: its line alone is made again.
    made[9].members[2].findings.push_back({.severity = "CRITICAL", .title = "Arrived"});
    auto next = std::make_shared<const std::vector<QevReview>>(made);
    const auto changed = memo.entries(next, {"/r/unseen"}, {}, kDevHome);
    EXPECT_EQ(memo.lastHashed(), 20);
    EXPECT_EQ(memo.lastMade(), 2);  // the changed one and k5, whose verdict went
    EXPECT_EQ(*changed, FindingsLedger::entries(made, {"/r/unseen"}, {}, kDevHome));
    // A list freed and another at whatever address: never taken for the old one.
    shared.reset();
    next.reset();
    // The new list may occupy the freed address. Hashing all 20 again shows the memo did not reuse
    // the old fingerprints for it.
    auto other = std::make_shared<const std::vector<QevReview>>(made);
    memo.entries(other, {"/r/unseen"}, {}, kDevHome);
    EXPECT_EQ(memo.lastHashed(), 20);
}
