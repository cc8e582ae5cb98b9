/*
 * Holds the council mark's fixed drawing data: raw names for its layers, themes and seats, plus
 * four arcs and two palettes. It also supplies the geometry and blur the renderer needs. circleOf
 * turns an arc's endpoints and radius into a centre and two angles. blur softens an RGBA buffer in
 * place, using box passes that boxSizes chooses to approach a Gaussian of the given sigma.
 */
#include "ivukit/orb/art/ivu_council_mark.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace ivukit {

namespace IvuCouncilLayers {

std::string_view rawValue(IvuCouncilLayer layer) {
    switch (layer) {
        case IvuCouncilLayer::halo: return "halo";
        case IvuCouncilLayer::arcGlows: return "arcGlows";
        case IvuCouncilLayer::arcs: return "arcs";
        case IvuCouncilLayer::ringBack: return "ringBack";
        case IvuCouncilLayer::planet: return "planet";
        case IvuCouncilLayer::light: return "light";
        case IvuCouncilLayer::rim: return "rim";
        case IvuCouncilLayer::ringFront: return "ringFront";
    }
    return "halo";
}

std::optional<IvuCouncilLayer> fromRawValue(std::string_view raw) {
    // Exact, case-sensitive match over allCases; unknown text gives none.
    for (const auto layer : allCases)
        if (rawValue(layer) == raw) return layer;
    return std::nullopt;
}

}  // namespace IvuCouncilLayers

