#pragma once
#include <optional>
#include <string>

#include <QImage>

#include "ivukit/orb/art/ivu_council_mark.h"

namespace ivukitui {

// The council mark drawn into premultiplied images: five parts the stage
// animates and one flattened still. Every image is drawn once per input and
// kept for the process.
namespace IvuCouncilArt {

enum class Part { halo, arcs, orbBelow, light, orbAbove };

std::string keyName(Part part);
// The part's image, P by P pixels; none below one pixel. `dim` counts to
// the thousandth and only the arcs' glows depend on it.
std::optional<QImage> image(Part part, int pixels, ivukit::IvuCouncilMark::Theme theme, double dim);
// The whole mark at rest in one image.
std::optional<QImage> still(int pixels, ivukit::IvuCouncilMark::Theme theme, double dim, double haloOpacity);

// The cache's key for a part and a still: equal inputs give equal keys.
std::string imageKey(Part part, int pixels, ivukit::IvuCouncilMark::Theme theme, double dim);
std::string stillKey(int pixels, ivukit::IvuCouncilMark::Theme theme, double dim, double haloOpacity);
// How many images the cache holds: what tests count.
std::size_t cachedCount();

}  // namespace IvuCouncilArt

}  // namespace ivukitui
