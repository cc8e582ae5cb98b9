#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace ivukit {

// The layers of the council mark, bottom to top.
enum class IvuCouncilLayer { halo, arcGlows, arcs, ringBack, planet, light, rim, ringFront };

namespace IvuCouncilLayers {
inline constexpr std::array<IvuCouncilLayer, 8> allCases{
    IvuCouncilLayer::halo,   IvuCouncilLayer::arcGlows, IvuCouncilLayer::arcs, IvuCouncilLayer::ringBack,
    IvuCouncilLayer::planet, IvuCouncilLayer::light,    IvuCouncilLayer::rim,  IvuCouncilLayer::ringFront};
std::string_view rawValue(IvuCouncilLayer layer);
std::optional<IvuCouncilLayer> fromRawValue(std::string_view raw);
}  // namespace IvuCouncilLayers

// The assistant's mark as data: a violet planet with a tilted ring, a halo,
// a highlight and one arc per reviewer seat. Geometry lives in a 400-unit
// square with y pointing down.
namespace IvuCouncilMark {

enum class Theme { dark, light };
enum class Seat { zizev, zen, echo, obsidian };
enum class Tone { bright, deep };

inline constexpr std::array<Theme, 2> themes{Theme::dark, Theme::light};
inline constexpr std::array<Seat, 4> seats{Seat::zizev, Seat::zen, Seat::echo, Seat::obsidian};
std::string_view rawValue(Theme theme);
std::string_view rawValue(Seat seat);

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// A gradient axis in fractions of a bounding box.
struct Axis {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Axis&) const = default;
};

// One seat's arc in the elliptical-arc form with equal radii.
struct Arc {
    Seat seat;
    Point from;
    double radius;
    bool largeArc;
    bool sweep;
    Point to;
    Axis gradient;
    bool operator==(const Arc&) const = default;
};

// An arc's circle and its angles about the centre (radians, y down).
struct ArcCircle {
    Point centre;
    double startAngle = 0;
    double endAngle = 0;
};
ArcCircle circleOf(const Arc& arc);

struct Palette {
    std::map<Seat, std::uint32_t> bright;
    std::map<Seat, std::uint32_t> deep;
    std::vector<std::uint32_t> orb;
    std::vector<std::uint32_t> ring;
    std::uint32_t halo = 0;
    bool operator==(const Palette&) const = default;
};

inline constexpr double viewBox = 400;
inline constexpr Point centre{200, 200};
inline constexpr double haloRadius = 96;
inline constexpr double softSigma = 14;
inline constexpr double glowSigma = 9;
inline constexpr double arcWidth = 30;
inline constexpr double arcGlowWidth = 44;
inline constexpr double arcGlowOpacity = 0.45;
inline constexpr double planetRadius = 78;
inline constexpr double orbGradientCx = 0.4;
inline constexpr double orbGradientCy = 0.36;
inline constexpr double orbGradientR = 0.72;
inline constexpr std::array<double, 6> orbGradientOffsets{0, 0.16, 0.36, 0.62, 0.88, 1};
inline constexpr Point lightCentre{184, 180};
inline constexpr double lightRadius = 24;
inline constexpr double lightOpacity = 0.7;
inline constexpr std::uint32_t lightInk = 0xFFFFFF;
inline constexpr double rimRadius = 77;
inline constexpr double rimWidth = 2;
inline constexpr double rimOpacity = 0.28;
inline constexpr std::uint32_t rimInk = 0xFFFFFF;
inline constexpr double ringRadiusX = 112;
inline constexpr double ringRadiusY = 28;
inline constexpr double ringRotationDegrees = -16;
inline constexpr double ringWidth = 5.5;
inline constexpr double ringBackOpacity = 0.5;
inline constexpr std::array<double, 3> ringStopOffsets{0, 0.5, 1};

double haloOpacity(Theme theme);
const std::array<Arc, 4>& arcs();
const Palette& palette(Theme theme);

}  // namespace IvuCouncilMark

// A Gaussian blur approximated by box passes.
namespace IvuBoxBlur {
// The pass sizes for a sigma in pixels; none below 0.5 or not finite.
std::vector<std::uint32_t> boxSizes(double sigmaPx);
// Blurs premultiplied four-channel 8-bit pixels in place, pixels outside
// taken as transparent black. `stride` is in bytes. False, leaving the
// pixels untouched, when there are none or the scratch cannot be made.
bool blur(std::uint8_t* pixels, int width, int height, std::size_t stride, double sigmaPx);
}  // namespace IvuBoxBlur

}  // namespace ivukit
