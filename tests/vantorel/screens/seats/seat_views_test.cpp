// The seat views offscreen: chips, the state line, finding cards with their
// verdict row, the run strip and the empty state, found by object name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <memory>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seatviews/seat_empty_copy.h"
#include "qevkit/review/seatviews/severity_colors.h"
#include "seat_render.h"
#include "vantorel/screens/seats/finding_badges_view.h"
#include "vantorel/screens/seats/seat_control_view.h"
#include "vantorel/screens/seats/seat_empty_state_view.h"
#include "vantorel/screens/seats/seat_finding_card.h"
#include "vantorel/screens/seats/seat_run_strip.h"
#include "vantorel/screens/seats/seat_verdict_row.h"

using qevkit::QevSeatVerdictKind;
using qevkit::ReviewSeat;
using namespace vantorel;

namespace {

QString shown(QWidget* root, const char* name) {
    auto* label = root->findChild<qevkitui::KitText*>(name);
    return label ? label->text() : QString("<none>");
}

// The review has one member, "zen", marked as ran, holding only `item`, so `findingOf` can always
// point at member 0, finding 0.
std::shared_ptr<const qevkit::QevReview> reviewWith(qevkit::QevFindingItem item) {
    auto review = std::make_shared<qevkit::QevReview>();
    review->id = "r1";
    review->projectName = "ledger";
    review->repoRoot = "/work/ledger";
    qevkit::QevMemberResult member;
    member.name = "zen";
    member.ran = true;
    member.findings.push_back(std::move(item));
    review->members.push_back(member);
    return review;
}

// The raw finding pointer points into `review`, so it stays valid only while the caller keeps that
// review alive.
qevkit::SeatFinding findingOf(const std::shared_ptr<const qevkit::QevReview>& review) {
    return qevkit::SeatFinding{ReviewSeat::zen, 0, review, &review->members[0].findings[0]};
}

qevkit::QevFindingItem richItem() {
    qevkit::QevFindingItem item;
    item.severity = "high";
    item.title = "The index is read before the bounds check";
    item.detail = "Line one\nLine two\nLine three\nLine four\nLine five\nLine six";
    item.file = "src/ledger/index.cpp";
    item.line = 42;
    item.disproof = "  a test that reads past the end and passes  ";
    item.evidence = "for (i = 0; i <= n; ++i) use(v[i]);";
    return item;
}

}  // namespace

// A Wrong click opens the "whose is it" question and records nothing; only the follow-up answer
// records a verdict.
TEST(SeatVerdictRow, WrongThenBlameRecordsOnceAndClosesTheQuestion) {
    std::vector<QevSeatVerdictKind> recorded;
    // The first argument is the stored verdict and the second is a store error; both are absent
    // here, so every button works and nothing is marked yet.
    auto control = qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt,
                                                    [&](QevSeatVerdictKind kind) { recorded.push_back(kind); });
    // The flag is false here, so the row keeps the plain name "finding-verdict-row"; the next test
    // passes true and gets "finding-verdict-primary".
    SeatVerdictRow row(control, false);
    auto* refuted = row.findChild<QAbstractButton*>("finding-verdict-refuted");
    auto* wrong = row.findChild<VerdictGestureButton*>("finding-verdict-wrong");
    ASSERT_TRUE(refuted && wrong);
    EXPECT_TRUE(refuted->isHidden());
    wrong->click();
    EXPECT_TRUE(row.flow().askingWhose);
    EXPECT_TRUE(wrong->isHeld());
    EXPECT_FALSE(refuted->isHidden());
    EXPECT_TRUE(recorded.empty());
    wrong->click();  // asking again leaves the question open
    EXPECT_TRUE(row.flow().askingWhose);
    refuted->click();
    // The refuted answer is recorded exactly once; neither Wrong click added an entry.
    EXPECT_EQ(recorded, std::vector<QevSeatVerdictKind>{QevSeatVerdictKind::refuted});
    EXPECT_FALSE(row.flow().askingWhose);
    EXPECT_TRUE(refuted->isHidden());

    // Wrong, then Right: confirmed, the question closed.
    wrong->click();
    row.findChild<QAbstractButton*>("finding-verdict-right")->click();
    EXPECT_EQ(recorded.back(), QevSeatVerdictKind::confirmed);
    EXPECT_FALSE(row.flow().askingWhose);
    // Right again is recorded again; the row suppresses nothing.
    row.findChild<QAbstractButton*>("finding-verdict-right")->click();
    // Three records so far: refuted, confirmed, and confirmed again.
    EXPECT_EQ(recorded.size(), 3u);
    // The row still reads "Not judged" because recording only calls back; the shown verdict
    // changes only when the owner hands in a new control, as `setControl` does below.
    EXPECT_EQ(shown(&row, "finding-verdict-recorded"), "Not judged");
    EXPECT_EQ(shown(&row, "finding-verdict-note"), "Recorded on this computer only — nothing acts on it.");

    // The owner passes the stored verdict back in; an open question survives.
    wrong->click();
    // The new control reuses `control.record`, so the same callback stays wired while the stored
    // verdict becomes confirmed.
    row.setControl(qevkit::SeatVerdictControl::make(QevSeatVerdictKind::confirmed, std::nullopt, control.record));
    EXPECT_EQ(shown(&row, "finding-verdict-recorded"), "You marked this: Confirmed");
    // Replacing the control does not reset the flow, so the question opened by the Wrong click
    // stays open.
    EXPECT_TRUE(row.flow().askingWhose);
}

