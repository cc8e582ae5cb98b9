/*
 * Tests the colour token families against fixed tables of names and dark/light values, and the
 * ProjectColor hash that picks a project's colour from its path. Each family exposes an ordered
 * table() of NamedColorToken and a byFigmaName() map. expectFamily checks that the two agree with
 * each other and with the expected rows, in order. Further checks cover which tokens are fixed,
 * how high bits and opacity are handled, and how a path, a symlink to it and the same path with a
 * trailing slash all map to one colour.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/project_color.h"
#include "support/test_env.h"

using namespace qevkit;

namespace {

// One expected entry: the figmaName, then the 24-bit colour for the dark and the light appearance.
struct Row {
    const char* name;
    std::uint32_t dark;
    std::uint32_t light;
};

// The ASSERT on table size returns before the loop could index past the table. The map must hold
// exactly the same names, each mapped to the same token as its table row.
void expectFamily(std::span<const NamedColorToken> table, const ColorTokenMap& map, const std::vector<Row>& rows) {
    ASSERT_EQ(table.size(), rows.size());
    EXPECT_EQ(map.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(table[i].figmaName, rows[i].name);
        EXPECT_EQ(table[i].token.resolve(Appearance::dark), Rgba::fromHex(rows[i].dark));
        EXPECT_EQ(table[i].token.resolve(Appearance::light), Rgba::fromHex(rows[i].light));
        // ASSERT_TRUE stops this case before map.at would throw on a missing name.
        ASSERT_TRUE(map.contains(rows[i].name));
        EXPECT_EQ(map.at(rows[i].name), table[i].token);
    }
}

}  // namespace

// Rows whose dark and light values match, such as the workspace ones, are the fixed tokens checked
// in the next test.
TEST(ColorTokens, EveryFamilyHasItsRowsWithDarkAndLightValues) {
    expectFamily(VantorColor::table(), VantorColor::byFigmaName(),
                 {{"vantor-ink", 0xE8EEF6, 0x0E1620},
                  {"vantor-muted", 0x7D8B9E, 0x5C6879},
                  {"vantor-panel", 0x0F151E, 0xF5F7FA},
                  {"vantor-panel-elevated", 0x141C27, 0xFFFFFF},
                  {"vantor-border", 0x212C3B, 0xD9E0EA},
                  {"workspace-rail", 0x121B24, 0x121B24},
                  {"workspace-elevated", 0x1A2733, 0x1A2733},
                  {"workspace-ink", 0xF1F5F8, 0xF1F5F8},
                  {"workspace-muted", 0xA4B0BB, 0xA4B0BB}});
    // Several state rows reuse other values: unverified matches vantor-muted, unavailable matches
    // vantor-border, and stale matches attention.
    expectFamily(StateColor::table(), StateColor::byFigmaName(),
                 {{"observed", 0x3DDC97, 0x0C8F60},
                  {"attention", 0xF5B043, 0xB5760A},
                  {"blocked", 0xF9776B, 0xC8382C},
                  {"unverified", 0x7D8B9E, 0x5C6879},
                  {"unavailable", 0x212C3B, 0xD9E0EA},
                  {"stale", 0xF5B043, 0xB5760A}});
    expectFamily(IvuColor::table(), IvuColor::byFigmaName(),
                 {{"ivu-canvas", 0x0C0A14, 0xF6F4FD},
                  {"ivu-card", 0x151226, 0xFFFFFF},
                  {"ivu-card-raised", 0x1D1836, 0xF1EEFF},
                  {"ivu-line", 0x2C2649, 0xE2DDF5},
                  {"ivu-night", 0x0A0812, 0x1D1638},
                  {"ivu-night-elevated", 0x1A1430, 0x2D2356},
                  {"ivu-on-night", 0xF4F0FF, 0xF4F0FF},
                  {"ivu-on-night-muted", 0xA8A2C8, 0xBDB6DC},
                  {"ivu-core", 0xA78BFA, 0x6D5EFC},
                  {"ivu-deep", 0x7C6FFF, 0x4A3FC4},
                  {"ivu-on-accent", 0x0B1020, 0xFFFFFF}});
    expectFamily(IvuPlasma::table(), IvuPlasma::byFigmaName(),
                 {{"ivu-plasma-ivu-a", 0x7A3CFF, 0x7A3CFF},
                  {"ivu-plasma-ivu-a-soft", 0xC7BCFF, 0xC7BCFF},
                  {"ivu-plasma-ivu-b", 0xFF4FE0, 0xFF4FE0},
                  {"ivu-plasma-ivu-c", 0x22D3FF, 0x22D3FF}});
    expectFamily(ProjectColor::table(), ProjectColor::byFigmaName(),
                 {{"project-a", 0x8B93FF, 0x3D47B8},
                  {"project-b", 0x5CC0F5, 0x0C6895},
                  {"project-c", 0xD59CF5, 0x7A3F9E},
                  {"project-d", 0x22D3FF, 0x03738F},
                  {"project-e", 0xFF7AE8, 0xB0228F}});
}

// isFixed holds for tokens whose two appearances share one value. VantorColor::ink, whose values
// differ, is the counterexample.
TEST(ColorTokens, FixedColoursAndSharedPairsKeepTheirOwnNames) {
    for (const ColorToken& token :
         {VantorColor::workspaceRail, VantorColor::workspaceElevated, VantorColor::workspaceInk,
          VantorColor::workspaceMuted, IvuColor::onNight, IvuPlasma::ivu.a})
        EXPECT_TRUE(token.isFixed());
    EXPECT_FALSE(VantorColor::ink.isFixed());
    // 0xFF4FE0 splits into the channels 255, 79 and 224, and alpha defaults to 1.0.
    EXPECT_EQ(IvuPlasma::ivu.b.resolve(Appearance::dark), (Rgba{255, 79, 224, 1.0}));

    // Same colour, separate tokens under separate names.
    EXPECT_EQ(StateColor::stale, StateColor::attention);
    // The two tokens are equal, yet each keeps its own entry. The map is keyed by name and does
    // not merge equal values.
    EXPECT_TRUE(StateColor::byFigmaName().contains("stale"));
    EXPECT_TRUE(StateColor::byFigmaName().contains("attention"));
    // A name from another family is not a row here.
    EXPECT_FALSE(StateColor::byFigmaName().contains("vantor-ink"));
    EXPECT_FALSE(IvuPlasma::byFigmaName().contains("ivu-core"));
}

// adaptive takes the light value first, then the dark: 0x0E1620 is ink's light value. The top byte
// of each argument is dropped, so 0xFF0E1620 acts as 0x0E1620.
TEST(ColorTokens, HighBitsOfAValueAreIgnoredAndOpacityPassesThrough) {
    EXPECT_EQ(ColorToken::adaptive(0xFF0E1620, 0xAAE8EEF6), VantorColor::ink);
    EXPECT_EQ(Rgba::fromHex(0x12345678), Rgba::fromHex(0x00345678));
    // An opacity given to fixed comes back unchanged as the resolved alpha.
    EXPECT_EQ(ColorToken::fixed(0x7A3CFF, 0.25).resolve(Appearance::light).alpha, 0.25);
}

// Worked numbers: index("") is 2166136261 % 5 = 1, which selects ProjectColor::b. index("abc") is
// 440920331 % 5 = 1 as well. The divisor 5 matches the size of all.
TEST(ProjectColor, RootIndexIsFnv1aOfTheResolvedPath) {
    EXPECT_EQ(ProjectColor::fnv1a32(""), 2166136261u);
    EXPECT_EQ(ProjectColor::fnv1a32("abc"), 440920331u);
    EXPECT_EQ(ProjectColor::index(""), 1);
    EXPECT_EQ(ProjectColor::color(""), ProjectColor::b);
    EXPECT_EQ(ProjectColor::index("abc"), 1);
    ASSERT_EQ(ProjectColor::all.size(), 5u);
    EXPECT_EQ(ProjectColor::all[4], ProjectColor::e);

    // A root reached through a link gets its target's colour, and a trailing
    // slash does not change it.
    namespace fs = std::filesystem;
    // The symlink points at the real root, so both paths reach the same folder on disk.
    const fs::path root = fs::path(testsupport::TestEnv::current().root) / "repos" / "alpha";
    fs::create_directories(root);
    const fs::path link = fs::path(testsupport::TestEnv::current().root) / "alpha-link";
    fs::create_directory_symlink(root, link);
    const std::string canonical = fs::canonical(root).string();
    // The index hashes the canonical path, so the link gets the colour of its target.
    EXPECT_EQ(ProjectColor::index(link.string()), static_cast<int>(ProjectColor::fnv1a32(canonical) % 5));
    EXPECT_EQ(ProjectColor::index(link.string() + "/"), ProjectColor::index(root.string()));
}
