#pragma once
#include <string>

#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/seats/review_seat.h"

namespace qevkit {

// The honest words for a seat with nothing to show: an empty list is a
// clean result only when the seat ran and found nothing.
namespace SeatEmptyCopy {

struct Copy {
    std::string title;
    std::string body;
    bool operator==(const Copy&) const = default;
};

Copy copy(ReviewSeat seat, const SeatTally& tally, bool obsidianHasRun, bool scopedToProject, bool severityFiltered);

// The host marks the glyph as a failure when the seat failed and never finished.
inline bool isFailure(const SeatTally& tally) { return tally.failed >= 1 && tally.ran == 0; }

}  // namespace SeatEmptyCopy

}  // namespace qevkit