// A store error, given as the second argument, disables all four buttons and is shown in the note
// after "Cannot record a verdict — ".
TEST(SeatVerdictRow, UnavailableStoreDisablesEveryButtonAndRecordsNothing) {
    int calls = 0;
    SeatVerdictRow row(qevkit::SeatVerdictControl::make(std::nullopt, std::string("the folder is a file"),
                                                        [&](QevSeatVerdictKind) { ++calls; }),
                       true);
    EXPECT_EQ(row.objectName(), "finding-verdict-primary");
    for (const char* name :
         {"finding-verdict-right", "finding-verdict-wrong", "finding-verdict-refuted", "finding-verdict-artifact"}) {
        auto* button = row.findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        // `click()` on a disabled Qt button does nothing, so `calls` must stay at 0.
        button->click();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(shown(&row, "finding-verdict-note"), "Cannot record a verdict — the folder is a file");
}

TEST(SeatFindingCard, ShowsWhatTheFindingCarriesAndOpensEvidence) {
    auto review = reviewWith(richItem());
    bool opened = false;
    SeatCardEnvironment environment;
    int actionRows = 0;
    // The hook builds the card's action row from the item, the review and the lane hook; it counts
    // its calls and marks its widget so the card is seen to place it.
    environment.actionRow = [&](const qevkit::QevFindingItem&, const qevkit::QevReview& r,
                                const FindingSendToLane& hook) -> QWidget* {
        ++actionRows;
        EXPECT_EQ(r.id, "r1");
        EXPECT_FALSE(hook);  // no screen set a lane hook
        auto* row = new QWidget;
        row->setObjectName("finding-actions-slot");
        return row;
    };
    // The card input is the finding, the review, a context line, an open callback, and the verdict
    // control. The open callback answers at once with no result.
    SeatFindingCard card({findingOf(review), review, "ledger · commit abc · 2h",
                          [&](auto answered) {
                              opened = true;
                              answered(std::nullopt);
                          },
                          qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt, {})},
                         environment);
    EXPECT_EQ(card.objectName(), "findings-seat-card-zen");
    EXPECT_EQ(shown(&card, "seat-card-file"), "src/ledger/index.cpp:42");
    EXPECT_EQ(shown(&card, "seat-card-disproof"), "Would be disproved by: a test that reads past the end and passes");
    // The header's accessible name joins the seat, its question and, after a comma, the context
    // line; without a context the comma part is left out.
    EXPECT_EQ(card.findChild<QWidget*>("seat-card-header")->accessibleName(),
              "Found by Duz — The code: is it correct?, ledger · commit abc · 2h");
    EXPECT_EQ(actionRows, 1);
    ASSERT_TRUE(card.findChild<QWidget*>("finding-verdict-row"));
    card.findChild<QAbstractButton*>("seat-card-open")->click();
    EXPECT_TRUE(opened);

    auto* detail = card.findChild<qevkitui::KitText*>("seat-card-detail");
    // Four lines clamp the six-line detail; once the evidence is shown, the clamp is lifted to 0.
    EXPECT_EQ(detail->maxLines(), 4);
    auto* toggle = card.findChild<QPushButton*>("seat-card-evidence-toggle");
    EXPECT_EQ(toggle->text(), "Evidence");
    toggle->click();
    EXPECT_TRUE(card.showsEvidence());
    EXPECT_EQ(toggle->text(), "Hide evidence");
    EXPECT_EQ(detail->maxLines(), 0);
    EXPECT_FALSE(card.findChild<QWidget*>("seat-card-evidence")->isHidden());
}

