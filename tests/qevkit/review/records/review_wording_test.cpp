/*
 * Checks how a review record words itself: the display title built from its target, severity
 * counts and coverage gaps, the partial-target warning lines, the stripping of a leading product
 * token from a headline, seed detection, read state and finding ids. Small builders make
 * one-member reviews whose findings carry only a severity, so each case changes just the field
 * under test. Most tests are tables looped with EXPECT_EQ that stream the row's name, so a failure
 * names its row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_review.h"

using namespace qevkit;

namespace {

// Builds a finding with only a severity and the fixed title "t", which later shows up inside the
// id "HIGH-t--0".
QevFindingItem findingOf(std::string severity) {
    QevFindingItem f;
    f.severity = std::move(severity);
    f.title = "t";
    return f;
}

// Wraps the given severities into a review with one member named zen; ran=false marks that member
// as not finished, and the target defaults to absent so the title falls back to scope wording.
QevReview wordedReview(std::vector<std::string> severities, bool ran = true,
                       std::optional<QevReviewTarget> target = {}) {
    QevReview r;
    r.id = "qev_1";
    r.scope = "last-commit";
    r.headline = "QEV";
    // Set true so titles report counts; the incomplete case clears it afterwards to get "panel
    // incomplete" instead.
    r.panelComplete = true;
    QevMemberResult m;
    m.name = "zen";
    m.ran = ran;
    for (auto& s : severities) m.findings.push_back(findingOf(std::move(s)));
    r.members.push_back(std::move(m));
    r.target = std::move(target);
    return r;
}

// A commit target whose short hash gives the "commit 1a2b3c4" prefix seen in most titles.
QevReviewTarget commit(std::string sha = "1a2b3c4") {
    QevReviewTarget t;
    t.kind = "commit";
    t.commitShort = std::move(sha);
    return t;
}

}  // namespace

TEST(ReviewWording, TitleCountsSeveritiesAndSaysWhatWasNotSeen) {
    struct Case {
        std::string name;
        QevReview review;
        std::string title;
    };
    // Findings still count when the only member never ran; the title then adds that no seat
    // finished.
    QevReview notRun = wordedReview({"HIGH", "HIGH", "MED"}, false, commit());
    QevReview incomplete = wordedReview({}, true, commit());
    incomplete.panelComplete = false;
    QevReviewTarget cut = commit();
    cut.filesTruncated = true;
    // With files truncated and both counts set, the title reads "reviewed 12 of 40 files" in place
    // of a severity summary.
    cut.fileCount = 40;
    cut.filesShown = 12;
    QevReviewTarget diffCut = commit();
    diffCut.diffTruncated = true;
    QevReviewTarget wave;
    wave.kind = "wave";
    wave.commitShort = "main";
    // A wave target is worded as "commits to" plus its commitShort; a commit count of zero does
    // not change that.
    wave.commitCount = 0;
    // A wave with no short name yields no target wording, so the title becomes the scope followed
    // by "review".
    QevReviewTarget waveNoShort;
    waveNoShort.kind = "wave";
    QevReviewTarget tree;
    tree.kind = "working-tree";
    tree.fileCount = 1;
    QevReviewTarget other;
    // An unrecognised kind is worded like a commit, using its short hash.
    other.kind = "rebase";
    other.commitShort = "abc";
    QevReview stripped = wordedReview({}, true);
    // Trimmed and stripped of its product token this becomes "3 HIGH" and is used as the title;
    // the default headline "QEV" strips to empty, so the other rows fall through to target
    // wording.
    stripped.headline = "  QEV · 3 HIGH\n";

    // Worked rows: "MEDIUM" folds into MED while "urgent" becomes UNKNOWN, giving 1 UNKNOWN · 2
    // MED with the unknown listed first; "critical " with a trailing space matches nothing, so
    // that title says nothing above INFO, as INFO alone does.
    const std::vector<Case> cases = {
        {"counts", wordedReview({"HIGH", "MED", "HIGH"}, true, commit()), "commit 1a2b3c4 — 2 HIGH · 1 MED"},
        {"notRun", notRun, "commit 1a2b3c4 — 2 HIGH · 1 MED · not reviewed — no seat finished"},
        {"clean", wordedReview({"INFO"}, true, commit()), "commit 1a2b3c4 — nothing above INFO"},
        {"incomplete", incomplete, "commit 1a2b3c4 — panel incomplete"},
        {"medium", wordedReview({"MEDIUM", "MED", "urgent"}, true, commit()), "commit 1a2b3c4 — 1 UNKNOWN · 2 MED"},
        {"spaced", wordedReview({"critical "}, true, commit()), "commit 1a2b3c4 — nothing above INFO"},
        {"cut", wordedReview({}, true, cut), "commit 1a2b3c4 — reviewed 12 of 40 files"},
        {"diffCut", wordedReview({"LOW"}, true, diffCut), "commit 1a2b3c4 — 1 LOW · truncated diff"},
        {"wave", wordedReview({}, true, wave), "commits to main — nothing above INFO"},
        {"waveNoShort", wordedReview({}, true, waveNoShort), "last-commit review"},
        {"tree", wordedReview({}, true, tree), "uncommitted work (1 file) — nothing above INFO"},
        {"otherKind", wordedReview({}, true, other), "commit abc — nothing above INFO"},
        {"headline", stripped, "3 HIGH"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.review.displayTitle(), c.title) << c.name;
}

// Ranking and counting treat whitespace differently: maxSeverity returns "critical " verbatim as
// the highest, yet highCount does not match it. A review with no findings whose member did not run
// ranks INFO internally but publishes UNKNOWN and no high count.
TEST(ReviewWording, SpacedCriticalRanksButIsNotCountedHigh) {
    QevReview r = wordedReview({"critical ", "LOW"});
    EXPECT_EQ(r.maxSeverity(), "critical ");
    EXPECT_EQ(r.highCount(), 0);
    QevReview none = wordedReview({}, false);
    EXPECT_EQ(none.maxSeverity(), "INFO");
    EXPECT_EQ(none.publishedSeverity(), "UNKNOWN");
    EXPECT_FALSE(none.publishedHighCount());
}

// High counts HIGH and CRITICAL in any case, a severity that upper-cases to
// one of them too (a dotless i), and nothing else.
TEST(ReviewWording, HighCountsEitherWordInAnyCase) {
    // Of the nine severities, "HIGH", "high", "Critical", "cRITICAL" and the dotless-i spelling
    // count, giving 5; "HIGHER", "HIG", "LOW" and the empty string do not.
    EXPECT_EQ(
        wordedReview({"HIGH", "high", "Critical", "cRITICAL", "h\xC4\xB1gh", "HIGHER", "HIG", "LOW", ""}).highCount(),
        5);
}

// Each row sets file counts and truncation flags on a commit target and checks three strings:
// coverageLabel exists only when files are truncated and partialTargetCoverage equals it then;
// with only the diff truncated, partialTargetCoverage describes a truncated diff, adding "across
// all N file(s)" when fileCount is known.
TEST(ReviewWording, CoverageAndPartialTargetLines) {
    struct Case {
        std::optional<std::int64_t> fileCount;
        std::optional<std::int64_t> filesShown;
        bool filesTruncated;
        bool diffTruncated;
        std::optional<std::string> coverage;
        std::optional<std::string> partialCoverage;
        std::optional<std::string> line;
    };
    const std::string warn = "⚠ Partial target — ";
    const std::vector<Case> cases = {
        {{},
         {},
         true,
         false,
         "part of the change",
         "part of the change",
         warn + "this verdict covers part of the change of the change."},
        {{},
         1,
         true,
         false,
         "1 file of a larger change",
         "1 file of a larger change",
         warn + "this verdict covers 1 file of a larger change of the change."},
        {{},
         5,
         true,
         false,
         "5 files of a larger change",
         "5 files of a larger change",
         warn + "this verdict covers 5 files of a larger change of the change."},
        {7,
         {},
         true,
         false,
         "part of 7 files",
         "part of 7 files",
         warn + "this verdict covers part of 7 files of the change."},
        {1000, 12, true, true, "12 of 1000 files", "12 of 1000 files",
         warn + "this verdict covers 12 of 1000 files of the change."},
        {{},
         {},
         false,
         true,
         std::nullopt,
         "a truncated diff",
         warn + "the seats were handed a truncated diff; they did not see the whole change."},
        {1,
         {},
         false,
         true,
         std::nullopt,
         "a truncated diff across all 1 file",
         warn + "the seats were handed a truncated diff across all 1 file; they did not see the whole change."},
        {3,
         {},
         false,
         true,
         std::nullopt,
         "a truncated diff across all 3 files",
         warn + "the seats were handed a truncated diff across all 3 files; they did not see the whole change."},
        {3, 3, false, false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        QevReviewTarget t = commit();
        t.fileCount = c.fileCount;
        t.filesShown = c.filesShown;
        t.filesTruncated = c.filesTruncated;
        t.diffTruncated = c.diffTruncated;
        QevReview r = wordedReview({}, true, t);
        EXPECT_EQ(r.coverageLabel(), c.coverage);
        EXPECT_EQ(r.partialTargetCoverage(), c.partialCoverage);
        EXPECT_EQ(r.partialTargetLine(), c.line);
        // Completeness depends only on the two truncation flags, so the last row with 3 of 3 files
        // and no flags is complete and has no warning.
        EXPECT_EQ(r.reviewComplete(), !c.filesTruncated && !c.diffTruncated);
    }
    // With no target there is nothing to label and no warning line.
    QevReview bare = wordedReview({});
    EXPECT_FALSE(bare.targetLabel());
    EXPECT_FALSE(bare.coverageLabel());
    EXPECT_FALSE(bare.partialTargetLine());
}

// The token is removed in any case only when a middle dot follows it, with spaces around it
// trimmed; "Qevlar run" and the hyphen form are kept whole, while outer spaces are trimmed even
// when nothing is removed, as "  QE " shows.
TEST(ReviewWording, ProductTokenIsStrippedOnlyBeforeAMiddleDot) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"QEV · 2 HIGH in parser", "2 HIGH in parser"},
        {"qev·x", "x"},
        {"QEV", ""},
        {"Qevlar run", "Qevlar run"},
        {"QEV - 2 HIGH", "QEV - 2 HIGH"},
        {"  QE ", "QE"},
        {"Q", "Q"},
        {"QEV  ·  ", ""},
        {"Ünïcode · x", "Ünïcode · x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QevReview::strippingProductToken(in), out) << in;
}

// isSeed holds when the trigger source or model equals "seed" in any case, or when the id contains
// "seed" in lower case; "seeds" as a source and "SEED" inside an id do not match.
TEST(ReviewWording, SeedsAndIdentity) {
    struct Case {
        std::string triggerSource, model, id;
        bool seed;
    };
    const std::vector<Case> cases = {
        {"Seed", "m", "qev_1", true},   {"x", "SEED", "qev_1", true},    {"x", "m", "qev_vlseed_1", true},
        {"x", "m", "qev_seed_1", true}, {"x", "m", "qev_SEED_1", false}, {"seeds", "m", "qev_1", false},
    };
    for (const auto& c : cases) {
        QevReview r = wordedReview({});
        r.triggerSource = c.triggerSource;
        r.model = c.model;
        r.id = c.id;
        EXPECT_EQ(r.isSeed(), c.seed) << c.triggerSource << " " << c.model << " " << c.id;
    }

    QevReview a = wordedReview({"HIGH"});
    // Status takes part in equality, so changing it on a copy makes the two differ.
    QevReview b = a;
    b.status = "read";
    EXPECT_NE(a, b);
    // Status matching is case-sensitive: "Read" with a capital still counts as unread and the
    // lifecycle stays created.
    a.status = "Read";
    EXPECT_TRUE(a.isUnread());
    EXPECT_EQ(a.effectiveLifecycle(), FindingLifecycle::created);

    QevFindingItem f = findingOf("HIGH");
    EXPECT_EQ(f.id(), "HIGH-t--0");
    f.file = "a.c";
    f.line = 9;
    EXPECT_EQ(f.id(), "HIGH-t-a.c-9");
    // The reader title is shown only when the requested language equals readerLanguage exactly;
    // "zh-Hans" differs by case and falls back to the original title.
    f.readerTitle = "T";
    f.readerLanguage = "zh-hans";
    EXPECT_EQ(f.displayTitle("zh-Hans"), "t");
    EXPECT_EQ(f.displayTitle("zh-hans"), "T");
}
