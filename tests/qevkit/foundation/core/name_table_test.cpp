/*
 * Checks the enum name tables. An enum takes part by having an enumNames overload beside it that
 * returns its table, and rawValue and fromRawValue translate through that table, at compile time
 * as well. isNameTable states what a valid table must be.
 */
#include "qevkit/foundation/core/name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace sample {

enum class Shade { pale, mid, deep };

inline constexpr qevkit::EnumName<Shade> kShadeNames[] = {
    {Shade::pale, "pale"},
    {Shade::mid, "mid-tone"},
    {Shade::deep, "DEEP"},
};
// The unnamed Shade parameter only selects this overload. The span refers to the static table,
// which outlives every use.
constexpr std::span<const qevkit::EnumName<Shade>> enumNames(Shade) { return kShadeNames; }

// Not taking part: no table beside it.
enum class Plain { a, b };

}  // namespace sample

using qevkit::EnumName;
using qevkit::fromRawValue;
using qevkit::isNameTable;
using qevkit::rawValue;
using sample::Shade;

static_assert(qevkit::NamedEnum<Shade>);
static_assert(!qevkit::NamedEnum<sample::Plain>);
static_assert(rawValue(Shade::mid) == "mid-tone");
// Both directions are constexpr, so these checks run during compilation.
static_assert(fromRawValue<Shade>("DEEP") == Shade::deep);

TEST(NameTable, EveryValueRoundTripsThroughItsRawText) {
    for (const auto& row : sample::kShadeNames) {
        EXPECT_EQ(rawValue(row.value), row.raw);
        EXPECT_EQ(fromRawValue<Shade>(rawValue(row.value)), row.value);
    }
}

// Matching is by exact bytes: there is no case folding, no trimming and no prefix match.
TEST(NameTable, OnlyTheExactRawTextReadsBack) {
    for (const char* text : {"", "Pale", "deep", " pale", "pale ", "mid", "mid-tone\n"})
        EXPECT_EQ(fromRawValue<Shade>(text), std::nullopt) << text;
    // A raw text with an embedded NUL is not the shorter text.
    EXPECT_EQ(fromRawValue<Shade>(std::string("pale\0", 5)), std::nullopt);
}

TEST(NameTable, AValueOutsideTheTableHasNoText) {
    // 3 is one past the last enumerator, and rawValue gives an empty text for it instead of
    // failing.
    EXPECT_EQ(rawValue(static_cast<Shade>(3)), "");
    EXPECT_EQ(rawValue(static_cast<Shade>(200)), "");
}

namespace {
enum class Two { first, second };
constexpr EnumName<Two> kInOrder[] = {{Two::first, "first"}, {Two::second, "second"}};
constexpr EnumName<Two> kOutOfOrder[] = {{Two::second, "second"}, {Two::first, "first"}};
constexpr EnumName<Two> kSameText[] = {{Two::first, "one"}, {Two::second, "one"}};
constexpr EnumName<Two> kEmptyText[] = {{Two::first, "first"}, {Two::second, ""}};
constexpr EnumName<Two> kRepeatedValue[] = {{Two::first, "first"}, {Two::first, "again"}};
}  // namespace

// A valid table lists every value once, in enumerator order, with distinct, non-empty texts. Each
// rejected table here breaks one of these rules.
TEST(NameTable, ATableMustListEachValueOnceInOrderWithDistinctTexts) {
    static_assert(isNameTable(kInOrder));
    static_assert(!isNameTable(kOutOfOrder));
    static_assert(!isNameTable(kSameText));
    static_assert(!isNameTable(kEmptyText));
    static_assert(!isNameTable(kRepeatedValue));
    EXPECT_TRUE(isNameTable(sample::kShadeNames));
}
