#include "qevkit/foundation/design/vantor_surface.h"

namespace qevkit {

std::string_view rawValue(VantorSurface surface) {
    switch (surface) {
        case VantorSurface::ivu: return "ivu";
        case VantorSurface::oracle: return "oracle";
        case VantorSurface::crew: return "crew";
        case VantorSurface::findings: return "findings";
        case VantorSurface::bylaw: return "bylaw";
        case VantorSurface::decisions: return "decisions";
        case VantorSurface::team: return "team";
        case VantorSurface::overview: return "overview";
        case VantorSurface::projects: return "projects";
        case VantorSurface::settings: return "settings";
    }
    return "ivu";
}

std::optional<VantorSurface> vantorSurfaceFromRawValue(std::string_view raw) {
    for (VantorSurface surface : allVantorSurfaces)
        if (rawValue(surface) == raw) return surface;
    return std::nullopt;
}

IconHue hue(VantorSurface surface) {
    switch (surface) {
        case VantorSurface::ivu:
        case VantorSurface::oracle:
        case VantorSurface::settings: return IconHue::violet;
        case VantorSurface::crew: return IconHue::cyan;
        case VantorSurface::findings:
        case VantorSurface::overview: return IconHue::indigo;
        case VantorSurface::bylaw: return IconHue::orchid;
        case VantorSurface::decisions:
        case VantorSurface::projects: return IconHue::sky;
        case VantorSurface::team: return IconHue::magenta;
    }
    return IconHue::violet;
}

}  // namespace qevkit
