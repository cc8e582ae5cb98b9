// The review card's rules: starting state, severity faces, staleness,
// badges, notes, project root and which actions it offers.
#include <gtest/gtest.h>

#include "card_fixtures.h"
#include "qevkit/findings/cards/review_card_face.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkit;
using namespace cardtest;

namespace {

// Keeps only each item's action, so the tests can compare order without the titles.
std::vector<ReviewCardAction> actions(const std::vector<ReviewCardFace::MenuItem>& items) {
    std::vector<ReviewCardAction> out;
    for (const auto& item : items) out.push_back(item.action);
    return out;
}

}  // namespace

// Only the exact word "HIGH" starts a card expanded. CRITICAL, MEDIUM and lower-case "high" do
// not. An incomplete panel expands the card, and so does a target with a cut diff or a cut file
// list. A default target does not.
TEST(ReviewCardRules, StartsExpandedForExactlyHighAnIncompletePanelOrACutTarget) {
    struct Case {
        std::string severity;
        bool panelComplete;
        std::optional<QevReviewTarget> target;
        bool expanded;
    } cases[] = {
        {"HIGH", true, std::nullopt, true},
        {"CRITICAL", true, std::nullopt, false},
        {"MEDIUM", true, std::nullopt, false},
        {"high", true, std::nullopt, false},
        {"LOW", false, std::nullopt, true},
        {"LOW", true, QevReviewTarget{.diffTruncated = true}, true},
        {"LOW", true, QevReviewTarget{.filesTruncated = true}, true},
        {"LOW", true, QevReviewTarget{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        auto r = review({member("zen", true, {finding(c.severity, "t")})});
        r.panelComplete = c.panelComplete;
        r.target = c.target;
        EXPECT_EQ(ReviewCardRules::startsExpanded(r), c.expanded);
    }
}

// The symbol is chosen from the upper-cased word, so "high" and CRITICAL share HIGH's octagon and
// MEDIUM shares MED's triangle. The colour needs the exact word HIGH, MED or LOW. Every other
// word, the empty one included, gets the secondary colour, and unknown words get the dotted
// circle.
TEST(ReviewCardRules, SymbolsByUpperCasedWordColoursByExactWord) {
    const ColorToken secondary = SystemColor::secondaryLabel;
    struct Case {
        std::string word, symbol;
        ColorToken color;
    } cases[] = {
        {"HIGH", "exclamationmark.octagon.fill", Theme::alert},
        {"CRITICAL", "exclamationmark.octagon.fill", secondary},
        {"high", "exclamationmark.octagon.fill", secondary},
        {"MED", "exclamationmark.triangle.fill", Theme::beacon},
        {"MEDIUM", "exclamationmark.triangle.fill", secondary},
        {"LOW", "info.circle.fill", Theme::signal},
        {"INFO", "circle.dotted", secondary},
        {"", "circle.dotted", secondary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ReviewCardRules::severityIcon(c.word), c.symbol);
        EXPECT_EQ(ReviewCardRules::sevColor(c.word), c.color);
    }
}

TEST(ReviewCardRules, ProjectRootPrimaryDomainAndClaim) {
    auto r = review();
    // A "~" root is expanded against the given home, doubled slashes and "." are removed and the
    // trailing slash is dropped. With repoRoot empty the root still comes out as /w/proj. Clearing
    // path as well gives "", so that fallback rests on the record path.
    EXPECT_EQ(ReviewCardRules::projectRoot(r, "/home/u"), "/w/proj");
    r.repoRoot = "~/code//shop/./";
    EXPECT_EQ(ReviewCardRules::projectRoot(r, "/home/u"), "/home/u/code/shop");
    r.repoRoot.clear();
    EXPECT_EQ(ReviewCardRules::projectRoot(r, "/home/u"), "/w/proj");
    r.path.clear();
    EXPECT_EQ(ReviewCardRules::projectRoot(r, "/home/u"), "");

    // The most frequent domain wins: security twice against tests once. A finding without a domain
    // is not counted, and with no domain at all the result is nullopt.
    r.members = {member("zen", true, {finding("LOW", "a", std::nullopt, "tests")}),
                 member("echo", true,
                        {finding("LOW", "b", std::nullopt, "security"), finding("LOW", "c", std::nullopt, "security"),
                         finding("LOW", "d")})};
    EXPECT_EQ(ReviewCardRules::primaryDomain(r), "security");
    r.members = {member("zen", true, {finding("LOW", "a")})};
    EXPECT_EQ(ReviewCardRules::primaryDomain(r), std::nullopt);

    // The claim is capitalised, marked with a warning sign and followed by a sentence saying where
    // it is counted.
    EXPECT_EQ(ReviewCardRules::attributionNote("a review in ~/a claims to be ~/b's"),
              "\u26A0 A review in ~/a claims to be ~/b's; it is counted here, where it was read.");
}

// 259,200 seconds is exactly three days. That is still not stale and reads "3d old". One second
// more makes the card stale, changes the label and adds the alert "stale" badge.
TEST(ReviewCardFace, StaleOnlyPastThreeDaysAndUnreadOnlyInLowerCase) {
    auto r = review({member("zen", true, {finding("MED", "t")})});
    r.createdAt = kNow - std::chrono::seconds(259'200);
    auto face = ReviewCardFace::make(r, kNow, std::nullopt, "/h");
    EXPECT_FALSE(face.stale);
    EXPECT_EQ(face.ageLabel, "3d old");
    r.createdAt -= std::chrono::seconds(1);
    // "Unread" with a capital letter is not unread. Only the lower-case status offers acknowledge,
    // as the next step shows.
    r.status = "Unread";
    face = ReviewCardFace::make(r, kNow, std::nullopt, "/h");
    EXPECT_TRUE(face.stale);
    EXPECT_NE(face.ageLabel, "3d old");
    EXPECT_EQ(face.badges, (std::vector<ReviewCardFace::Badge>{{"stale", Theme::alert}}));
    EXPECT_FALSE(face.unread);
    EXPECT_EQ(actions(face.actionRow),
              (std::vector{ReviewCardAction::copyAllFindings, ReviewCardAction::revealRecord}));

    r.status = "unread";
    face = ReviewCardFace::make(r, kNow, std::nullopt, "/h");
    // Acknowledge comes first in the row. Its title is "Ack", and the closing reveal is titled
    // "Open".
    EXPECT_EQ(actions(face.actionRow), (std::vector{ReviewCardAction::acknowledge, ReviewCardAction::copyAllFindings,
                                                    ReviewCardAction::revealRecord}));
    EXPECT_EQ(face.actionRow.front().title, "Ack");
    EXPECT_EQ(face.actionRow.back().title, "Open");
}

// With no seat run, the face is unmeasured: "not reviewed", a slashed circle, and a beacon head
// and border. The seed trigger, the incomplete panel and the claim string each add their note. The
// badges are seed and unread only.
TEST(ReviewCardFace, NoSeatRanShowsTheUnmeasuredFaceAndEveryNoteThatApplies) {
    auto r = review({member("zen", false, {}), member("echo", false, {})});
    r.panelComplete = false;
    r.triggerSource = "seed";
    r.status = "unread";
    const auto face = ReviewCardFace::make(r, kNow, std::string("a review in /x claims to be /y's"), "/h");
    EXPECT_FALSE(face.severity.measured);
    EXPECT_EQ(face.severity.text, "not reviewed");
    EXPECT_EQ(face.severitySymbol, "circle.slash");
    EXPECT_EQ(face.headColor, Theme::beacon);
    EXPECT_EQ(face.borderColor, Theme::beacon);
    ASSERT_TRUE(face.seedNote && face.panelNote && face.attributionNote);
    EXPECT_EQ(*face.panelNote, "⚠ Panel incomplete — absence of findings is NOT proof of correctness.");
    EXPECT_EQ(face.badges.size(), 2u);  // seed, unread
    EXPECT_EQ(face.origin, "· last-work · stop");
    EXPECT_EQ(face.lifecycle, "CREATED");
    // The spoken label joins the severity text and the project name.
    EXPECT_EQ(face.spokenLabel, "not reviewed, proj");
}

TEST(ReviewCardFace, TheMenuLeavesOutRunsAndFolderWithoutAProjectRoot) {
    auto r = review({member("zen", true, {finding("HIGH", "t")})});
    r.status = "unread";
    auto face = ReviewCardFace::make(r, kNow, std::nullopt, "/h");
    // With a project root, the menu offers the two runs and the folder between the filter and the
    // record, and acknowledge comes last for an unread card. Run titles end with the project name.
    EXPECT_EQ(actions(face.menu), (std::vector{ReviewCardAction::filterProject, ReviewCardAction::runLastWork,
                                               ReviewCardAction::runLastCommit, ReviewCardAction::revealProjectFolder,
                                               ReviewCardAction::revealRecord, ReviewCardAction::acknowledge}));
    EXPECT_EQ(face.menu[1].title, "Run last-work · proj");
    EXPECT_EQ(face.headLabel(false), "Expand review: " + face.title);
    EXPECT_EQ(face.headHint(true), "Collapse this review card");
    r.repoRoot.clear();
    r.path.clear();
    r.status = "read";
    // Without a repo root or path there is no project root. The runs and the folder drop out, and
    // a read status drops acknowledge, so only the filter and the record remain.
    face = ReviewCardFace::make(r, kNow, std::nullopt, "/h");
    EXPECT_EQ(actions(face.menu), (std::vector{ReviewCardAction::filterProject, ReviewCardAction::revealRecord}));
}
