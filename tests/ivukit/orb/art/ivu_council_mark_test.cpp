#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ivukit/orb/art/ivu_council_mark.h"

namespace ivukit {
namespace {

namespace Mark = IvuCouncilMark;

TEST(IvuBoxBlur, SizesApproximateTheGaussian) {
    using Sizes = std::vector<std::uint32_t>;
    const std::pair<double, Sizes> rows[] = {
        {0.4, {}},      {std::numeric_limits<double>::quiet_NaN(), {}}, {0.5, {3}}, {4, {9, 9, 7}},
        {5, {9, 9, 9}}, {std::numeric_limits<double>::infinity(), {}},
    };
    for (const auto& [sigma, sizes] : rows) EXPECT_EQ(IvuBoxBlur::boxSizes(sigma), sizes) << sigma;
}

TEST(IvuBoxBlur, SpreadsAPixelEvenlyAndLeavesItAloneBelowHalfAPixel) {
    constexpr int side = 41;
    std::vector<std::uint8_t> pixels(side * side * 4, 0);
    const auto at = [&](int x, int y) { return pixels[(y * side + x) * 4 + 3]; };
    pixels[(20 * side + 20) * 4 + 3] = 255;
    auto untouched = pixels;
    ASSERT_TRUE(IvuBoxBlur::blur(untouched.data(), side, side, side * 4, 0.4));
    EXPECT_EQ(untouched, pixels);

    // A bright square so rounding does not swallow the spread.
    for (int y = 15; y <= 25; ++y)
        for (int x = 15; x <= 25; ++x) pixels[(y * side + x) * 4 + 3] = 255;
    ASSERT_TRUE(IvuBoxBlur::blur(pixels.data(), side, side, side * 4, 2));
    EXPECT_EQ(at(20, 20), 255);  // deep inside stays full
    EXPECT_LT(at(15, 20), 255);  // the edge softens
    EXPECT_GT(at(15, 20), at(13, 20));
    EXPECT_GT(at(13, 20), 0);
    EXPECT_EQ(at(13, 20), at(27, 20));  // symmetric
    EXPECT_EQ(at(20, 13), at(20, 27));
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_FALSE(IvuBoxBlur::blur(nullptr, side, side, side * 4, 2));
    EXPECT_FALSE(IvuBoxBlur::blur(pixels.data(), 0, side, side * 4, 2));
}

TEST(IvuCouncilMark, ArcsCircleTheCentreClockwiseInSixtySixDegrees) {
    for (const auto& arc : Mark::arcs()) {
        SCOPED_TRACE(std::string(Mark::rawValue(arc.seat)));
        const auto circle = Mark::circleOf(arc);
        EXPECT_NEAR(circle.centre.x, 200, 0.2);
        EXPECT_NEAR(circle.centre.y, 200, 0.2);
        // Clockwise on screen (y down) is increasing angle.
        double span = circle.endAngle - circle.startAngle;
        if (span < 0) span += 2 * M_PI;
        EXPECT_NEAR(span * 180 / M_PI, 66, 0.2);
    }
}

TEST(IvuCouncilMark, TheLightThemeReversesTheSeatShades) {
    const auto& dark = Mark::palette(Mark::Theme::dark);
    const auto& light = Mark::palette(Mark::Theme::light);
    EXPECT_EQ(light.deep.at(Mark::Seat::zen), dark.bright.at(Mark::Seat::zen));
    EXPECT_EQ(light.bright.at(Mark::Seat::echo), dark.deep.at(Mark::Seat::echo));
    EXPECT_EQ(dark.halo, 0x7A3CFFu);
    EXPECT_EQ(light.halo, 0xA78BFAu);
    EXPECT_EQ(Mark::haloOpacity(Mark::Theme::light), 0.35);
    EXPECT_EQ(Mark::haloOpacity(Mark::Theme::dark), 0.5);
    EXPECT_EQ(IvuCouncilLayers::fromRawValue("ringFront"), IvuCouncilLayer::ringFront);
    EXPECT_EQ(IvuCouncilLayers::fromRawValue("ring"), std::nullopt);
}

}  // namespace
}  // namespace ivukit