// Evidence and disproof made only of whitespace count as absent, and an item with no file gets no
// file label.
TEST(SeatFindingCard, LeavesOutWhatIsMissing) {
    qevkit::QevFindingItem bare;
    bare.severity = "med";
    bare.title = "Bare";
    bare.evidence = "   ";
    bare.disproof = "\n";
    auto review = reviewWith(bare);
    SeatCardEnvironment environment;
    int actionRows = 0;
    // The hook returns nothing and must never run, because the card below has no review to pass
    // it.
    environment.actionRow = [&](auto&, auto&, auto&) -> QWidget* {
        ++actionRows;
        return nullptr;
    };
    // No review at hand: no action row, but the verdict row still shows.
    SeatFindingCard card({findingOf(review), nullptr, std::nullopt, [](auto) {},
                          qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt, {})},
                         environment);
    EXPECT_EQ(actionRows, 0);
    EXPECT_FALSE(card.findChild<QWidget*>("seat-card-file"));
    EXPECT_FALSE(card.findChild<QWidget*>("seat-card-open"));
    EXPECT_FALSE(card.findChild<QWidget*>("seat-card-evidence-toggle"));
    EXPECT_FALSE(card.findChild<QWidget*>("seat-card-disproof"));
    EXPECT_FALSE(card.findChild<QWidget*>("seat-card-context"));
    EXPECT_EQ(card.findChild<QWidget*>("seat-card-header")->accessibleName(),
              "Found by Duz — The code: is it correct?");
    EXPECT_TRUE(card.findChild<QWidget*>("finding-verdict-row"));
}

// Chip counts and tallies are indexed by seat order; here index 2 carries zen's count of 3, and
// index 0 carries the failure that makes zizev read "failed".
TEST(SeatControlView, ChipsAskTheHostAndFollowItsSelection) {
    qevkit::SeatControl::Inputs inputs;
    inputs.obsidianHasRun = false;
    inputs.counts[2] = 3;
    inputs.tallies[2].ran = 2;
    inputs.tallies[0].failed = 1;
    // The nested optional tells "never asked" apart from "asked for every seat", which the
    // callback reports as an empty seat.
    std::optional<std::optional<ReviewSeat>> asked;
    // With no initial selection, the All chip is the checked one.
    SeatControlView view(inputs, std::nullopt, true, [&](std::optional<ReviewSeat> seat) { asked = seat; });
    EXPECT_EQ(view.objectName(), "findings-seat-control");
    auto* zen = view.findChild<SeatChipButton*>("findings-seat-zen");
    ASSERT_TRUE(zen);
    EXPECT_EQ(zen->countText(), "3");
    EXPECT_EQ(view.findChild<SeatChipButton*>("findings-seat-zizev")->countText(), "failed");
    EXPECT_EQ(view.findChild<SeatChipButton*>("findings-seat-obsidian")->countText(), "not run");
    EXPECT_TRUE(view.findChild<SeatChipButton*>("findings-seat-all")->isChecked());
    // A chip click only reports the seat to the host; the checked chip moves when the host calls
    // `setSelection`.
    zen->click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, ReviewSeat::zen);
    view.setSelection(ReviewSeat::zen);
    // Lets queued events run before the checked states are read.
    QApplication::processEvents();
    EXPECT_TRUE(view.findChild<SeatChipButton*>("findings-seat-zen")->isChecked());
    EXPECT_FALSE(view.findChild<SeatChipButton*>("findings-seat-all")->isChecked());
}

