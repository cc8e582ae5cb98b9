#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace qevkit {

// The two accents whose gradient plates fill primary buttons.
enum class VantorAccent { vantorel, qevPipeline };

inline constexpr EnumName<VantorAccent> kVantorAccentNames[] = {
    {VantorAccent::vantorel, "VL"},
    {VantorAccent::qevPipeline, "QEV"},
};
constexpr std::span<const EnumName<VantorAccent>> enumNames(VantorAccent) { return kVantorAccentNames; }
static_assert(isNameTable(kVantorAccentNames));

inline constexpr std::array<VantorAccent, 2> allVantorAccents{VantorAccent::vantorel, VantorAccent::qevPipeline};

// The plate runs from the top colour at the leading edge to the bottom
// colour at the trailing edge.
ColorToken plateTop(VantorAccent accent);
ColorToken plateBottom(VantorAccent accent);
std::string_view plateTopFigma(VantorAccent accent);
std::string_view plateBottomFigma(VantorAccent accent);
// Text and icons on either plate.
ColorToken onAccent(VantorAccent accent);

}  // namespace qevkit
