// The posture chip's bands, change, coverage and spoken sentence.
#include <gtest/gtest.h>

#include "qevkit/findings/cards/posture_gauge.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkit;

namespace {

// Builds an expected fill: a band's light and dark hex at 0.1 opacity, so each case below gives
// only the two hex values.
ColorToken faint(std::uint32_t light, std::uint32_t dark) {
    return ColorToken{Rgba::fromHex(light, 0.1), Rgba::fromHex(dark, 0.1)};
}

}  // namespace

// Each band is checked at its top and bottom score, so a boundary that slips by one fails here:
// 81–100 is signal, 61–80 blue, 31–60 beacon, 0–30 alert. An absent score takes the beacon colour,
// but its dark fill differs from the scored beacon band's.
TEST(PostureGaugeMini, BandsTakeTheirColoursAtBothEdges) {
    const ColorToken blue = ColorToken::adaptive(0x1D4ED8, 0x60A5FA);
    struct Case {
        std::optional<std::int64_t> score;
        ColorToken color, fill;
    } cases[] = {
        {100, Theme::signal, faint(0xD4EDDF, 0x1A3D2E)},
        {81, Theme::signal, faint(0xD4EDDF, 0x1A3D2E)},
        {80, blue, faint(0xD6E4F7, 0x1A2740)},
        {61, blue, faint(0xD6E4F7, 0x1A2740)},
        {60, Theme::beacon, faint(0xF0E2C4, 0x3D2E14)},
        {31, Theme::beacon, faint(0xF0E2C4, 0x3D2E14)},
        {30, Theme::alert, faint(0xF0D4D0, 0x3D1A18)},
        {0, Theme::alert, faint(0xF0D4D0, 0x3D1A18)},
        {std::nullopt, Theme::beacon, faint(0xF0E2C4, 0xF5B043)},
    };
    for (const auto& c : cases) {
        // No previous score and coverage of 1 of 1 keep the change and the coverage note out of
        // play, so only the score decides the colours.
        const PostureGaugeMini gauge{c.score, std::nullopt, 1, 1};
        SCOPED_TRACE(c.score ? std::to_string(*c.score) : "none");
        EXPECT_EQ(gauge.gaugeColor(), c.color);
        EXPECT_EQ(gauge.gaugeBackgroundColor(), c.fill);
    }
}

// Only measured below total gives a note. Equal counts, 0 of 0 and 6 of 5 all show none. The note
// also lengthens the spoken sentence. The change is the signed difference from the previous score
// (70 after 64 gives "+6"). An equal score gives no change, and so does an unscored gauge.
TEST(PostureGaugeMini, TextsNoteAndChange) {
    struct Case {
        std::optional<std::int64_t> score, previous;
        std::int64_t measured, total;
        std::string shown;
        std::optional<std::string> note;
        std::optional<std::string> change;
        std::string spoken;
    } cases[] = {
        // Unscored: nothing follows "not scored", even with a previous score.
        {std::nullopt, 50, 0, 4, "not scored", std::nullopt, std::nullopt,
         "Posture not scored — no seat has read these reviews. A blank reading is not a clean one."},
        {72, std::nullopt, 3, 5, "72", "read 3 of 5", std::nullopt,
         "Posture 72 of 100 — read 3 of 5. A score over part of the board is not a score of the board."},
        {72, std::nullopt, 5, 5, "72", std::nullopt, std::nullopt, "Posture 72 of 100"},
        {72, std::nullopt, 0, 0, "72", std::nullopt, std::nullopt, "Posture 72 of 100"},
        {72, std::nullopt, 6, 5, "72", std::nullopt, std::nullopt, "Posture 72 of 100"},
        {70, 64, 1, 1, "70", std::nullopt, "+6", "Posture 70 of 100"},
        {64, 70, 1, 1, "64", std::nullopt, "-6", "Posture 64 of 100"},
        {70, 70, 1, 1, "70", std::nullopt, std::nullopt, "Posture 70 of 100"},
    };
    for (const auto& c : cases) {
        const PostureGaugeMini gauge{c.score, c.previous, c.measured, c.total};
        SCOPED_TRACE(c.shown + " " + std::to_string(c.measured) + "/" + std::to_string(c.total));
        EXPECT_EQ(gauge.scoreText(), c.shown);
        EXPECT_EQ(gauge.shownNote(), c.note);
        EXPECT_EQ(gauge.spokenLabel(), c.spoken);
        const auto change = gauge.change();
        // The change is compared by its text only, so both sides become an optional string.
        EXPECT_EQ(change ? std::optional(change->text) : std::nullopt, c.change);
        if (change) {
            // The change colour follows its sign: text starting with '+' must be signal, anything
            // else alert.
            EXPECT_EQ(change->color, change->text[0] == '+' ? Theme::signal : Theme::alert);
        }
    }
}
