/*
 * Spreads the ten product surfaces over all six icon hues: three take violet, two each take indigo
 * and sky, and one each takes cyan, orchid and magenta. A value outside the enum falls back to
 * violet.
 */
#include "qevkit/foundation/design/vantor_surface.h"

namespace qevkit {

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
