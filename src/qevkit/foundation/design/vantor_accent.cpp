/*
 * Chooses the two gradient colours of each accent's plate and their matching alias strings:
 * vantorel draws from the sky and indigo icon hues, any other accent from IvuColor core and deep.
 */
#include "qevkit/foundation/design/vantor_accent.h"

#include "qevkit/foundation/design/icon_hue.h"

namespace qevkit {

ColorToken plateTop(VantorAccent accent) {
    return accent == VantorAccent::vantorel ? color(IconHue::sky) : IvuColor::core;
}

ColorToken plateBottom(VantorAccent accent) {
    return accent == VantorAccent::vantorel ? color(IconHue::indigo) : IvuColor::deep;
}

std::string_view plateTopFigma(VantorAccent accent) {
    return accent == VantorAccent::vantorel ? "color/icon-sky" : "color/ivu-core";
}

std::string_view plateBottomFigma(VantorAccent accent) {
    return accent == VantorAccent::vantorel ? "color/icon-indigo" : "color/ivu-deep";
}

// Both accents share one on-accent colour, so the argument is ignored.
ColorToken onAccent(VantorAccent) { return IvuColor::onAccent; }

}  // namespace qevkit
