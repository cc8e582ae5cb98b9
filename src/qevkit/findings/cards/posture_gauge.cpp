/*
 * Derives the posture chip's texts and colours from its score and coverage. The score maps to a
 * band, and the band picks both the dot colour and the faint fill. The spoken label adds a
 * coverage note only when the gauge is scored and the seats read part of the board.
 */
#include "qevkit/findings/cards/posture_gauge.h"

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

enum class Band { unscored, strong, good, fair, poor };

// Bounds are inclusive: 81–100 strong, 61–80 good, 31–60 fair. Any other score falls to poor,
// whether it is 0–30 or outside 0–100 (such as 101 or -5).
Band bandOf(std::optional<std::int64_t> score) {
    if (!score) return Band::unscored;
    if (*score >= 81 && *score <= 100) return Band::strong;
    if (*score >= 61 && *score <= 80) return Band::good;
    if (*score >= 31 && *score <= 60) return Band::fair;
    return Band::poor;
}

// Light and dark share the same 10% alpha; only the base hex differs.
constexpr ColorToken faint(std::uint32_t light, std::uint32_t dark) {
    return ColorToken{Rgba::fromHex(light, 0.1), Rgba::fromHex(dark, 0.1)};
}

}  // namespace

std::optional<std::string> PostureGaugeMini::coverageNote(std::int64_t measured, std::int64_t total) {
    // There is no note when total is below 1 or when measured reaches or passes total. So 3 of 5
    // gives "read 3 of 5", while 5 of 5 and 6 of 5 give none.
    if (total < 1 || measured >= total) return std::nullopt;
    return L10n::shared().t("vl.qev.readOf",
                            {{"measured", std::to_string(measured)}, {"total", std::to_string(total)}});
}

std::string PostureGaugeMini::spokenLabel(std::optional<std::int64_t> score) {
    if (!score) return L10n::shared().t("vl.qev.postureNotScoredNoSeat");
    return L10n::shared().t("vl.qev.postureOf100", {{"score", std::to_string(*score)}});
}

std::string PostureGaugeMini::spokenLabel(std::optional<std::int64_t> score, std::int64_t measured,
                                          std::int64_t total) {
    // An unscored gauge ignores coverage and reads only as not scored.
    if (!score) return spokenLabel(score);
    if (auto note = coverageNote(measured, total))
        return L10n::shared().t("vl.qev.postureOf100AScore", {{"score", std::to_string(*score)}, {"note", *note}});
    return spokenLabel(score);
}

ColorToken PostureGaugeMini::gaugeColor() const {
    switch (bandOf(score)) {
        case Band::strong: return Theme::signal;
        case Band::good: return ColorToken::adaptive(0x1D4ED8, 0x60A5FA);
        case Band::unscored:
        case Band::fair: return Theme::beacon;
        case Band::poor: return Theme::alert;
    }
    // Reached only if bandOf yields a value outside the enumerators; it matches the fair colour.
    return Theme::beacon;
}

ColorToken PostureGaugeMini::gaugeBackgroundColor() const {
    switch (bandOf(score)) {
        // The unscored fill takes the beacon's own dark value, brighter than the fair band's.
        case Band::unscored: return faint(0xF0E2C4, 0xF5B043);
        case Band::strong: return faint(0xD4EDDF, 0x1A3D2E);
        case Band::good: return faint(0xD6E4F7, 0x1A2740);
        case Band::fair: return faint(0xF0E2C4, 0x3D2E14);
        case Band::poor: return faint(0xF0D4D0, 0x3D1A18);
    }
    return faint(0xF0E2C4, 0xF5B043);
}

std::optional<PostureGaugeMini::Change> PostureGaugeMini::change() const {
    // Take 64 after 70: the delta is -6, and to_string already writes the minus. Only a rise gets
    // an explicit "+", as in "+6".
    if (!score || !previousScore || *score == *previousScore) return std::nullopt;
    const std::int64_t delta = *score - *previousScore;
    if (delta > 0) return Change{"+" + std::to_string(delta), Theme::signal};
    return Change{std::to_string(delta), Theme::alert};
}

std::string PostureGaugeMini::scoreText() const {
    return score ? std::to_string(*score) : L10n::shared().t("vl.qev.notScored");
}

std::optional<std::string> PostureGaugeMini::shownNote() const {
    if (!score) return std::nullopt;
    return coverageNote(measured, total);
}

}  // namespace qevkit
