/*
 * Tests the pure helpers behind the theme. They cover compact relative ages from an injected now,
 * colour lookup by surface and role name, fixed named colours and fonts, the button state index
 * into VantorButtonMetrics::tinted, and how an appearance is chosen from a forced value, a desktop
 * portal setting and a final flag. None of them reads the real clock or the desktop: the tests
 * pass every input directly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "qevkit/foundation/design/appearance_resolution.h"
#include "qevkit/foundation/design/button_metrics.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkit;
using namespace std::chrono;

// Each row gives an age in seconds and the expected text.
TEST(Theme, CompactAgeFromAnInjectedNow) {
    const TimePoint now{seconds{1'800'000'000}};
    struct Row {
        double secondsAgo;
        const char* text;
    };
    // The age is truncated, not rounded: 59.9 gives "59s", 119.99 gives "1m", and 1,000,000
    // seconds (11.57 days) gives "11d". Anything under 5 seconds, including negative ages, gives
    // "now".
    const Row rows[] = {{4.9, "now"},   {0, "now"},    {5, "5s"},       {59.9, "59s"},  {60, "1m"},
                        {3'599, "59m"}, {3'600, "1h"}, {86'399, "23h"}, {86'400, "1d"}, {1'000'000, "11d"},
                        {-600, "now"},  {-0.5, "now"}, {119.99, "1m"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.secondsAgo);
        // duration_cast truncates toward zero when converting to the clock's tick, so 4.9 seconds
        // stays just under 5.
        const auto date = now - duration_cast<TimePoint::duration>(duration<double>(row.secondsAgo));
        EXPECT_EQ(Theme::relative(date, now), row.text);
    }
    // The extremes of the clock neither overflow nor turn into "now".
    EXPECT_EQ(Theme::relative(TimePoint::min(), TimePoint::max()).back(), 'd');
    EXPECT_EQ(Theme::relative(TimePoint::max(), TimePoint::min()), "now");
}

// Names are matched case-insensitively but otherwise exactly. "Claude Code" and "CLAUDE" match. A
// hyphenated form, a leading space, an extra word or an empty name all fall back to
// SystemColor::secondaryLabel.
TEST(Theme, SurfaceAndRoleColoursMatchLowerCasedNamesExactly) {
    const ColorToken codex = ColorToken::adaptive(0x6B4FBB, 0xA78BFA);
    const std::pair<const char*, ColorToken> surfaces[] = {
        {"Claude Code", Theme::signal},
        {"CLAUDE", Theme::signal},
        {"Codex", codex},
        {"grok", ColorToken::adaptive(0x1A7FBF, 0x5BB8F5)},
        {"Cursor", ColorToken::adaptive(0x0F766E, 0x2DD4BF)},
        {"OpenCode", ColorToken::adaptive(0xB45309, 0xFBBF24)},
        {"OLLAMA", ColorToken::adaptive(0x374151, 0x9CA3AF)},
        {"Gemini", ColorToken::adaptive(0x1D4ED8, 0x60A5FA)},
        {"claude-code", SystemColor::secondaryLabel},
        {" claude", SystemColor::secondaryLabel},
        {"Gemini Pro", SystemColor::secondaryLabel},
        {"", SystemColor::secondaryLabel},
    };
    for (const auto& [name, token] : surfaces) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Theme::surfaceColor(name), token);
    }
    // Roles follow the same rule: "Assistant" and "COMMIT" match regardless of case, and unknown
    // or empty roles get secondaryLabel.
    const std::pair<const char*, ColorToken> roles[] = {
        {"Assistant", SystemColor::blue},
        {"user", Theme::signal},
        {"COMMIT", Theme::beacon},
        {"HANDOFF", SystemColor::purple},
        {"system", SystemColor::secondaryLabel},
        {"", SystemColor::secondaryLabel},
    };
    for (const auto& [role, token] : roles) {
        SCOPED_TRACE(role);
        EXPECT_EQ(Theme::roleColor(role), token);
    }
}

// cardShadow differs by appearance, while workspaceRail and workspaceCanvas are fixed.
TEST(Theme, NamedColoursInBothAppearances) {
    EXPECT_EQ(Theme::vantorPanelElevated.resolve(Appearance::light).hex(), 0xFFFFFFu);
    EXPECT_EQ(Theme::vantorPanelElevated.resolve(Appearance::dark).hex(), 0x141C27u);
    EXPECT_EQ(Theme::cardShadow.resolve(Appearance::dark).hex(), 0x000000u);
    EXPECT_EQ(Theme::cardShadow.resolve(Appearance::light).hex(), 0xB5A48Au);
    EXPECT_TRUE(Theme::workspaceRail.isFixed());
    EXPECT_EQ(Theme::workspaceRail.resolve(Appearance::dark).hex(), 0x121B24u);
    EXPECT_TRUE(Theme::workspaceCanvas.isFixed());
    EXPECT_EQ(Theme::mono.design, FontDesign::monospaced);
    // display is a 22-point semibold rounded style.
    EXPECT_EQ(Theme::display, (FontStyle{22, FontWeight::semibold, FontDesign::rounded}));
}

// Pressed gives index 2 whether or not the button is enabled. Hover gives index 1 only when the
// button is enabled, so a disabled hovered button stays at 0.
TEST(ButtonMetrics, PressedWinsAndDisabledNeverHovers) {
    struct Row {
        bool pressed, hover, enabled;
        int index;
    };
    const Row rows[] = {{false, false, true, 0}, {false, true, true, 1},  {true, true, true, 2},
                        {true, false, true, 2},  {false, true, false, 0}, {true, true, false, 2}};
    for (const Row& row : rows)
        EXPECT_EQ(VantorButtonMetrics::stateIndex(row.pressed, row.hover, row.enabled), row.index);
    // The two lookups read tinted[2] = 0.30 and tinted[0] = 0.14.
    EXPECT_DOUBLE_EQ(VantorButtonMetrics::tinted[VantorButtonMetrics::stateIndex(true, true, true)], 0.30);
    EXPECT_DOUBLE_EQ(VantorButtonMetrics::tinted[VantorButtonMetrics::stateIndex(false, true, false)], 0.14);
}

// Portal values 0, 1 and 2 map to no preference, dark and light, and any other value gives
// std::nullopt.
TEST(AppearanceResolution, ForcedThenDesktopThenPalette) {
    EXPECT_EQ(desktopColorSchemeFromPortal(1), DesktopColorScheme::preferDark);
    EXPECT_EQ(desktopColorSchemeFromPortal(2), DesktopColorScheme::preferLight);
    EXPECT_EQ(desktopColorSchemeFromPortal(0), DesktopColorScheme::noPreference);
    EXPECT_EQ(desktopColorSchemeFromPortal(7), std::nullopt);

    // A forced appearance wins over everything. A desktop preference comes next and overrides the
    // last flag. The flag decides only when the desktop has no preference: true gives dark, false
    // gives light.
    EXPECT_EQ(resolveAppearance(Appearance::light, DesktopColorScheme::preferDark, true), Appearance::light);
    EXPECT_EQ(resolveAppearance(std::nullopt, DesktopColorScheme::preferDark, false), Appearance::dark);
    EXPECT_EQ(resolveAppearance(std::nullopt, DesktopColorScheme::preferLight, true), Appearance::light);
    EXPECT_EQ(resolveAppearance(std::nullopt, DesktopColorScheme::noPreference, true), Appearance::dark);
    EXPECT_EQ(resolveAppearance(std::nullopt, DesktopColorScheme::noPreference, false), Appearance::light);
}