TEST(SeatRunStrip, CellsSayHowEachSeatRan) {
    std::vector<qevkit::SeatRun> runs(3);
    runs[0].seat = ReviewSeat::zizev;
    runs[0].state = qevkit::SeatRunState::failed("HTTP 429");
    runs[1].seat = ReviewSeat::zen;
    runs[1].state = qevkit::SeatRunState::ran();
    runs[1].summary = "Read the loop and the bounds.";
    runs[1].model = "acme/model-large";
    runs[1].costUSD = 0.0123;
    runs[1].costReported = true;
    runs[2].seat = ReviewSeat::obsidian;
    runs[2].state = qevkit::SeatRunState::didNotRun(qevkit::SeatAbsence::neverRun());
    SeatRunStrip strip(runs);
    EXPECT_EQ(strip.cells().size(), 3u);
    auto* zen = strip.findChild<SeatRunCell*>("findings-seat-run-zen");
    ASSERT_TRUE(zen);
    // The facts show the model name after its slash and the cost to four places:
    // "acme/model-large" at 0.0123 reads "model-large · $0.0123".
    EXPECT_EQ(shown(zen, "seat-run-facts"), "model-large · $0.0123");
    EXPECT_EQ(zen->summaryActionName(), "Show the whole summary");
    zen->findChild<QPushButton*>("seat-run-summary")->click();
    // The summary button toggles between one line and the whole summary, and its action name
    // follows the state.
    EXPECT_TRUE(zen->showsWholeSummary());
    EXPECT_EQ(zen->summaryActionName(), "Show one line");
    auto* failed = strip.findChild<SeatRunCell*>("findings-seat-run-zizev");
    // A failed seat's cell has neither a facts line nor a summary button.
    EXPECT_FALSE(failed->findChild<QWidget*>("seat-run-facts"));
    EXPECT_FALSE(failed->findChild<QWidget*>("seat-run-summary"));
    // The strip is shown so resizes reach its layout: at 700 pixels all three cells fit on one
    // row, and at 300 they stack in one column.
    strip.resize(700, 200);
    strip.show();
    EXPECT_EQ(strip.columns(), 3);
    strip.resize(300, 200);
    EXPECT_EQ(strip.columns(), 1);

    // A strip with no runs still carries its object name and accessible name.
    SeatRunStrip empty({});
    EXPECT_EQ(empty.objectName(), "findings-seat-run-strip");
    EXPECT_EQ(empty.accessibleName(), "How each seat ran on this review");

    SeatRunMini mini(runs);
    // The mini strip shows one symbol per seat: a cross for a failed run and a dash for a seat
    // that never ran.
    EXPECT_EQ(shown(mini.findChild<QWidget*>("seat-run-mini-zizev"), "seat-run-mini-word"), "✕");
    EXPECT_EQ(shown(mini.findChild<QWidget*>("seat-run-mini-obsidian"), "seat-run-mini-word"), "–");
}

TEST(SeatEmptyStateView, ShowsTheCopyAndLeadsBackToEverySeat) {
    bool showAll = false;
    // The view takes the seat, the title, the body, a flag, the tooltip text for the body, and the
    // show-all callback.
    SeatEmptyStateView view(ReviewSeat::echo, "Zovo declined these reviews", "It refused 2 before running.", false,
                            std::string("Latest refusal: budget"), [&] { showAll = true; });
    EXPECT_EQ(view.objectName(), "findings-seat-empty-echo");
    EXPECT_EQ(view.findChild<QWidget*>("seat-empty-body")->toolTip(), "Latest refusal: budget");
    view.findChild<QAbstractButton*>("seat-empty-show-all")->click();
    EXPECT_TRUE(showAll);
}

