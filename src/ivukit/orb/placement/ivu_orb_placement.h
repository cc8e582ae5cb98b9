#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "ivukit/orb/placement/ivu_orb_geometry.h"
#include "ivukit/voice/vocabulary/ivu_orb_size.h"

namespace ivukit {

// Where the floating orb sits; the declaration order is the menu's order.
enum class IvuOrbPlacement { roam, free, bottomRight, bottomLeft, topRight, topLeft };

namespace IvuOrbPlacements {
inline constexpr std::array<IvuOrbPlacement, 6> allCases{IvuOrbPlacement::roam,        IvuOrbPlacement::free,
                                                         IvuOrbPlacement::bottomRight, IvuOrbPlacement::bottomLeft,
                                                         IvuOrbPlacement::topRight,    IvuOrbPlacement::topLeft};
inline constexpr IvuOrbPlacement defaultMode = IvuOrbPlacement::free;
// Points between the disc and the visible frame's edges in a corner.
inline constexpr double cornerInset = 22;

// The stored word: "roam", "free", "br", "bl", "tr", "tl".
std::string_view rawValue(IvuOrbPlacement mode);
// Exact, case-sensitive; any other text is no mode.
std::optional<IvuOrbPlacement> fromRawValue(std::string_view raw);
// A drag always ends where the user let go.
inline constexpr IvuOrbPlacement afterDrag(IvuOrbPlacement) { return IvuOrbPlacement::free; }
// The menu title's text key.
std::string_view titleKey(IvuOrbPlacement mode);
}  // namespace IvuOrbPlacements

namespace IvuOrbSizes {
inline constexpr std::array<IvuOrbSize, 3> allCases{IvuOrbSize::small, IvuOrbSize::medium, IvuOrbSize::large};
inline constexpr IvuOrbSize defaultSize = IvuOrbSize::medium;
std::string_view rawValue(IvuOrbSize size);
std::optional<IvuOrbSize> fromRawValue(std::string_view raw);
std::string_view titleKey(IvuOrbSize size);
// The orb's diameter D.
double points(IvuOrbSize size);
}  // namespace IvuOrbSizes

// Every measure of the orb window that follows from its size. The window
// is a square of side S with a strip of E on top; the disc sits inset by I
// on both axes.
struct IvuOrbPanelGeometry {
    IvuOrbSize size = IvuOrbSizes::defaultSize;

    double diameter() const { return IvuOrbSizes::points(size); }
    double squareSide() const;  // S = ceil(2.3 D)
    double topStrip() const;    // E = ceil(0.09 D)
    double windowHeight() const { return squareSide() + topStrip(); }
    IvuSize windowSize() const { return {squareSide(), windowHeight()}; }
    double inset() const { return (squareSide() - diameter()) / 2; }
    double clickRadius() const { return diameter() / 2; }
    double chipFontSize() const;
    double faceTopPadding() const { return topStrip() + inset(); }
    double roamMargin() const;  // m = ceil(0.22 D)
    // The disc in the window's coordinates (origin bottom-left).
    IvuRect orbInPanel() const { return {inset(), inset(), diameter(), diameter()}; }
};

// The window origin that keeps the disc `cornerInset` from the two edges of
// the visible frame in a corner mode; any other mode counts as bottom-left.
IvuPoint cornerOrigin(IvuOrbPlacement mode, const IvuRect& visible, const IvuOrbPanelGeometry& geometry);

}  // namespace ivukit
