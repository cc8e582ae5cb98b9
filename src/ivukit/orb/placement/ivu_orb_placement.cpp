/*
 * Maps placement modes and orb sizes to their stored words, menu text keys and diameters, derives
 * every window measure from the diameter, and computes the window origin for a corner mode.
 * Parsing loops over allCases through rawValue, so each stored word parses back to its own mode.
 * cornerOrigin places the disc by cornerInset from the chosen edges and then subtracts the
 * geometry's inset to get the window origin.
 */
#include "ivukit/orb/placement/ivu_orb_placement.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

namespace IvuOrbPlacements {

std::string_view rawValue(IvuOrbPlacement mode) {
    switch (mode) {
        case IvuOrbPlacement::roam: return "roam";
        case IvuOrbPlacement::free: return "free";
        case IvuOrbPlacement::bottomRight: return "br";
        case IvuOrbPlacement::bottomLeft: return "bl";
        case IvuOrbPlacement::topRight: return "tr";
        case IvuOrbPlacement::topLeft: return "tl";
    }
    // Reached only for a value outside the enumerators; it falls back to the word for free.
    return "free";
}

std::optional<IvuOrbPlacement> fromRawValue(std::string_view raw) {
    for (const auto mode : allCases)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

std::string_view titleKey(IvuOrbPlacement mode) {
    switch (mode) {
        case IvuOrbPlacement::roam: return "qev.ivuOrb.placeRoam";
        case IvuOrbPlacement::free: return "qev.ivuOrb.placeFree";
        case IvuOrbPlacement::bottomRight: return "qev.ivuOrb.placeBottomRight";
        case IvuOrbPlacement::bottomLeft: return "qev.ivuOrb.placeBottomLeft";
        case IvuOrbPlacement::topRight: return "qev.ivuOrb.placeTopRight";
        case IvuOrbPlacement::topLeft: return "qev.ivuOrb.placeTopLeft";
    }
    return "qev.ivuOrb.placeFree";
}

}  // namespace IvuOrbPlacements

namespace IvuOrbSizes {

std::string_view rawValue(IvuOrbSize size) {
    switch (size) {
        case IvuOrbSize::small: return "small";
        case IvuOrbSize::medium: return "medium";
        case IvuOrbSize::large: return "large";
    }
    return "medium";
}

std::optional<IvuOrbSize> fromRawValue(std::string_view raw) {
    for (const auto size : allCases)
        if (rawValue(size) == raw) return size;
    return std::nullopt;
}

std::string_view titleKey(IvuOrbSize size) {
    switch (size) {
        case IvuOrbSize::small: return "qev.ivuOrb.sizeSmall";
        case IvuOrbSize::medium: return "qev.ivuOrb.sizeMedium";
        case IvuOrbSize::large: return "qev.ivuOrb.sizeLarge";
    }
    return "qev.ivuOrb.sizeMedium";
}

double points(IvuOrbSize size) {
    switch (size) {
        case IvuOrbSize::small: return 82;
        case IvuOrbSize::medium: return 101;
        case IvuOrbSize::large: return 126;
    }
    // A value outside the enumerators gets the medium diameter.
    return 101;
}

}  // namespace IvuOrbSizes

// Example: medium D = 101 gives ceil(232.3) = 233, so the inset is (233 − 101) / 2 = 66.
double IvuOrbPanelGeometry::squareSide() const { return std::ceil(2.3 * diameter()); }

double IvuOrbPanelGeometry::topStrip() const { return std::ceil(0.09 * diameter()); }

double IvuOrbPanelGeometry::chipFontSize() const {
    // std::round takes halves away from zero.
    const double halved = std::round(0.2 * diameter()) / 2;
    return std::min(std::max(halved, 9.0), 11.5);
}

// Small 82 gives 19, medium 101 gives 23, large 126 gives 28.
double IvuOrbPanelGeometry::roamMargin() const { return std::ceil(0.22 * diameter()); }

IvuPoint cornerOrigin(IvuOrbPlacement mode, const IvuRect& visible, const IvuOrbPanelGeometry& geometry) {
    constexpr double inset = IvuOrbPlacements::cornerInset;
    const double d = geometry.diameter();
    const double left = visible.minX() + inset;
    const double right = visible.maxX() - inset - d;
    const double bottom = visible.minY() + inset;
    const double top = visible.maxY() - inset - d;
    // Starts at bottom-left, so bottomLeft and every non-corner mode take the default branch and
    // stay there.
    IvuPoint disc{left, bottom};
    switch (mode) {
        case IvuOrbPlacement::bottomRight: disc = {right, bottom}; break;
        case IvuOrbPlacement::topRight: disc = {right, top}; break;
        case IvuOrbPlacement::topLeft: disc = {left, top}; break;
        default: break;
    }
    // Example: medium at bottomRight in a visible frame {0, 0, 1440, 900} puts the disc at (1317,
    // 22) and the window origin at (1251, −44); the window can overhang the frame because it is
    // wider than the disc.
    return {disc.x - geometry.inset(), disc.y - geometry.inset()};
}

}  // namespace ivukit
