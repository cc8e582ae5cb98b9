/*
 * These tests check that IvuFormPalette::make fills in a panel colour from the border when no
 * panel is passed, and uses a passed panel as it is. The six shared arguments are the same in both
 * calls, so only the seventh decides where the panel comes from.
 */
#include <gtest/gtest.h>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace {

// With no seventh argument, the panel keeps the border's colour in both light and dark appearances
// and changes only the alpha, to 0.45.
TEST(IvuFormPaletteTest, WithoutAPanelThePanelIsTheBorderAtFortyFivePercent) {
    const qevkit::ColorToken border = qevkit::VantorColor::border;
    const auto palette =
        ivukit::IvuFormPalette::make(qevkit::VantorColor::ink, qevkit::VantorColor::muted, qevkit::IvuColor::card,
                                     border, qevkit::IvuColor::core, qevkit::StateColor::blocked);
    EXPECT_EQ(palette.panel.light.hex(), border.light.hex());
    EXPECT_EQ(palette.panel.dark.hex(), border.dark.hex());
    EXPECT_DOUBLE_EQ(palette.panel.light.alpha, 0.45);
    EXPECT_DOUBLE_EQ(palette.panel.dark.alpha, 0.45);
    // Passing cardRaised as the seventh argument replaces the derived panel as a whole, so the
    // panel token is compared in full, not just its alpha.
    const auto given = ivukit::IvuFormPalette::make(qevkit::VantorColor::ink, qevkit::VantorColor::muted,
                                                    qevkit::IvuColor::card, border, qevkit::IvuColor::core,
                                                    qevkit::StateColor::blocked, qevkit::IvuColor::cardRaised);
    EXPECT_EQ(given.panel, qevkit::IvuColor::cardRaised);
}

}  // namespace
