#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "qevkit/foundation/design/icon_hue.h"

namespace qevkit {

// The product surfaces, each shown in its own hue.
enum class VantorSurface { ivu, oracle, crew, findings, bylaw, decisions, team, overview, projects, settings };

inline constexpr std::array<VantorSurface, 10> allVantorSurfaces{
    VantorSurface::ivu,      VantorSurface::oracle,    VantorSurface::crew, VantorSurface::findings,
    VantorSurface::bylaw,    VantorSurface::decisions, VantorSurface::team, VantorSurface::overview,
    VantorSurface::projects, VantorSurface::settings};

std::string_view rawValue(VantorSurface surface);
std::optional<VantorSurface> vantorSurfaceFromRawValue(std::string_view raw);
IconHue hue(VantorSurface surface);

}  // namespace qevkit
