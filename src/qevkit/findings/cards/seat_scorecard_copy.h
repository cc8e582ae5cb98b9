#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/verdicts/qev_seat_score.h"
#include "qevkit/review/verdicts/qev_seat_verdict_kind.h"

namespace qevkit {

// One row of the seat scorecard strip: a reviewer seat, or another panel
// member's key shown as a name of its own.
struct QevSeatScorecardRow {
    std::optional<ReviewSeat> seat;  // none for a key that names none of the four
    std::string name;
    QevSeatScore score;

    const std::string& id() const { return score.seat; }
    bool operator==(const QevSeatScorecardRow&) const = default;
};

// How each seat's findings held up under the operator's own verdicts: the
// strip's order, texts, tallies and bar segments.
namespace QevSeatScorecardCopy {

struct Tally {
    QevSeatVerdictKind kind;
    std::int64_t count = 0;
    bool operator==(const Tally&) const = default;
};

struct Segment {
    QevSeatVerdictKind kind;
    double fraction = 0;  // of the seat's judged findings
    bool operator==(const Segment&) const = default;
};

// empty: no scores; unjudged: nothing judged over a trail read in full;
// scored: everything else. A partly read trail never claims "unjudged".
enum class Presentation { empty, unjudged, scored };

Presentation presentation(std::span<const QevSeatScore> scores, bool trailComplete);
// The four seats first in seat order (one row each), then other keys by
// name in code-point order.
std::vector<QevSeatScorecardRow> rows(std::span<const QevSeatScore> scores);
// "not judged" or "1 of 8 judged refuted · 13%".
std::string rate(const QevSeatScore& score);
// "no findings raised", "5 raised · all judged", "6 raised · 2 not yet judged".
std::string coverage(const QevSeatScore& score);
std::vector<Tally> tallies(const QevSeatScore& score);
std::vector<Segment> segments(const QevSeatScore& score);
// "Duz: 1 of 4 judged refuted · 25%. 6 raised · 2 not yet judged."
std::string spokenRow(const QevSeatScorecardRow& row);

ColorToken kindColor(QevSeatVerdictKind kind);
// The row's stripe, symbol and name colour: the seat's, else muted.
ColorToken rowColor(const QevSeatScorecardRow& row);
std::string rowGlyph(const QevSeatScorecardRow& row);
// The rate is drawn in the beacon colour once anything is judged.
ColorToken rateColor(const QevSeatScore& score);

}  // namespace QevSeatScorecardCopy

// What stands in the seats row about the verdict trail: the unavailable
// notice alone, the partial notice over the strip, or the strip alone.
namespace QevSeatVerdictNoticeCopy {

// "3 verdict records could not be read and are not counted below. …"
std::string partial(std::int64_t unreadable);

struct Choice {
    enum class Kind { unavailable, partial, strip };
    Kind kind = Kind::strip;
    std::string reason;  // unavailable: the store's error text; partial: the sentence
    bool trailComplete = true;
    bool operator==(const Choice&) const = default;
};
// Any error text, also an empty one, hides the scores.
Choice choose(const std::optional<std::string>& storeError, std::int64_t unreadable);
// The unavailable notice's body with the reason filled in.
std::string unavailableBody(const std::string& reason);

}  // namespace QevSeatVerdictNoticeCopy

}  // namespace qevkit
