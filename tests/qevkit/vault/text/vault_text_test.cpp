/*
 * Tests VaultText's small text helpers and VaultStanding's wording. The helpers cover calendar
 * days in a time zone, one-line text, file names cut to a byte limit on character edges, wiki
 * links, YAML quoting, nested headings, the compiled marker and front matter. Each case gives an
 * exact input and the exact string expected, so the numbers below trace how a result is cut or
 * escaped. The standing tests check that words map back to a rank and that a partial review
 * explains its cause.
 */
#include <gtest/gtest.h>

#include "qevkit/vault/text/vault_standing.h"
#include "qevkit/vault/text/vault_text.h"
#include "support/vault/vault_fixture.h"

namespace {

using qevkit::HonestState;
using qevkit::VaultStanding;
namespace VT = qevkit::VaultText;

TEST(VaultTextTest, DaysAndTimesAreTakenInTheGivenZone) {
    const auto instant = vaulttest::at(1'740'871'800);  // 2025-03-01 23:30 UTC
    EXPECT_EQ(VT::day(instant, "UTC"), "2025-03-01");
    // The same instant falls on the next day in Berlin but stays on the first in New York.
    EXPECT_EQ(VT::day(instant, "Europe/Berlin"), "2025-03-02");
    EXPECT_EQ(VT::dayTime(instant, "UTC"), "2025-03-01 23:30");
    EXPECT_EQ(VT::day(instant, "America/New_York"), "2025-03-01");
    EXPECT_EQ(VT::startOfDay(instant, "Europe/Berlin"), vaulttest::at(1'740'870'000));  // 2025-03-01 23:00 UTC
}

TEST(VaultTextTest, OneLineTextsFileNamesAndLinks) {
    struct Case {
        std::string got;
        std::string want;
    };
    const auto words = vaulttest::english();
    const std::string hundred(100, 'a');
    const std::string eighty(80, 'b');
    // 100 letters become 79 plus the ellipsis, 80 characters in all. CR and LF each turn into a
    // space and the ends are trimmed. Wiki brackets are escaped. File names lose leading dots and
    // outer spaces and turn slash and colon into hyphens, and a name of only dots falls back to
    // the words' default. 78 c, two spaces and 120 d are cut to 80, then the trailing spaces are
    // trimmed. Links drop a lowercase .md and clean the alias. Headings are pushed down two
    // levels, up to six.
    const std::vector<Case> cases = {
        {VT::inlined(hundred, 80), std::string(79, 'a') + "…"},
        {VT::inlined(eighty, 80), eighty},
        {VT::inlined("  one\ntwo\r\nthree  ", 80), "one two  three"},
        {VT::inlined("see [[x]]", 80), "see \\[\\[x\\]\\]"},
        {VT::fileName("  .hidden/name: notes  ", words), "hidden-name- notes"},
        {VT::fileName("...", words), "Unnamed project"},
        {VT::fileName(std::string(78, 'c') + "  " + std::string(120, 'd'), words), std::string(78, 'c')},
        {VT::link("projects/Alpha.md", std::string("A|B [[x]]")), "[[projects/Alpha|A/B (x)]]"},
        {VT::link("projects/Alpha.MD"), "[[projects/Alpha.MD]]"},
        {VT::yamlQuoted("a\nb\\c\"d\te"), "\"a\\nb\\\\c\\\"d\te\""},
        {VT::embedded("# A\n###### Six\n#tag\n##\n\ntext"), "### A\n###### Six\n#tag\n####\n\ntext"},
        {VT::marker(words), "%% ivu:compiled — everything above this line is yours; Ivu rewrites only below it %%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Joins a number of copies of piece to build long multi-byte names.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Names of many bytes a character are cut to the file system's measure, on a
// character's edge; short and ASCII names are cut as before.
TEST(VaultTextTest, FileNamesFitTheFileSystemInBytes) {
    const auto words = vaulttest::english();
    struct Case {
        const char* what;
        std::string name;
        std::string want;
    };
    const std::string accented = "e\u0301";
    // Byte counts of the expected results: 50 emoji × 4 = 200, 25 toned emoji × 8 = 200, 66
    // accented letters × 3 = 198, 1 + 99 marks × 2 = 199, and 66 CJK × 3 = 198. One more unit
    // would make 204, 208, 201, 201 and 201.
    const Case cases[] = {
        {"ASCII, cut at 80 characters", std::string(120, 'a'), std::string(80, 'a')},
        {"ASCII of 80 characters", std::string(80, 'b'), std::string(80, 'b')},
        {"80 emoji", repeated("\U0001F600", 80), repeated("\U0001F600", 50)},
        {"emoji with a skin tone stay whole", repeated("\U0001F44D\U0001F3FD", 80),
         repeated("\U0001F44D\U0001F3FD", 25)},
        {"letters with combining marks stay whole", repeated(accented, 80), repeated(accented, 66)},
        {"one letter with too many marks is cut between them", "a" + repeated("\u0301", 150),
         "a" + repeated("\u0301", 99)},
        {"CJK", repeated("\u6F22", 80), repeated("\u6F22", 66)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got = VT::fileName(c.name, words);
        EXPECT_EQ(got, c.want);
        EXPECT_LE(got.size(), VT::kFileNameBytes);
    }
}

TEST(VaultTextTest, TheLastMarkerCountsOnlyAtALineStart) {
    // A marker preceded by other text on its line does not count.
    EXPECT_FALSE(VT::lastMarker("text %% ivu:compiled here"));
    EXPECT_EQ(VT::lastMarker("%% ivu:compiled a"), 0u);
    const std::string two = "%% ivu:compiled a\nuser\n%% ivu:compiled b\n";
    // With two markers, the later one's offset is returned.
    EXPECT_EQ(VT::lastMarker(two), two.find("%% ivu:compiled b"));
}

TEST(VaultTextTest, FrontMatterNamesAnAliasOnlyWhenItDiffers) {
    const auto master = VT::frontMatter(qevkit::VaultNoteKind::daily, {}, std::string("Daily"), "daily/Daily.md");
    // The note's file name already reads Daily, so no alias is written.
    EXPECT_EQ(master, (std::vector<std::string>{"---", "kind: daily", "compiled_by: ivu", "---"}));
    const auto day = VT::frontMatter(qevkit::VaultNoteKind::daily, {{"day", "2025-03-01"}}, std::string("Daily"),
                                     "daily/2025-03-01.md");
    // When the name differs from the file name, the alias comes right after kind and before the
    // extra fields.
    EXPECT_EQ(day, (std::vector<std::string>{"---", "kind: daily", "aliases: [\"Daily\"]", "day: 2025-03-01",
                                             "compiled_by: ivu", "---"}));
}

TEST(VaultTextTest, StandingsReadBackFromTheirWords) {
    const auto words = vaulttest::english();
    // Words match regardless of case, and trailing detail is ignored. partially matches no
    // standing.
    EXPECT_EQ(VaultStanding::rankForWords("Complete With Findings — 3 open", words), 1);
    EXPECT_EQ(VaultStanding::rankForWords("complete and clean", words), 0);
    EXPECT_EQ(VaultStanding::rankForWords("partially", words), std::nullopt);
    EXPECT_EQ(VaultStanding::rankForWords("not measured", words), 4);
}

TEST(VaultTextTest, APartialReviewSaysWhyItIsPartial) {
    const auto words = vaulttest::english();
    // An empty Partial gives the generic reason. Missing seats are joined by commas, and the cut
    // diff follows after a semicolon.
    EXPECT_EQ(VaultStanding::of(HonestState::partiallyReviewed({})).explanation(words),
              "The newest review is only partly done: the review did not finish.");
    HonestState::Partial partial;
    partial.seatsThatDidNotReturn = {"Echo", "Zizev"};
    partial.targetCut = HonestState::TargetCut{std::nullopt, true};
    EXPECT_EQ(VaultStanding::of(HonestState::partiallyReviewed(partial)).explanation(words),
              "The newest review is only partly done: Echo, Zizev did not return; the diff was cut.");
    EXPECT_EQ(VaultStanding::notMeasured("the store is a link").words(words), "not measured");
}

}  // namespace
