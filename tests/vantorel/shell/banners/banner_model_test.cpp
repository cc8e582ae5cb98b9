// Which banners stand above the destination, in their fixed order.
#include <gtest/gtest.h>

#include "vantorel/shell/banners/banner_model.h"

using namespace vantorel;
using Banners = std::vector<Banner>;

// Each input raises its own banner: an environment problem, the recovery flag, and a non-empty
// export note. Set together, they stack in a fixed order. A ready environment, a false flag and an
// empty note raise none.
TEST(BannerModel, OrderAndConditions) {
    EXPECT_EQ(shownBanners({}), Banners{});
    EXPECT_EQ(shownBanners({qevkit::EnvCheckState::problem("x"), true, std::string("Exported Alerts · 12 bytes")}),
              (Banners{Banner::environment, Banner::crashRecovery, Banner::exportFeedback}));
    EXPECT_EQ(shownBanners({qevkit::EnvCheckState::ready(), false, std::string()}), Banners{});
    // A default-constructed environment state counts as not yet known and raises no banner. The
    // export note alone then gives the feedback banner.
    EXPECT_EQ(shownBanners({qevkit::EnvCheckState{}, false, std::string("Export cancelled")}),
              Banners{Banner::exportFeedback});
}

TEST(BannerModel, CouldNotTellTexts) {
    // The launch verdict picks the wording. A known death and no verdict share the plain detail.
    // An unmeasured launch says it could not tell, and carries that into the accessibility label
    // as well.
    const auto plain = CrashRecoveryTexts::make(LaunchVerdict::vantorelDied);
    const auto unmeasured = CrashRecoveryTexts::make(LaunchVerdict::unmeasured);
    EXPECT_EQ(plain.title, "Continuity baton available");
    EXPECT_EQ(plain.accessibilityLabel, "Continuity baton available. Prior session may have ended uncleanly.");
    EXPECT_NE(unmeasured.detail.find("could not tell"), std::string::npos);
    EXPECT_EQ(unmeasured.accessibilityLabel,
              "Continuity baton available. Vantorel could not tell whether the prior session ended cleanly.");
    EXPECT_EQ(CrashRecoveryTexts::make(LaunchVerdict::none).detail, plain.detail);
}
