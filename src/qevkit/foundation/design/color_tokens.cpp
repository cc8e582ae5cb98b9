/*
 * Holds each palette's rows, with their design-token names and in design-file order, as constant
 * arrays. `table` returns a span over an array. `byFigmaName` builds a name-to-token map from the
 * same rows on its first call and returns that one map afterwards.
 */
#include "qevkit/foundation/design/color_tokens.h"

namespace qevkit {
namespace {

// `emplace` keeps the first row for a name, so a later row with the same name would be ignored;
// each name is copied into a `std::string` key.
ColorTokenMap mapOf(std::span<const NamedColorToken> rows) {
    ColorTokenMap map;
    for (const auto& row : rows) map.emplace(row.figmaName, row.token);
    return map;
}

// The rows hold copies of the tokens, and the order here is the order `table` reports.
constexpr NamedColorToken kVantorRows[] = {
    {"vantor-ink", VantorColor::ink},
    {"vantor-muted", VantorColor::muted},
    {"vantor-panel", VantorColor::panel},
    {"vantor-panel-elevated", VantorColor::panelElevated},
    {"vantor-border", VantorColor::border},
    {"workspace-rail", VantorColor::workspaceRail},
    {"workspace-elevated", VantorColor::workspaceElevated},
    {"workspace-ink", VantorColor::workspaceInk},
    {"workspace-muted", VantorColor::workspaceMuted},
};

// "attention" and "stale" hold equal colours but stay separate keys under their own names.
constexpr NamedColorToken kStateRows[] = {
    {"observed", StateColor::observed},     {"attention", StateColor::attention},     {"blocked", StateColor::blocked},
    {"unverified", StateColor::unverified}, {"unavailable", StateColor::unavailable}, {"stale", StateColor::stale},
};

constexpr NamedColorToken kIvuRows[] = {
    {"ivu-canvas", IvuColor::canvas},
    {"ivu-card", IvuColor::card},
    {"ivu-card-raised", IvuColor::cardRaised},
    {"ivu-line", IvuColor::line},
    {"ivu-night", IvuColor::night},
    {"ivu-night-elevated", IvuColor::nightElevated},
    {"ivu-on-night", IvuColor::onNight},
    {"ivu-on-night-muted", IvuColor::onNightMuted},
    {"ivu-core", IvuColor::core},
    {"ivu-deep", IvuColor::deep},
    {"ivu-on-accent", IvuColor::onAccent},
};

// The four stops all come from the single plasma set `ivu`, and each one is fixed.
constexpr NamedColorToken kPlasmaRows[] = {
    {"ivu-plasma-ivu-a", IvuPlasma::ivu.a},
    {"ivu-plasma-ivu-a-soft", IvuPlasma::ivu.aSoft},
    {"ivu-plasma-ivu-b", IvuPlasma::ivu.b},
    {"ivu-plasma-ivu-c", IvuPlasma::ivu.c},
};

}  // namespace

std::span<const NamedColorToken> VantorColor::table() { return kVantorRows; }
const ColorTokenMap& VantorColor::byFigmaName() {
    // A function-local static is built once, with thread-safe initialization, so the returned
    // reference stays valid for the rest of the program.
    static const ColorTokenMap map = mapOf(kVantorRows);
    return map;
}

std::span<const NamedColorToken> StateColor::table() { return kStateRows; }
const ColorTokenMap& StateColor::byFigmaName() {
    static const ColorTokenMap map = mapOf(kStateRows);
    return map;
}

std::span<const NamedColorToken> IvuColor::table() { return kIvuRows; }
const ColorTokenMap& IvuColor::byFigmaName() {
    static const ColorTokenMap map = mapOf(kIvuRows);
    return map;
}

std::span<const NamedColorToken> IvuPlasma::table() { return kPlasmaRows; }
const ColorTokenMap& IvuPlasma::byFigmaName() {
    static const ColorTokenMap map = mapOf(kPlasmaRows);
    return map;
}

}  // namespace qevkit
