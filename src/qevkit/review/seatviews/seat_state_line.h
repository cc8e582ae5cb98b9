#pragma once
#include <array>
#include <optional>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/seats/review_seat.h"

namespace qevkit {

// The line under the seat chips: with every seat, how many reviews and
// findings are in view and how many seat runs did not finish; with one
// seat, what that seat did on these reviews.
namespace SeatStateLine {

struct Status {
    std::string text;
    bool isFailure = false;
    bool operator==(const Status&) const = default;
};

Status status(ReviewSeat seat, const SeatTally& tally, bool obsidianHasRun, bool scopedToProject);
// The latest reasons as the worker wrote them, one per line; none without any.
std::optional<std::string> rawDetail(const SeatTally& tally);

// What the line shows, for the widget to draw.
struct Line {
    std::optional<ReviewSeat> seat;
    // Every seat: the counts sentence and, when runs failed, the alert part.
    std::string allText;
    std::optional<std::string> unfinished;
    // One seat: its status, and the tooltip (the raw reasons, else the status).
    Status status;
    std::string tooltip;
    bool operator==(const Line&) const = default;
};
struct Inputs {
    std::int64_t reviews = 0;
    std::int64_t findings = 0;  // all seats
    std::array<SeatTally, 4> tallies{};
    bool obsidianHasRun = false;
    static Inputs of(const SeatBoard& board);
};
Line line(const Inputs& inputs, std::optional<ReviewSeat> selection, bool scopedToProject);

}  // namespace SeatStateLine

}  // namespace qevkit
