#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

// The four reviewer seats of a review panel, in the order they are listed
// wherever all seats are walked. obsidian is the deep seat: the record
// keeps its panel status apart from the other three.
enum class ReviewSeat { zizev, echo, zen, obsidian };

inline constexpr std::array<ReviewSeat, 4> kAllReviewSeats = {ReviewSeat::zizev, ReviewSeat::echo, ReviewSeat::zen,
                                                              ReviewSeat::obsidian};

// Also the seat's id and the name the review worker gives its member.
inline constexpr EnumName<ReviewSeat> kReviewSeatNames[] = {{ReviewSeat::zizev, "zizev"},
                                                            {ReviewSeat::echo, "echo"},
                                                            {ReviewSeat::zen, "zen"},
                                                            {ReviewSeat::obsidian, "obsidian"}};
constexpr std::span<const EnumName<ReviewSeat>> enumNames(ReviewSeat) { return kReviewSeatNames; }
static_assert(isNameTable(kReviewSeatNames));

inline std::string_view memberKey(ReviewSeat seat) { return rawValue(seat); }

// A member's name: trimmed, lower-cased, then as the raw value.
std::optional<ReviewSeat> reviewSeatFromMemberKey(std::string_view name);

// Fixed, not localised: "Zizev", "Zovo", "Duz", "Vavuvude".
std::string_view displayName(ReviewSeat seat);
// The seat's symbol name.
std::string_view glyph(ReviewSeat seat);
// Localised: what the seat looks at, the question it asks, and both as
// "<lens>: <question>".
std::string lens(ReviewSeat seat);
std::string question(ReviewSeat seat);
std::string role(ReviewSeat seat);

// One adaptive colour per seat.
struct SeatPalette {
    SeatPalette() = delete;
    static constexpr ColorToken zizev = ColorToken::adaptive(0x0F766E, 0x2DD4BF);
    static constexpr ColorToken echo = ColorToken::adaptive(0x86198F, 0xE879F9);
    static constexpr ColorToken zen = ColorToken::adaptive(0x4338CA, 0x818CF8);
    static constexpr ColorToken obsidian = ColorToken::adaptive(0x27272A, 0xE4E4E7);
};

ColorToken color(ReviewSeat seat);

}  // namespace qevkit
