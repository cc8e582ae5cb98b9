/*
 * Tests the council art: parts and stills rendered into cached images. Sizes of zero or less give
 * nothing and leave the cache alone. Cache keys hold the part, size, theme and the dim rounded to
 * thousandths, with the halo key fixing the dim at 1. Parts are checked at the positions the mark
 * gives them, and stills are saved in every theme.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ivukit-ui/orb/art/ivu_council_art.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

namespace Mark = ivukit::IvuCouncilMark;
using Part = IvuCouncilArt::Part;

TEST(IvuCouncilArt, ZeroPixelsDrawNothingAndCacheNothing) {
    const auto before = IvuCouncilArt::cachedCount();
    EXPECT_EQ(IvuCouncilArt::image(Part::arcs, 0, Mark::Theme::dark, 1), std::nullopt);
    EXPECT_EQ(IvuCouncilArt::still(-3, Mark::Theme::dark, 1, 0.5), std::nullopt);
    // Neither empty request adds a cache entry.
    EXPECT_EQ(IvuCouncilArt::cachedCount(), before);
}

TEST(IvuCouncilArt, TheCacheIsSharedAtTheThousandthAndOnlyArcsDependOnDim) {
    const auto arcsA = IvuCouncilArt::image(Part::arcs, 64, Mark::Theme::dark, 0.5001);
    const auto count = IvuCouncilArt::cachedCount();
    const auto arcsB = IvuCouncilArt::image(Part::arcs, 64, Mark::Theme::dark, 0.5004);
    ASSERT_TRUE(arcsA && arcsB);
    EXPECT_EQ(arcsA->cacheKey(), arcsB->cacheKey());
    // 0.5001 and 0.5004 both round to 0.5, so the second image is the cached one and the count
    // stays the same.
    EXPECT_EQ(IvuCouncilArt::cachedCount(), count);
    const auto arcsC = IvuCouncilArt::image(Part::arcs, 64, Mark::Theme::dark, 0.9);
    ASSERT_TRUE(arcsC);
    EXPECT_NE(arcsA->cacheKey(), arcsC->cacheKey());

    const auto haloA = IvuCouncilArt::image(Part::halo, 64, Mark::Theme::dark, 0.2);
    const auto haloB = IvuCouncilArt::image(Part::halo, 64, Mark::Theme::dark, 0.9);
    ASSERT_TRUE(haloA && haloB);
    // The halo ignores the dim, so 0.2 and 0.9 share one entry.
    EXPECT_EQ(haloA->cacheKey(), haloB->cacheKey());
    EXPECT_EQ(IvuCouncilArt::imageKey(Part::halo, 64, Mark::Theme::light, 0.2), "halo|64|light|1");
    EXPECT_EQ(IvuCouncilArt::imageKey(Part::arcs, 64, Mark::Theme::light, 0.5004), "arcs|64|light|0.5");
}

TEST(IvuCouncilArt, PartsDrawWhereTheMarkPutsThem) {
    constexpr int side = 200;  // half the view box
    const auto planet = IvuCouncilArt::image(Part::orbBelow, side, Mark::Theme::dark, 1);
    const auto arcs = IvuCouncilArt::image(Part::arcs, side, Mark::Theme::dark, 1);
    const auto halo = IvuCouncilArt::image(Part::halo, side, Mark::Theme::light, 1);
    ASSERT_TRUE(planet && arcs && halo);
    EXPECT_EQ(planet->format(), QImage::Format_ARGB32_Premultiplied);
    // The planet fills the centre; the corners stay clear.
    EXPECT_EQ(qAlpha(planet->pixel(100, 100)), 255);
    EXPECT_EQ(qAlpha(planet->pixel(2, 2)), 0);
    // The top arc passes 150 units above the centre: (200, 50) is y 25 here.
    EXPECT_GT(qAlpha(arcs->pixel(100, 25)), 200);
    EXPECT_EQ(qAlpha(arcs->pixel(100, 100)), 0);
    // The halo is soft: full-ish in the middle, fading before its edge.
    EXPECT_GT(qAlpha(halo->pixel(100, 100)), 200);
    // 48 pixels above the centre the halo is fainter than at the centre.
    EXPECT_LT(qAlpha(halo->pixel(100, 100 - 48)), qAlpha(halo->pixel(100, 100)));
}

TEST(IvuCouncilArt, StillsRenderInBothThemes) {
    for (const auto theme : Mark::themes) {
        for (const int pixels : {64, 252}) {
            const auto image = IvuCouncilArt::still(pixels, theme, 1, Mark::haloOpacity(theme));
            ASSERT_TRUE(image);
            // Each still is drawn over a solid fill picked per theme, so the saved image shows it
            // as it would look on that surface.
            QImage backed(image->size(), QImage::Format_ARGB32_Premultiplied);
            backed.fill(theme == Mark::Theme::dark ? QColor(0x1a, 0x1a, 0x20) : QColor(0xf5, 0xf5, 0xf7));
            {
                QPainter painter(&backed);
                painter.drawImage(0, 0, *image);
            }
            const std::string name =
                "ivu_council_still_" + std::string(Mark::rawValue(theme)) + "_" + std::to_string(pixels);
            ASSERT_TRUE(backed.save(testsupport::renderPath(name)));
        }
    }
    // A dim of 2 with a halo of 0.8 clamps the halo to full: the same as 1 and 1.
    const auto clamped = IvuCouncilArt::still(100, Mark::Theme::dark, 2, 0.8);
    ASSERT_TRUE(clamped);
    EXPECT_GT(qAlpha(clamped->pixel(50, 50)), 200);
}

}  // namespace
}  // namespace ivukitui
