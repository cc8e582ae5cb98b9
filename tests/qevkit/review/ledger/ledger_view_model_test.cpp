// What the ledger view and the fleet lead line say, without widgets.
#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/ledger/fleet_lead.h"
#include "qevkit/review/ledger/ledger_view_model.h"

using qevkit::HonestState;
using qevkit::LedgerEntry;
using qevkit::LedgerPrimary;
using qevkit::QevReview;
using qevkit::TimePoint;
namespace LedgerViewModel = qevkit::LedgerViewModel;
namespace FindingsFleetLead = qevkit::FindingsFleetLead;

namespace {

// A fixed clock for the whole file, so each record's age is exact: agedRecord subtracts from it,
// and FindingsFleetLead::state is measured against it.
const TimePoint kLedgerNow{std::chrono::hours(500'000)};

// The id is built from the age in seconds, so two records of the same age share an id, as a and b
// do near the end of this file (both "r3600"). Passing seed sets the trigger source to "seed".
QevReview agedRecord(std::chrono::seconds age, bool complete, bool seed = false) {
    QevReview r;
    r.id = "r" + std::to_string(age.count());
    r.createdAt = kLedgerNow - age;
    r.panelComplete = complete;
    if (seed) r.triggerSource = "seed";
    return r;
}

}  // namespace

// Collapsed, the index shows at most 12 lines and counts the rest: 13 lines show 12 with "1 more",
// and 100,000 lines show 12 with "99,988 more", written with a thousands separator. Shown in full,
// it shows every line and offers "Show fewer".
TEST(LedgerViewModel, FirstTwelveLinesUntilShowAll) {
    EXPECT_EQ(LedgerViewModel::index(0, false), (LedgerViewModel::Index{0, std::nullopt, std::nullopt}));
    EXPECT_EQ(LedgerViewModel::index(12, false), (LedgerViewModel::Index{12, std::nullopt, std::nullopt}));
    EXPECT_EQ(LedgerViewModel::index(13, false), (LedgerViewModel::Index{12, "1 more on the record", "Show all ›"}));
    EXPECT_EQ(LedgerViewModel::index(13, true),
              (LedgerViewModel::Index{13, "Every line on the record is shown (13)", "Show fewer"}));
    EXPECT_EQ(LedgerViewModel::index(100'000, false).moreText, "99,988 more on the record");
}

// A watched root with no review: the "~" is expanded against the given home and the trailing slash
// is dropped, so "~/code/quiet/" under "/home/dev" becomes the id "root:/home/dev/code/quiet". The
// object name is that id with the "findings-ledger-line-" prefix.
TEST(LedgerViewModel, AWatchedRootWithoutRecordReadsNever) {
    const auto entry = LedgerEntry::neverOpened("~/code/quiet/", "/home/dev");
    EXPECT_EQ(entry.id, "root:/home/dev/code/quiet");
    const auto line = LedgerViewModel::line(entry, "UTC");
    EXPECT_EQ(line.overline, "NEVER OPENED");
    EXPECT_TRUE(line.dashed);
    EXPECT_EQ(line.tone, qevkit::StateColor::blocked);
    EXPECT_EQ(line.where, "quiet · no record · never");
    EXPECT_EQ(line.hint, "Shows that nothing is on record here.");
    EXPECT_EQ(line.objectName, "findings-ledger-line-root:/home/dev/code/quiet");
    EXPECT_EQ(line.accessibilityLabel,
              "quiet, no record. never opened. Watched, and no review has ever been recorded here. We did not look. "
              "never");
    // With no review the void panel speaks of the repo; with a review and a neverOpened standing
    // it speaks of the change.
    const auto panel = LedgerViewModel::recordPanel(entry, nullptr);
    EXPECT_EQ(panel.form, LedgerViewModel::RecordPanel::Form::voidForm);
    EXPECT_EQ(panel.texts.back(), "No seat has read this repo. A blank reading is not a clean one.");
}

// The standing picks the panel. For a partial review, the second text depends on the review: none
// gives "its size is unmeasured", a review with no target gives the generic sentence, and a review
// with a target gives its partialTargetCoverage, falling back to that same sentence.
TEST(LedgerViewModel, RecordPanelFollowsTheStanding) {
    LedgerEntry entry;
    entry.reviewID = "r";
    QevReview review;
    entry.standing = HonestState::Kind::neverOpened;
    EXPECT_EQ(LedgerViewModel::recordPanel(entry, &review).texts.back(),
              "No seat has read this change. A blank reading is not a clean one.");
    entry.standing = HonestState::Kind::partiallyReviewed;
    auto split = LedgerViewModel::recordPanel(entry, &review);
    EXPECT_EQ(split.objectName, "findings-record-split");
    EXPECT_EQ(split.texts[1], "what the seats that finished were shown");
    EXPECT_EQ(LedgerViewModel::recordPanel(entry, nullptr).texts[1], "the rest of the change — its size is unmeasured");
    review.target = qevkit::QevReviewTarget{.kind = "commit", .fileCount = 40, .diffTruncated = true};
    split = LedgerViewModel::recordPanel(entry, &review);
    EXPECT_EQ(split.texts[1], review.partialTargetCoverage().value_or("what the seats that finished were shown"));
    entry.standing = HonestState::Kind::completeClean;
    EXPECT_EQ(LedgerViewModel::recordPanel(entry, &review).objectName, "findings-record-clean-statement");
    entry.standing = HonestState::Kind::completeWithFindings;
    // A complete review with findings gets no record panel at all.
    EXPECT_EQ(LedgerViewModel::recordPanel(entry, &review).form, LedgerViewModel::RecordPanel::Form::none);
}

// A judge primary becomes the tinted export head while the flag is true; otherwise it is the
// primary head titled "Export the Findings record". A run primary passes its scope and root
// straight through.
TEST(LedgerViewModel, HeadStepsBackWhileAFindingWaitsForTheCall) {
    LedgerPrimary judge{LedgerPrimary::Kind::judge, "", "", "r1", ""};
    EXPECT_EQ(LedgerViewModel::head(judge, true).objectName, "findings-ledger-export");
    EXPECT_EQ(LedgerViewModel::head(judge, true).look, LedgerViewModel::Head::Look::tinted);
    EXPECT_EQ(LedgerViewModel::head(judge, false).objectName, "findings-ledger-primary");
    EXPECT_EQ(LedgerViewModel::head(judge, false).title, "Export the Findings record");
    LedgerPrimary run{LedgerPrimary::Kind::run, "last-commit", "/r/p", "", "Run last-commit on p"};
    const auto head = LedgerViewModel::head(run, false);
    EXPECT_EQ(head.action, LedgerViewModel::Head::Action::run);
    EXPECT_EQ(head.scope, "last-commit");
    EXPECT_EQ(head.root, "/r/p");
}

// Staleness boundaries: 48 hours with no finished panel is stale. A complete review exactly 86,400
// seconds old is not stale, while one second older is. A complete seed record still counts as "No
// panel has ever finished".
TEST(FleetLead, SaysHowCurrentTheRecordsAre) {
    using std::chrono::hours;
    using std::chrono::minutes;
    using std::chrono::seconds;
    struct Case {
        std::vector<QevReview> reviews;
        std::optional<std::string> line;
        std::string icon;
        bool stale;
    } cases[] = {
        {{}, std::nullopt, "clock", false},
        {{agedRecord(hours(3), false), agedRecord(minutes(20), false)},
         "No panel has ever finished · newest record 20m ago",
         "clock",
         false},
        {{agedRecord(hours(48), false), agedRecord(minutes(20), false)},
         "No panel has ever finished · newest record 20m ago",
         "exclamationmark.circle",
         true},
        {{agedRecord(hours(2), true), agedRecord(minutes(10), false)},
         "Last complete review 2h ago · newest record 10m ago, and no panel in it finished",
         "clock",
         false},
        {{agedRecord(seconds(30), true)}, "Last complete review 30s ago", "checkmark.circle", false},
        {{agedRecord(hours(1), true, true)}, "No panel has ever finished · newest record 1h ago", "clock", false},
        {{agedRecord(seconds(86'400), true)}, "Last complete review 1d ago", "checkmark.circle", false},
        {{agedRecord(seconds(86'401), true), agedRecord(seconds(5), false)},
         "Last complete review 1d ago · newest record 5s ago, and no panel in it finished",
         "exclamationmark.circle",
         true},
    };
    // Line, icon, staleness and color are checked together; stale always pairs with the beacon
    // color.
    for (const auto& c : cases) {
        const auto state = FindingsFleetLead::state(c.reviews, kLedgerNow);
        EXPECT_EQ(FindingsFleetLead::line(state), c.line);
        EXPECT_EQ(FindingsFleetLead::icon(state), c.icon);
        EXPECT_EQ(FindingsFleetLead::isStale(state), c.stale);
        EXPECT_EQ(FindingsFleetLead::color(state), c.stale ? qevkit::Theme::beacon : qevkit::Theme::vantorMuted);
    }
    // Same time, one complete and one not: the plain last-complete sentence.
    QevReview a = agedRecord(hours(1), true);
    QevReview b = agedRecord(hours(1), false);
    EXPECT_EQ(FindingsFleetLead::icon(FindingsFleetLead::state({a, b}, kLedgerNow)), "checkmark.circle");
}
