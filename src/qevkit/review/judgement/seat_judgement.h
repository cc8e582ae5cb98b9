#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

// The verdict control of one seat finding: the verdict it holds, why none
// can be recorded (when the store failed), and how to record one.
struct SeatVerdictControl {
    std::optional<QevSeatVerdictKind> current;
    std::optional<std::string> unavailable;  // localised
    std::function<void(QevSeatVerdictKind)> record;

    static SeatVerdictControl make(std::optional<QevSeatVerdictKind> current, const std::optional<std::string>& failure,
                                   std::function<void(QevSeatVerdictKind)> record);
};

namespace SeatJudgement {

// The current verdict of a finding: searching the verdicts from the last,
// the first with the same review id and finding key (exact) and the same
// seat (any case).
std::optional<QevSeatVerdictKind> verdictFor(const SeatFinding& finding, std::span<const QevSeatVerdict> verdicts);

// Every finding of a record, seat run by seat run (zizev, echo, zen,
// obsidian), each seat's in its own order.
std::vector<SeatFinding> findingsOf(const std::shared_ptr<const QevReview>& review);

// The finding of a record that most needs a verdict: the first unjudged one
// of the highest severity rank in seat-run order; none when all are judged.
std::optional<SeatFinding> worstUnjudged(const std::shared_ptr<const QevReview>& review,
                                         std::span<const QevSeatVerdict> verdicts);

}  // namespace SeatJudgement

}  // namespace qevkit
