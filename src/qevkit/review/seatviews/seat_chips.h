#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/seats/review_seat.h"

namespace qevkit {

// The chips that pick whose findings the seat view shows: "All", then one
// per seat with a count word. A seat that failed, refused, was not on the
// panel or (the deep seat) never ran shows a word instead of a number.
namespace SeatControl {

struct CountLabel {
    std::string text;
    bool isFailure = false;
    bool operator==(const CountLabel&) const = default;
};

// `seat` none is the All chip; `tally` none reads as all zeros.
CountLabel countLabel(std::optional<ReviewSeat> seat, std::int64_t count, const std::optional<SeatTally>& tally,
                      bool obsidianHasRun);
std::string accessibilityLabel(std::optional<ReviewSeat> seat, std::int64_t count, const std::string& label,
                               bool notRun, bool scopedToProject);

// What the board says about the seats, gathered once.
struct Inputs {
    std::array<std::int64_t, 4> counts{};  // per seat, in seat order
    std::array<SeatTally, 4> tallies{};
    bool obsidianHasRun = false;
    static Inputs of(const SeatBoard& board);
};

// One chip as drawn.
struct Chip {
    std::optional<ReviewSeat> seat;
    bool selected = false;
    ColorToken color;
    std::string glyph;
    std::string name;
    CountLabel count;
    std::string accessibilityLabel;
    std::string tooltip;
    std::string objectName;  // "findings-seat-all", "findings-seat-zen"...
    bool operator==(const Chip&) const = default;
};
std::vector<Chip> chips(const Inputs& inputs, std::optional<ReviewSeat> selection, bool scopedToProject);

}  // namespace SeatControl

}  // namespace qevkit
