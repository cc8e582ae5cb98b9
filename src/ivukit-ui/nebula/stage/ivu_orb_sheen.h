#pragma once
#include <optional>

#include <QImage>

namespace ivukitui {

// The sheen: a soft white ellipse fading downwards, blurred, drawn once per
// (size, blur, scale) and kept for the process. The ellipse fills the image
// inside a margin of ceil(3 x blur) points on every side.
namespace IvuOrbSheen {
std::optional<QImage> image(double width, double height, double blur, double scale);
std::size_t cachedCount();
// The margin around the ellipse, in points.
double padding(double blur);
}  // namespace IvuOrbSheen

}  // namespace ivukitui
