/*
 * Tests the role-based colour enums and how they tie back to the base tokens. These are IconHue,
 * VantorIconTone, VantorAccent and VantorSurface. Each enum can be listed in a fixed order, and
 * rawValue and fromRawValue convert in both directions with exact, case-sensitive matching. Each
 * case resolves to a ColorToken, and some also give figmaName, figmaMode or figmaAlias strings.
 * Many results equal tokens from color_tokens.h, such as IvuColor::core, IvuColor::onAccent and
 * StateColor::blocked, so a change to either side shows up here.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/foundation/design/vantor_icon_tone.h"
#include "qevkit/foundation/design/vantor_surface.h"

using namespace qevkit;

// Each row lists a hue in allIconHues order, with its raw value and its 24-bit dark and light
// colours.
TEST(IconHue, HuesHaveRawValuesFigmaNamesAndColours) {
    struct Row {
        IconHue hue;
        const char* raw;
        std::uint32_t dark;
        std::uint32_t light;
    };
    const Row rows[] = {
        {IconHue::violet, "violet", 0xA78BFA, 0x6D5EFC}, {IconHue::indigo, "indigo", 0x7F9CFF, 0x3451D1},
        {IconHue::sky, "sky", 0x56B6FF, 0x0A6DC2},       {IconHue::cyan, "cyan", 0x2ED3F5, 0x0A7D9E},
        {IconHue::orchid, "orchid", 0xD49BFF, 0x9038C7}, {IconHue::magenta, "magenta", 0xFF6BD3, 0xB51F8C}};
    ASSERT_EQ(allIconHues.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(allIconHues[i], rows[i].hue);
        EXPECT_EQ(rawValue(rows[i].hue), rows[i].raw);
        EXPECT_EQ(fromRawValue<IconHue>(rows[i].raw), rows[i].hue);
        // figmaName puts "icon-" in front of the raw value, for example "icon-violet".
        EXPECT_EQ(figmaName(rows[i].hue), std::string("icon-") + rows[i].raw);
        // The row stores dark before light, but adaptive takes light first, hence the swapped
        // arguments.
        EXPECT_EQ(color(rows[i].hue), ColorToken::adaptive(rows[i].light, rows[i].dark));
        EXPECT_EQ(iconHueByFigmaName().at(figmaName(rows[i].hue)), color(rows[i].hue));
    }
    // Violet reuses IvuColor::core's values: 0xA78BFA in dark and 0x6D5EFC in light.
    EXPECT_EQ(color(IconHue::violet), IvuColor::core);
    EXPECT_EQ(iconHueByFigmaName().size(), 6u);
    // Parsing matches exactly, so "Violet" and an empty string both give std::nullopt.
    EXPECT_EQ(fromRawValue<IconHue>("Violet"), std::nullopt);
    EXPECT_EQ(fromRawValue<IconHue>(""), std::nullopt);
}

// The eight tones start with hue(IconHue::violet) and end with onAccent and then alert, at indices
// 6 and 7.
TEST(VantorIconTone, EightTonesWithTheirNamesAndColours) {
    const auto all = VantorIconTone::all();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all.front(), VantorIconTone::hue(IconHue::violet));
    EXPECT_EQ(all[6], VantorIconTone::onAccent());
    EXPECT_EQ(all[7], VantorIconTone::alert());

    EXPECT_NE(VantorIconTone::hue(IconHue::violet), VantorIconTone::hue(IconHue::indigo));
    EXPECT_NE(VantorIconTone::hue(IconHue::violet), VantorIconTone::onAccent());
    // Equal tones must hash alike. Together with operator==, this lets all eight go into an
    // unordered_set with no collapses.
    EXPECT_EQ(std::hash<VantorIconTone>{}(VantorIconTone::hue(IconHue::violet)),
              std::hash<VantorIconTone>{}(VantorIconTone::hue(IconHue::violet)));
    std::unordered_set<VantorIconTone> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 8u);

    // For a hue tone, figmaMode is the raw value and figmaAlias is "color/" plus the hue's
    // figmaName. The onAccent and alert tones use their own mode and alias strings.
    EXPECT_EQ(VantorIconTone::hue(IconHue::sky).figmaMode(), "sky");
    EXPECT_EQ(VantorIconTone::hue(IconHue::sky).figmaAlias(), "color/icon-sky");
    EXPECT_EQ(VantorIconTone::onAccent().figmaMode(), "on-accent");
    EXPECT_EQ(VantorIconTone::onAccent().figmaAlias(), "color/ivu-on-accent");
    EXPECT_EQ(VantorIconTone::alert().figmaMode(), "alert");
    EXPECT_EQ(VantorIconTone::alert().figmaAlias(), "color/alert");

    EXPECT_EQ(VantorIconTone::hue(IconHue::orchid).color(), color(IconHue::orchid));
    EXPECT_EQ(VantorIconTone::onAccent().color(), IvuColor::onAccent);
    // The alert tone and the blocked state resolve alike in both appearances.
    EXPECT_EQ(VantorIconTone::alert().color(), StateColor::blocked);
}

// Raw values are upper-case abbreviations, and lower-case forms do not parse.
TEST(VantorAccent, RawValuesAndPlates) {
    EXPECT_EQ(fromRawValue<VantorAccent>("VL"), VantorAccent::vantorel);
    EXPECT_EQ(fromRawValue<VantorAccent>("QEV"), VantorAccent::qevPipeline);
    EXPECT_EQ(fromRawValue<VantorAccent>("vl"), std::nullopt);
    EXPECT_EQ(fromRawValue<VantorAccent>("qev"), std::nullopt);
    ASSERT_EQ(allVantorAccents.size(), 2u);

    // The vantorel plates reuse the sky hue's values on top and the indigo hue's values at the
    // bottom. That matches the figma strings checked below.
    EXPECT_EQ(plateTop(VantorAccent::vantorel), ColorToken::adaptive(0x0A6DC2, 0x56B6FF));
    EXPECT_EQ(plateBottom(VantorAccent::vantorel), ColorToken::adaptive(0x3451D1, 0x7F9CFF));
    EXPECT_EQ(plateTop(VantorAccent::qevPipeline), IvuColor::core);
    EXPECT_EQ(plateBottom(VantorAccent::qevPipeline), IvuColor::deep);
    EXPECT_EQ(plateTopFigma(VantorAccent::vantorel), "color/icon-sky");
    EXPECT_EQ(plateBottomFigma(VantorAccent::vantorel), "color/icon-indigo");
    EXPECT_EQ(plateTopFigma(VantorAccent::qevPipeline), "color/ivu-core");
    EXPECT_EQ(plateBottomFigma(VantorAccent::qevPipeline), "color/ivu-deep");
    for (VantorAccent accent : allVantorAccents) EXPECT_EQ(onAccent(accent), IvuColor::onAccent);
}

// Several surfaces share a hue. ivu, oracle and settings all map to violet, so a hue does not
// identify a surface.
TEST(VantorSurface, SurfacesAndTheirHues) {
    const std::pair<const char*, IconHue> rows[] = {{"ivu", IconHue::violet},   {"oracle", IconHue::violet},
                                                    {"crew", IconHue::cyan},    {"findings", IconHue::indigo},
                                                    {"bylaw", IconHue::orchid}, {"decisions", IconHue::sky},
                                                    {"team", IconHue::magenta}, {"overview", IconHue::indigo},
                                                    {"projects", IconHue::sky}, {"settings", IconHue::violet}};
    ASSERT_EQ(allVantorSurfaces.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(rawValue(allVantorSurfaces[i]), rows[i].first);
        EXPECT_EQ(fromRawValue<VantorSurface>(rows[i].first), allVantorSurfaces[i]);
        EXPECT_EQ(hue(allVantorSurfaces[i]), rows[i].second);
    }
    // Parsing is case-sensitive: "Ivu" does not parse.
    EXPECT_EQ(fromRawValue<VantorSurface>("Ivu"), std::nullopt);
}
