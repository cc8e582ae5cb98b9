/*
 * Maps each review seat to its fixed display name, symbol and colour, and to its localised lens
 * and question, through one static table.
 */
#include "qevkit/review/seats/review_seat.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

struct SeatRow {
    std::string_view displayName;
    std::string_view glyph;
    const char* lensKey;
    const char* questionKey;
    ColorToken color;
};

const SeatRow& row(ReviewSeat seat) {
    static constexpr SeatRow kRows[] = {
        {"Zizev", "clock.arrow.circlepath", "qev.seat.lens.zizev", "qev.seat.question.zizev", SeatPalette::zizev},
        {"Zovo", "quote.bubble", "qev.seat.lens.echo", "qev.seat.question.echo", SeatPalette::echo},
        {"Duz", "curlybraces", "qev.seat.lens.zen", "qev.seat.question.zen", SeatPalette::zen},
        {"Vavuvude", "scope", "qev.seat.lens.obsidian", "qev.seat.question.obsidian", SeatPalette::obsidian},
    };
    // The table is indexed by the enum's value, so its rows must stay in zizev, echo, zen,
    // obsidian order.
    return kRows[static_cast<std::size_t>(seat)];
}

}  // namespace

std::optional<ReviewSeat> reviewSeatFromMemberKey(std::string_view name) {
    // Example: " Echo " trims to "Echo", lower-cases to "echo" and maps to ReviewSeat::echo; a
    // name matching no raw value gives an empty optional.
    return fromRawValue<ReviewSeat>(UnicodeText::lowercased(UnicodeText::trimmed(name)));
}

std::string_view displayName(ReviewSeat seat) { return row(seat).displayName; }
std::string_view glyph(ReviewSeat seat) { return row(seat).glyph; }
std::string lens(ReviewSeat seat) { return L10n::shared().t(row(seat).lensKey); }
std::string question(ReviewSeat seat) { return L10n::shared().t(row(seat).questionKey); }
// Joins the two localised strings with a colon and a blank.
std::string role(ReviewSeat seat) { return lens(seat) + ": " + question(seat); }
ColorToken color(ReviewSeat seat) { return row(seat).color; }

}  // namespace qevkit