TEST(SeverityBorder, ALeadingRadiusRoundsOnlyTheLeftCorners) {
    // A high finding's colour on a card rounded by 14: the strip's ends
    // follow the card's corners, its middle is solid edge to edge.
    struct Case {
        double radius;
        bool cornersCut;
    } cases[] = {{0, false}, {14, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        SeverityBorder border("HIGH");
        border.setLeadingRadius(c.radius);
        // At 4×60 pixels, row 30 is mid-strip, where both edge columns must be the full colour;
        // only the corner pixels depend on the radius.
        border.resize(4, 60);
        // The image starts transparent, so any pixel the border does not paint keeps alpha 0,
        // which is what the corner check reads.
        QImage image(border.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        border.render(&image, {}, {}, QWidget::DrawChildren);
        const QColor colour = qevkitui::tokenColor(qevkit::SeverityBorder::color("HIGH"));
        EXPECT_EQ(image.pixelColor(0, 30), colour);
        EXPECT_EQ(image.pixelColor(3, 30), colour);
        for (QPoint corner : {QPoint(0, 0), QPoint(0, 59)})
            EXPECT_EQ(image.pixelColor(corner).alpha() == 0, c.cornersCut) << corner.y();
    }
}

// Writes the full set of seat widgets and the empty state to PNGs in both appearances, so they can
// be looked over.
TEST(SeatViews, RenderInBothAppearances) {
    auto review = reviewWith(richItem());
    seattest::renderBoth(
        [&] {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            column->setSpacing(10);
            qevkit::SeatControl::Inputs inputs;
            // Per-seat finding counts, in seat order.
            inputs.counts = {2, 0, 3, 0};
            inputs.tallies[0].ran = 2;
            inputs.tallies[1].failed = 1;
            inputs.tallies[2].ran = 3;
            column->addWidget(new SeatControlView(inputs, ReviewSeat::zen, true, {}));
            qevkit::SeatStateLine::Inputs state;
            state.reviews = 3;
            state.findings = 5;
            state.tallies = inputs.tallies;
            // The state line starts from the control's tallies and adds one failure, with its
            // latest message, to index 2.
            state.tallies[2].failed = 1;
            state.tallies[2].latestFailure = "HTTP 429";
            // One state line with zen selected, and the next with every seat.
            column->addWidget(new SeatStateLineView(qevkit::SeatStateLine::line(state, ReviewSeat::zen, true)));
            column->addWidget(new SeatStateLineView(qevkit::SeatStateLine::line(state, std::nullopt, true)));
            auto* card = new SeatFindingCard({findingOf(review), review, "ledger · commit abc1234 · 2h", [](auto) {},
                                              qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt, {})},
                                             {});
            // The evidence is expanded before rendering, so the image shows the unclamped detail
            // and the evidence block.
            card->setShowEvidence(true);
            column->addWidget(card);
            column->addWidget(new SeatVerdictRow(
                qevkit::SeatVerdictControl::make(QevSeatVerdictKind::refuted, std::nullopt, {}), true));
            auto* badges = new QHBoxLayout;
            badges->addWidget(makeDomainBadge("security"));
            badges->addWidget(makeDomainBadge("perf tuning"));
            badges->addWidget(makeLifecycleBadge(qevkit::FindingLifecycle::acknowledged));
            badges->addWidget(makeSeatSeverityTag("med"));
            badges->addWidget(makeSeatSeverityTag("low"));
            // A fixed clock of 400,000 hours after the epoch, with the finding made 80 hours
            // earlier, keeps the age badge the same on every run.
            const qevkit::TimePoint now{std::chrono::hours(400'000)};
            badges->addWidget(new AgeIndicator(now - std::chrono::hours(80), true, now));
            badges->addStretch(1);
            column->addLayout(badges);
            std::vector<qevkit::SeatRun> runs(4);
            // One run per seat in `kAllReviewSeats` order; the states below cover failed, refused
            // and never run, and run 1 keeps its default state and carries findings, a model, a
            // duration and a summary.
            for (std::size_t i = 0; i < 4; ++i) runs[i].seat = qevkit::kAllReviewSeats[i];
            runs[0].state = qevkit::SeatRunState::failed("HTTP 429");
            runs[1].findings.resize(2);
            runs[1].model = "acme/model-large";
            runs[1].durationMs = 12'300;
            runs[1].summary = "Checked the ask against the diff; two places drift from it.";
            runs[2].state = qevkit::SeatRunState::refused("budget");
            runs[3].state = qevkit::SeatRunState::didNotRun(qevkit::SeatAbsence::neverRun());
            column->addWidget(new SeatRunStrip(runs));
            column->addWidget(new SeatRunMini(runs));
            return page;
        },
        "seat_views");
    seattest::renderBoth(
        [] {
            qevkit::SeatTally tally;
            tally.failed = 2;
            tally.latestFailure = "HTTP 402";
            // The empty-state copy comes from the shared copy builder, here for zen with two
            // failed runs and a latest failure message.
            const auto copy = qevkit::SeatEmptyCopy::copy(ReviewSeat::zen, tally, true, true, false);
            return new SeatEmptyStateView(ReviewSeat::zen, copy.title, copy.body, true, std::nullopt, {});
        },
        "seat_empty_state", 520);
}