namespace IvuCouncilMark {

std::string_view rawValue(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

std::string_view rawValue(Seat seat) {
    switch (seat) {
        case Seat::zizev: return "zizev";
        case Seat::zen: return "zen";
        case Seat::echo: return "echo";
        case Seat::obsidian: return "obsidian";
    }
    return "zizev";
}

double haloOpacity(Theme theme) { return theme == Theme::light ? 0.35 : 0.5; }

const std::array<Arc, 4>& arcs() {
    // Each arc joins endpoints 163.4 apart on a radius of 150, with the large-arc flag off and
    // sweep on; circleOf puts every centre at (200, 200).
    static const std::array<Arc, 4> stored{
        Arc{Seat::zizev, {118.3, 74.2}, 150, false, true, {281.7, 74.2}, {0, 0, 1, 0}},
        Arc{Seat::zen, {325.8, 118.3}, 150, false, true, {325.8, 281.7}, {0, 0, 0, 1}},
        Arc{Seat::echo, {281.7, 325.8}, 150, false, true, {118.3, 325.8}, {1, 0, 0, 0}},
        Arc{Seat::obsidian, {74.2, 281.7}, 150, false, true, {74.2, 118.3}, {0, 1, 0, 0}},
    };
    return stored;
}

const Palette& palette(Theme theme) {
    static const std::vector<std::uint32_t> orb{0xFFFFFF, 0xF1ECFF, 0xC7BCFF, 0x7A3CFF, 0x2A1673, 0x120A3A};
    static const std::vector<std::uint32_t> ring{0x22D3FF, 0xFFFFFF, 0xFF4FE0};
    static const Palette dark{
        {{Seat::zizev, 0x34D3F2}, {Seat::zen, 0x818CF8}, {Seat::echo, 0xE879F9}, {Seat::obsidian, 0xFF5CA8}},
        {{Seat::zizev, 0x0A7A99}, {Seat::zen, 0x4338CA}, {Seat::echo, 0x86198F}, {Seat::obsidian, 0xB8246E}},
        orb,
        ring,
        0x7A3CFF};
    static const Palette light{
        {{Seat::zizev, 0x056A86}, {Seat::zen, 0x4338CA}, {Seat::echo, 0x86198F}, {Seat::obsidian, 0xA81F62}},
        {{Seat::zizev, 0x34D3F2}, {Seat::zen, 0x818CF8}, {Seat::echo, 0xE879F9}, {Seat::obsidian, 0xFF5CA8}},
        orb,
        ring,
        0xA78BFA};
    // Both palettes share the same orb and ring lists; they differ in their per-seat tables and
    // last value.
    return theme == Theme::dark ? dark : light;
}

ArcCircle circleOf(const Arc& arc) {
    const double dx = (arc.from.x - arc.to.x) / 2;
    const double dy = (arc.from.y - arc.to.y) / 2;
    const double q = dx * dx + dy * dy;
    // k scales the half-chord into the centre offset. A radius too short for the chord is clamped
    // to 0, so the centre falls on the chord's midpoint, and a zero-length chord gives k = 0.
    double k = q > 0 ? std::sqrt(std::max(arc.radius * arc.radius - q, 0.0) / q) : 0;
    // Equal large-arc and sweep flags put the centre on the other side of the chord.
    if (arc.largeArc == arc.sweep) k = -k;
    ArcCircle circle;
    // For the zizev arc, dx = -81.7, dy = 0 and k ≈ 1.54, so the centre is (200, 74.2 + 125.8) =
    // (200, 200), with a start angle of about -123° and an end angle of about -57°.
    circle.centre = {(arc.from.x + arc.to.x) / 2 + k * dy, (arc.from.y + arc.to.y) / 2 - k * dx};
    circle.startAngle = std::atan2(arc.from.y - circle.centre.y, arc.from.x - circle.centre.x);
    circle.endAngle = std::atan2(arc.to.y - circle.centre.y, arc.to.x - circle.centre.x);
    return circle;
}

}  // namespace IvuCouncilMark

namespace IvuBoxBlur {

std::vector<std::uint32_t> boxSizes(double sigmaPx) {
    // A non-finite sigma, or one under 0.5, means no blur at all.
    if (!std::isfinite(sigmaPx) || sigmaPx < 0.5) return {};
    const double d = std::floor(sigmaPx * 3 * std::sqrt(2 * M_PI) / 4 + 0.5);
    if (d <= 1) return {3};
    const auto size = static_cast<std::uint32_t>(d);
    // Sigma 1.5 gives d = 3 and three boxes of 3; sigma 2 gives d = 4, and an even size becomes
    // boxes of 5, 5 and 3.
    if (size % 2 == 1) return {size, size, size};
    return {size + 1, size + 1, size - 1};
}

namespace {

// One box pass along rows (step 4) or columns (step stride): a running sum
// of `size` neighbours centred on each pixel, outside counted as zero.
void boxBlurLine(const std::uint8_t* in, std::uint8_t* out, int count, std::size_t step, std::uint32_t size) {
    const int radius = static_cast<int>(size / 2);
    std::uint32_t sum[4] = {0, 0, 0, 0};
    // Primes the sum with the first radius pixels, so once the loop adds pixel radius, the first
    // window covers pixels 0 to radius.
    for (int i = 0; i < std::min(radius, count); ++i)
        for (int c = 0; c < 4; ++c) sum[c] += in[i * step + c];
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        if (entering < count)
            for (int c = 0; c < 4; ++c) sum[c] += in[entering * step + c];
        if (leaving >= 0)
            for (int c = 0; c < 4; ++c) sum[c] -= in[leaving * step + c];
        // Dividing by size rather than by the pixels actually inside makes the edges fade toward
        // zero, and adding size/2 rounds to the nearest value.
        for (int c = 0; c < 4; ++c) out[i * step + c] = static_cast<std::uint8_t>((sum[c] + size / 2) / size);
    }
}

void boxBlurPass(const std::uint8_t* in, std::uint8_t* out, int width, int height, std::size_t stride,
                 std::uint32_t size) {
    // Rows are blurred into a temporary buffer, then columns go from it into out, so in is never
    // written.
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) boxBlurLine(in + y * stride, rows.data() + y * stride, width, 4, size);
    for (int x = 0; x < width; ++x) boxBlurLine(rows.data() + x * 4, out + x * 4, height, stride, size);
}

}  // namespace

bool blur(std::uint8_t* pixels, int width, int height, std::size_t stride, double sigmaPx) {
    // Rejects a null buffer, an empty image, or a stride shorter than four bytes per pixel.
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) return false;
    const auto passes = boxSizes(sigmaPx);
    if (passes.empty()) return true;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> scratch;
    // An allocation failure returns false and leaves the pixels untouched.
    try {
        scratch.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint8_t* from = pixels;
    std::uint8_t* to = scratch.data();
    for (const auto size : passes) {
        boxBlurPass(from, to, width, height, stride, size);
        std::swap(from, to);
    }
    // Every size list has one or three passes, so the last result always lands in scratch and is
    // copied back.
    if (from != pixels) std::memcpy(pixels, from, bytes);
    return true;
}

}  // namespace IvuBoxBlur

}  // namespace ivukit
