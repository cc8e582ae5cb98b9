// The findings ledger view offscreen: head, worst card, index, show-all and
// opened lines, found by object name; its index is a list over a model.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "../seats/seat_render.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "support/widget_fit.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/ledger/ledger_index_model.h"

using qevkit::HonestState;
using qevkit::LedgerEntry;
using vantorel::FindingsLedgerView;

namespace {

// Builds FindingsLedgerView widgets from ledger lines made here and checks, by object name, what
// they show: the cap of twelve lines before Show all, the list model behind the index, the primary
// run button, lines that open in place, and the worst-unjudged card that displaces the export.
// Each test hands the view its data and callbacks through one designated-initializer options
// struct, sometimes with a second view-state struct. It then clicks buttons or the index and reads
// back shownIds, viewState or child widgets. kWhen is a fixed time point, so line dates never
// depend on the clock.
const qevkit::TimePoint kWhen{std::chrono::hours(495'000)};

// Makes count ledger lines with ids r0, r1, … whose reviewID equals the id; only the first takes
// the standing passed as first, and the rest are completeClean. Each line is dated one hour before
// the previous one, so r0 is newest: lines(3) gives r0 at kWhen, r1 at kWhen−1h and r2 at
// kWhen−2h.
std::vector<LedgerEntry> lines(int count, HonestState::Kind first = HonestState::Kind::completeClean) {
    std::vector<LedgerEntry> out;
    for (int i = 0; i < count; ++i) {
        LedgerEntry e;
        e.id = "r" + std::to_string(i);
        e.repo = "repo" + std::to_string(i);
        e.root = "/work/" + e.repo;
        e.target = "commit abc" + std::to_string(i);
        e.standing = i == 0 ? first : HonestState::Kind::completeClean;
        e.sentence = "Complete panel over the whole change; it raised nothing.";
        e.date = kWhen - std::chrono::hours(i);
        e.reviewID = e.id;
        out.push_back(e);
    }
    return out;
}

// One review with id r0 and a single member, zen, that ran and raised one HIGH finding in a.cpp.
// Callers point a SeatFinding at members[0].findings[0] inside this object, so the returned
// shared_ptr must outlive every use of that raw pointer.
std::shared_ptr<const qevkit::QevReview> recordWithFinding() {
    auto review = std::make_shared<qevkit::QevReview>();
    review->id = "r0";
    qevkit::QevMemberResult member;
    member.name = "zen";
    member.ran = true;
    member.findings.push_back({.severity = "HIGH", .title = "The index is read before the check", .file = "a.cpp"});
    review->members.push_back(member);
    return review;
}

}  // namespace

// Thirteen lines against a cap of twelve: the more text counts the one hidden line, and clicking
// Show all reveals all thirteen and relabels the same button Show fewer.
TEST(FindingsLedgerView, ShowsTheFirstTwelveUntilShowAll) {
    FindingsLedgerView view(
        {.entries = qevkit::shareLedgerLines(lines(13)), .headline = "NOTHING NEEDS YOU", .timeZone = "UTC"});
    EXPECT_EQ(view.shownIds().size(), 12u);
    EXPECT_EQ(view.findChild<qevkitui::KitText*>("findings-ledger-more")->text(), "1 more on the record");
    auto* showAll = view.findChild<QPushButton*>("findings-ledger-show-all");
    ASSERT_TRUE(showAll);
    EXPECT_EQ(showAll->text(), "Show all ›");
    showAll->click();
    EXPECT_EQ(view.shownIds().size(), 13u);
    EXPECT_EQ(view.findChild<qevkitui::KitText*>("findings-ledger-more")->text(),
              "Every line on the record is shown (13)");
    EXPECT_EQ(showAll->text(), "Show fewer");

    // At exactly twelve lines nothing is hidden, so the row holding the Show all button (its
    // parent widget) is hidden, not just the button.
    FindingsLedgerView twelve({.entries = qevkit::shareLedgerLines(lines(12)), .headline = "", .timeZone = "UTC"});
    EXPECT_TRUE(twelve.findChild<QWidget*>("findings-ledger-show-all")->parentWidget()->isHidden());
    // With no entries nothing is listed, yet the primary button is still built; with no
    // worstUnjudged callback given, no worst card appears.
    FindingsLedgerView none({.entries = {}, .headline = "", .timeZone = "UTC"});
    EXPECT_TRUE(none.shownIds().empty());
    EXPECT_TRUE(none.findChild<QWidget*>("findings-ledger-primary"));
    EXPECT_FALSE(none.findChild<QWidget*>("findings-ledger-worst-unjudged"));
}

// A hundred thousand lines, every one shown: the model reports all 100,000 rows while the view
// holds fewer than 200 child widgets, so a widget per line would fail this.
TEST(FindingsLedgerView, TheIndexIsAModelNotAWidgetPerLine) {
    FindingsLedgerView view({.entries = qevkit::shareLedgerLines(lines(100'000)), .headline = "", .timeZone = "UTC"},
                            {.showsEveryLine = true});
    view.resize(800, 900);
    view.show();
    // Lets the shown view lay out and paint before its children are counted.
    QApplication::processEvents();
    auto* index = view.findChild<QListView*>("findings-ledger-index");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->model()->rowCount(), 100'000);
    EXPECT_LT(view.findChildren<QWidget*>().size(), 200);
    // Each row exposes an object name through ObjectNameRole built from the entry id; row 7 of
    // lines() is r7, giving findings-ledger-line-r7.
    EXPECT_EQ(index->model()->index(7, 0).data(vantorel::LedgerIndexModel::ObjectNameRole).toString(),
              "findings-ledger-line-r7");
}

// Three partially reviewed lines plus one never-opened root, put in the ledger's own order; the
// expectations below take the /work/quiet line to be first after that sort, since the primary runs
// it and row 0 opens it.
TEST(FindingsLedgerView, HeadRunsTheWorstLineAndLinesOpenInPlace) {
    std::vector<std::pair<std::string, std::string>> runs;
    auto entries = lines(3, HonestState::Kind::partiallyReviewed);
    entries.push_back(LedgerEntry::neverOpened("/work/quiet", "/home/dev"));
    qevkit::FindingsLedger::sort(entries);
    // Counts how many times the detail callback builds a widget, to show that a line without a
    // review never asks for one.
    int details = 0;
    FindingsLedgerView view(
        {.entries = qevkit::shareLedgerLines(entries),
         .onRun = [&](const std::string& scope, const std::string& root) { runs.emplace_back(scope, root); },
         .record = [](const std::string&) { return std::shared_ptr<const qevkit::QevReview>(); },
         .detail =
             [&](const std::string&) {
                 ++details;
                 return new QWidget;
             },
         .headline = "NEEDS YOU",
         .timeZone = "UTC"});
    view.resize(700, 800);
    view.show();
    auto* primary = view.findChild<QAbstractButton*>("findings-ledger-primary");
    ASSERT_TRUE(primary);
    // One click calls onRun exactly once, with scope last-work and the root of the worst line.
    primary->click();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::pair<std::string, std::string>{"last-work", "/work/quiet"}));

    // Tapping a line opens it: the void panel for the root without a record, no detail.
    auto* index = view.findChild<QListView*>("findings-ledger-index");
    // The click goes to the viewport at the centre of row 0's rect, since a QListView takes mouse
    // input on its viewport; a line with no review is opened under the key root: plus its path.
    QTest::mouseClick(index->viewport(), Qt::LeftButton, {}, index->visualRect(index->model()->index(0, 0)).center());
    EXPECT_TRUE(view.viewState().open.contains("root:/work/quiet"));
    EXPECT_TRUE(view.findChild<QWidget*>("findings-record-void"));
    EXPECT_EQ(details, 0);
    // toggle opens r0 directly; having a review id, it builds the split record panel and calls
    // detail once, even though record hands back an empty pointer.
    view.toggle("r0");
    EXPECT_TRUE(view.findChild<QWidget*>("findings-record-split"));
    EXPECT_EQ(details, 1);
    // Its Close button closes it again.
    view.findChild<QAbstractButton*>("findings-ledger-open-r0")->click();
    EXPECT_FALSE(view.viewState().open.contains("r0"));
}

// Two lines with findings and a worstUnjudged callback that answers only for r0: its card stands
// above the index, the export button shows, and the primary button is not built.
TEST(FindingsLedgerView, AFindingToJudgeStandsAboveTheIndex) {
    auto review = recordWithFinding();
    std::vector<qevkit::QevSeatVerdictKind> recorded;
    auto entries = lines(2, HonestState::Kind::completeWithFindings);
    FindingsLedgerView view(
        {.entries = qevkit::shareLedgerLines(entries),
         .worstUnjudged =
             [&](const std::string& id) -> std::optional<std::pair<qevkit::SeatFinding, qevkit::SeatVerdictControl>> {
             // Every id but r0 gets nullopt, so only r0 can supply the card.
             if (id != "r0") return std::nullopt;
             // The SeatFinding holds the review shared_ptr plus a raw pointer into its first
             // finding; the control's last argument records each verdict kind the card reports.
             return std::pair{
                 qevkit::SeatFinding{qevkit::ReviewSeat::zen, 0, review, &review->members[0].findings[0]},
                 qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt,
                                                  [&](qevkit::QevSeatVerdictKind kind) { recorded.push_back(kind); })};
         },
         .headline = "NEEDS YOU",
         .timeZone = "UTC"});
    EXPECT_TRUE(view.findChild<QWidget*>("findings-ledger-worst-unjudged"));
    EXPECT_TRUE(view.findChild<QWidget*>("findings-ledger-export"));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-ledger-primary"));
    // The right-verdict button reports confirmed through that callback exactly once.
    view.findChild<QAbstractButton*>("finding-verdict-right")->click();
    EXPECT_EQ(recorded, std::vector<qevkit::QevSeatVerdictKind>{qevkit::QevSeatVerdictKind::confirmed});

    // Every finding judged: no card, the export leads again.
    FindingsLedgerView judged({.entries = qevkit::shareLedgerLines(entries),
                               .worstUnjudged = [](const std::string&) { return std::nullopt; },
                               .headline = "",
                               .timeZone = "UTC"});
    EXPECT_FALSE(judged.findChild<QWidget*>("findings-ledger-worst-unjudged"));
    EXPECT_TRUE(judged.findChild<QWidget*>("findings-ledger-primary"));
}

// Fourteen lines with findings, r1 turned partially reviewed with its own sentence, plus a
// never-opened root, all sorted; the view-state argument opens the quiet root and r1 before
// drawing.
TEST(FindingsLedgerView, RendersInBothAppearances) {
    auto review = recordWithFinding();
    auto entries = lines(14, HonestState::Kind::completeWithFindings);
    entries[1].standing = HonestState::Kind::partiallyReviewed;
    entries[1].sentence =
        "Panel incomplete — not every seat finished. Absence of findings is not proof of correctness.";
    entries.push_back(LedgerEntry::neverOpened("/work/quiet", "/home/dev"));
    qevkit::FindingsLedger::sort(entries);
    seattest::renderBoth(
        [&] {
            // Each call of the factory builds a fresh view from the same entries and the same open
            // set.
            auto* view = new FindingsLedgerView(
                {.entries = qevkit::shareLedgerLines(entries),
                 .worstUnjudged = [&](const std::string&)
                     -> std::optional<std::pair<qevkit::SeatFinding, qevkit::SeatVerdictControl>> {
                     // Every line gets the same card, and the verdict control has no callback, as
                     // this test only draws.
                     return std::pair{
                         qevkit::SeatFinding{qevkit::ReviewSeat::zen, 0, review, &review->members[0].findings[0]},
                         qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt, {})};
                 },
                 .headline = "NEEDS YOU · WORST FIRST · ONE LINE PER CHANGE",
                 .timeZone = "UTC"},
                {.open = {"root:/work/quiet", "r1"}});
            return view;
        },
        "findings_ledger", 760, [](QWidget& sheet) {
            // The headline drawn whole, and nothing on the sheet cut.
            EXPECT_TRUE(testsupport::showsText(sheet, "NEEDS YOU · WORST FIRST · ONE LINE PER CHANGE"));
            // Each string cutWidgets returns becomes its own failure, so one run lists every cut
            // widget.
            for (const std::string& cut : testsupport::cutWidgets(sheet)) ADD_FAILURE() << cut;
        });
}
