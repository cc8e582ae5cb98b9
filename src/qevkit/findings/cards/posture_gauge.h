#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

// The posture chip of the seats row: the board's score coloured by band,
// its move since the last acknowledge-all and how much of the board the
// seats read. A value, built afresh on every redraw.
struct PostureGaugeMini {
    std::optional<std::int64_t> score;          // 0 to 100; none: not scored
    std::optional<std::int64_t> previousScore;  // the score before the last acknowledge-all
    std::int64_t measured = 0;                  // shown reviews some seat read
    std::int64_t total = 0;                     // shown reviews

    bool operator==(const PostureGaugeMini&) const = default;

    // "read 3 of 5" while the seats read only part of the board.
    static std::optional<std::string> coverageNote(std::int64_t measured, std::int64_t total);
    static std::string spokenLabel(std::optional<std::int64_t> score);
    // Also the tooltip: a blank reading is never passed off as a clean one.
    static std::string spokenLabel(std::optional<std::int64_t> score, std::int64_t measured, std::int64_t total);

    // Dot, texts and border.
    ColorToken gaugeColor() const;
    // The capsule's fill, already at its 10 % opacity.
    ColorToken gaugeBackgroundColor() const;

    struct Change {
        std::string text;  // "+6" or "-6"
        ColorToken color;
        bool operator==(const Change&) const = default;
    };
    // Only when both scores are there and differ.
    std::optional<Change> change() const;
    // The number as shown, or "not scored".
    std::string scoreText() const;
    // The coverage note of a scored gauge; none for an unscored one.
    std::optional<std::string> shownNote() const;
    std::string spokenLabel() const { return spokenLabel(score, measured, total); }
};

}  // namespace qevkit
