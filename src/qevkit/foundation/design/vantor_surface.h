/*
 * Declares the product surfaces, their name table and an ordered list of all ten, plus the
 * function that gives each surface its icon hue.
 */
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/icon_hue.h"

namespace qevkit {

// The product surfaces, each shown in its own hue.
enum class VantorSurface { ivu, oracle, crew, findings, bylaw, decisions, team, overview, projects, settings };

// Each raw name equals the case name, and the rows follow declaration order.
inline constexpr EnumName<VantorSurface> kVantorSurfaceNames[] = {
    {VantorSurface::ivu, "ivu"},           {VantorSurface::oracle, "oracle"},
    {VantorSurface::crew, "crew"},         {VantorSurface::findings, "findings"},
    {VantorSurface::bylaw, "bylaw"},       {VantorSurface::decisions, "decisions"},
    {VantorSurface::team, "team"},         {VantorSurface::overview, "overview"},
    {VantorSurface::projects, "projects"}, {VantorSurface::settings, "settings"},
};
constexpr std::span<const EnumName<VantorSurface>> enumNames(VantorSurface) { return kVantorSurfaceNames; }
static_assert(isNameTable(kVantorSurfaceNames));

// Listed in declaration order. The size is fixed at 10 in the type, so a new surface must be added
// here and the size raised by hand.
inline constexpr std::array<VantorSurface, 10> allVantorSurfaces{
    VantorSurface::ivu,      VantorSurface::oracle,    VantorSurface::crew, VantorSurface::findings,
    VantorSurface::bylaw,    VantorSurface::decisions, VantorSurface::team, VantorSurface::overview,
    VantorSurface::projects, VantorSurface::settings};

IconHue hue(VantorSurface surface);

}  // namespace qevkit
