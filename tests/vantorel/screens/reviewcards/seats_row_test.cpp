// The seats row's pieces offscreen: the posture gauge, the scorecard strip
// in each presentation, and the verdict notices standing over or in place
// of it; each rendered in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "support/widget_render.h"
#include "vantorel/screens/reviewcards/posture_gauge_view.h"
#include "vantorel/screens/reviewcards/seat_scorecard_strip.h"
#include "vantorel/screens/reviewcards/seat_verdict_notices.h"

using qevkit::QevSeatScore;
using namespace vantorel;

namespace {

// A missing label gives an empty string, so a wrong object name fails a comparison instead of
// crashing.
QString shownText(QWidget* root, const char* name) {
    auto* label = root->findChild<qevkitui::KitText*>(name);
    return label ? label->text() : QString();
}

// Each factory's widget is rendered once per appearance on its own sheet, with the height taken as
// the larger size answer at the given width plus 24; the forced appearance is cleared once both
// renders are done.
void renderSeats(const std::function<QWidget*()>& make, const std::string& name, int width = 560) {
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(make());
        column->addStretch(1);
        sheet.setFixedWidth(width);
        sheet.setFixedHeight(std::max(sheet.heightForWidth(width), sheet.sizeHint().height()) + 24);
        testsupport::renderToPng(sheet, name + (appearance == qevkit::Appearance::dark ? "_dark" : "_light"));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// In the judged scores, zen has 6 raised and tallies 2, 1, 1 and 0; its four judged findings give
// the "1 of 4 judged refuted · 25%" checked below.
const std::vector<QevSeatScore> kJudged{
    {"zizev", 3, 1, 1, 0, 0}, {"echo", 4, 0, 0, 0, 0}, {"zen", 6, 2, 1, 1, 0}, {"oracle", 2, 0, 0, 0, 1}};
// These scores give only the raised count, so no finding is judged; zizev's 3 raised yield "3
// raised · 3 not yet judged".
const std::vector<QevSeatScore> kUnjudged{{"zizev", 3}, {"zen", 2}};

}  // namespace

TEST(PostureGaugeView, ShowsScoreChangeAndNoteOrOnlyNotScored) {
    // 72 now against 64 before gives the change "+8", and 3 read of 5 gives the note.
    PostureGaugeView scored({72, 64, 3, 5});
    EXPECT_EQ(shownText(&scored, "posture-gauge-score"), "72");
    EXPECT_EQ(shownText(&scored, "posture-gauge-change"), "+8");
    EXPECT_EQ(shownText(&scored, "posture-gauge-note"), "read 3 of 5");
    EXPECT_EQ(scored.toolTip(),
              "Posture 72 of 100 — read 3 of 5. A score over part of the board is not a score of the board.");
    // With no score, the gauge shows "not scored" and builds neither change nor note, even though
    // an earlier value of 50 is given.
    PostureGaugeView blank({std::nullopt, 50, 0, 4});
    EXPECT_EQ(shownText(&blank, "posture-gauge-score"), "not scored");
    EXPECT_EQ(blank.findChild<QWidget*>("posture-gauge-change"), nullptr);
    EXPECT_EQ(blank.findChild<QWidget*>("posture-gauge-note"), nullptr);
    EXPECT_EQ(blank.accessibleName(),
              "Posture not scored — no seat has read these reviews. A blank reading is not a clean one.");
    renderSeats(
        [] {
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            // The gauges cover a full read, a partial one, a drop, a score with no earlier value
            // and no score at all.
            for (auto gauge : {qevkit::PostureGaugeMini{92, 88, 5, 5}, qevkit::PostureGaugeMini{72, 64, 3, 5},
                               qevkit::PostureGaugeMini{45, 50, 2, 2}, qevkit::PostureGaugeMini{12, std::nullopt, 1, 1},
                               qevkit::PostureGaugeMini{std::nullopt, std::nullopt, 0, 4}})
                row->addWidget(new PostureGaugeView(gauge));
            row->addStretch(1);
            return box;
        },
        "reviewcards_posture_gauges", 720);
}

TEST(SeatScorecardStrip, EachPresentation) {
    // An empty score list keeps the strip's object name and shows only the no-rows text.
    QevSeatScorecardStrip empty({}, true);
    EXPECT_EQ(empty.objectName(), "findings-seat-scorecard-strip");
    EXPECT_EQ(shownText(&empty, "findings-seat-no-rows"), "No seat has raised a finding in this scope yet.");

    // With the flag set and no judged finding, the strip takes the unjudged presentation and its
    // own object name.
    QevSeatScorecardStrip unjudged(kUnjudged, true);
    EXPECT_EQ(unjudged.objectName(), "findings-seat-unjudged");
    EXPECT_EQ(shownText(&unjudged, "findings-seat-unjudged-text"),
              "No finding has been judged. These seats have no record yet.");

    // The same scores over a part-read trail: the full strip, no bars.
    QevSeatScorecardStrip partial(kUnjudged, false);
    EXPECT_EQ(partial.objectName(), "findings-seat-scorecard-strip");
    auto* zizev = partial.findChild<QWidget*>("zizev");
    ASSERT_NE(zizev, nullptr);
    EXPECT_EQ(shownText(zizev, "scorecard-rate"), "not judged");
    EXPECT_EQ(shownText(zizev, "scorecard-coverage"), "3 raised · 3 not yet judged");
    // Unjudged seats in the full strip keep a verdict bar of zero height instead of having none.
    EXPECT_EQ(zizev->findChild<QevSeatVerdictBar*>()->height(), 0);
    EXPECT_EQ(zizev->accessibleName(), "Zizev: not judged. 3 raised · 3 not yet judged.");

    QevSeatScorecardStrip scored(kJudged, true);
    auto* zen = scored.findChild<QWidget*>("zen");
    ASSERT_NE(zen, nullptr);
    EXPECT_EQ(shownText(zen, "scorecard-rate"), "1 of 4 judged refuted · 25%");
    EXPECT_EQ(shownText(zen, "tally-CONFIRMED"), "2 Confirmed");
    EXPECT_EQ(shownText(zen, "tally-ARTIFACT"), "1 Our artifact");
    // This fixes the exact pixel split of a 101-pixel width across three blocks for zen's tallies.
    EXPECT_EQ(QevSeatVerdictBar::blockWidths(qevkit::QevSeatScorecardCopy::segments(kJudged[2]), 101),
              (std::vector<double>{49.5, 24.25, 24.25}));
}

TEST(SeatVerdictNotices, AnErrorHidesTheScoresAndUnreadableRecordsStandAboveThem) {
    // The third argument counts unreadable verdict records; an error string replaces the scores
    // and the partial notice with the unavailable block.
    std::unique_ptr<QWidget> failed(seatVerdictsBlock(kJudged, std::string("Corrupt seat verdict at /v/a.json: x"), 3));
    EXPECT_NE(failed->findChild<QWidget*>("findings-seat-verdicts-unavailable"), nullptr);
    EXPECT_EQ(failed->findChild<QWidget*>("findings-seat-scorecard-strip"), nullptr);
    EXPECT_EQ(failed->findChild<QWidget*>("findings-seat-verdicts-partial"), nullptr);
    auto* body = failed->findChild<QLabel*>("verdicts-body");
    ASSERT_NE(body, nullptr);
    // The error body is selectable with the mouse and ends with the error text exactly as given.
    EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(body->text().endsWith("look identical. Corrupt seat verdict at /v/a.json: x"));

    // One unreadable record puts the partial notice above a full strip, even though none of these
    // scores is judged.
    std::unique_ptr<QWidget> partial(seatVerdictsBlock(kUnjudged, std::nullopt, 1));
    auto* notice = partial->findChild<QWidget*>("findings-seat-verdicts-partial");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->accessibleName().startsWith("1 verdict record could not be read"));
    // Never "nothing has been judged" while part of the trail is unread.
    EXPECT_NE(partial->findChild<QWidget*>("findings-seat-scorecard-strip"), nullptr);
    EXPECT_EQ(partial->findChild<QWidget*>("findings-seat-unjudged"), nullptr);

    // With no unreadable record the same unjudged scores get the unjudged presentation.
    std::unique_ptr<QWidget> whole(seatVerdictsBlock(kUnjudged, std::nullopt, 0));
    EXPECT_NE(whole->findChild<QWidget*>("findings-seat-unjudged"), nullptr);

    // The renders show the partial notice above judged scores and the unavailable block that
    // stands in their place.
    renderSeats([] { return seatVerdictsBlock(kJudged, std::nullopt, 2); }, "reviewcards_scorecard_partial");
    renderSeats(
        [] {
            return seatVerdictsBlock(kJudged,
                                     std::string("Cannot open seat verdict directory /home/ana/.local/share/Vantorel/"
                                                 "qev-seat-verdicts-v1: Not a directory"),
                                     0);
        },
        "reviewcards_verdicts_unavailable");
}
