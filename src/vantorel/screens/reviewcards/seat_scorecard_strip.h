#pragma once
#include <QWidget>
#include <vector>

#include "qevkit/findings/cards/seat_scorecard_copy.h"

namespace vantorel {

// The bar of one seat's verdicts: one block per verdict kind, as wide as
// its share of the judged findings, 1 point apart; no height when nothing
// is judged. Decorative.
class QevSeatVerdictBar : public QWidget {
    Q_OBJECT
public:
    explicit QevSeatVerdictBar(std::vector<qevkit::QevSeatScorecardCopy::Segment> segments, QWidget* parent = nullptr);
    const std::vector<qevkit::QevSeatScorecardCopy::Segment>& segments() const { return segments_; }
    // Each block's width at a bar width: fraction × width − 1, never below 0.
    static std::vector<double> blockWidths(const std::vector<qevkit::QevSeatScorecardCopy::Segment>& segments,
                                           double width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<qevkit::QevSeatScorecardCopy::Segment> segments_;
};

// One seat's row: its stripe, name and symbol, refuted rate, verdict bar,
// coverage and tallies. Read out as one sentence. Object name: the seat key,
// with "scorecard-rate", "scorecard-coverage" and "tally-<kind>".
class QevSeatScorecardRowView : public QWidget {
    Q_OBJECT
public:
    explicit QevSeatScorecardRowView(const qevkit::QevSeatScorecardRow& row, QWidget* parent = nullptr);
};

// How each seat's findings held up under the operator's verdicts. Object
// names: "findings-seat-scorecard-strip" (with "findings-seat-no-rows" when
// no seat raised anything), or the single line "findings-seat-unjudged".
class QevSeatScorecardStrip : public QWidget {
    Q_OBJECT
public:
    QevSeatScorecardStrip(const std::vector<qevkit::QevSeatScore>& scores, bool trailComplete,
                          QWidget* parent = nullptr);
    qevkit::QevSeatScorecardCopy::Presentation presentation() const { return presentation_; }

private:
    qevkit::QevSeatScorecardCopy::Presentation presentation_;
};

}  // namespace vantorel
