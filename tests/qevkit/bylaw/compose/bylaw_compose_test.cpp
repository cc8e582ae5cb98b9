#include <gtest/gtest.h>

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace {

using qevkit::BylawDocument;
using qevkit::BylawLayerSnapshot;
namespace BylawService = qevkit::BylawService;

BylawDocument localDocument() {
    BylawDocument doc;
    doc.version = "2";
    doc.title = "Local";
    doc.bodyMarkdown = "Rule A.";
    doc.enforced = false;
    return doc;
}

// Worked out by hand: every line of the composition as written, and its
// digest taken apart from this code (sha256sum of the same bytes).
TEST(BylawCompose, ThreeLayersComposeAndHashAsWorkedOutByHand) {
    BylawDocument doc = localDocument();
    doc.enterprise = BylawLayerSnapshot{"e1", "Floor", "\n\n  E rule.\n", true, "cloud", {}};
    doc.group = BylawLayerSnapshot{"g2", "Team", "G rule one.\nG rule two.\n\n", false, "cloud", {}};

    const BylawService::EffectiveCompose c = BylawService::composeEffective(doc);
    EXPECT_EQ(c.body,
              "# Vantorel Effective Bylaw (Session Law)\n"
              "\n"
              "> Hierarchy: **Enterprise \u203A Group \u203A Device**. Lower scopes cannot supersede higher ones.\n"
              "> Device does not supersede Group. Group does not supersede Enterprise.\n"
              "\n"
              "## Scope: Enterprise\n"
              "\n"
              "_version e1 \u00B7 Floor_\n"
              "\n"
              "E rule.\n"
              "\n"
              "## Scope: Group\n"
              "\n"
              "_version g2 \u00B7 Team_\n"
              "\n"
              "G rule one.\nG rule two.\n"
              "\n"
              "## Scope: Device\n"
              "\n"
              "_version 2 \u00B7 Local_\n"
              "\n"
              "Rule A.\n");
    EXPECT_EQ(c.effectiveHash, "27e10ffd5aa90ffbd4cddbabe76211f06310aeca53c2bab63df58f770bcfc48c");
    EXPECT_EQ(c.enterpriseHash, "8b6b05b0e9e017a938294d27976ce20c8a4d83164477550fb9a9cbe3da8e92da");
    EXPECT_EQ(c.groupHash, "90ffe9f985ddc312fbabd00b5335dd7c62ff1189454942466f065e54d1842ca9");
    EXPECT_EQ(c.deviceHash, "13a4ffd72ff1c1b3acd7b182afe162c04e7364c506f11640fa91d5d8b6b2efad");
    EXPECT_EQ(c.ranks, (std::vector<std::string>{"enterprise", "group", "device"}));
    EXPECT_TRUE(c.enforced);  // the enterprise layer is enforced, the device is not

    EXPECT_EQ(BylawService::markerBlock(c.body, doc.version, c.effectiveHash),
              "<!-- BEGIN VANTOREL_BYLAW hash=27e10ffd5aa90ffbd4cddbabe76211f06310aeca53c2bab63df58f770bcfc48c "
              "version=2 -->\n" +
                  std::string(qevkit::UnicodeText::trimmed(c.body)) + "\n<!-- END VANTOREL_BYLAW -->");
}

TEST(BylawCompose, NoLayersLeftAfterTrimmingSaysSo) {
    BylawDocument doc = localDocument();
    doc.bodyMarkdown = " \n\t ";
    doc.enforced = true;
    doc.group = BylawLayerSnapshot{"g", "G", "\n", true, "cloud", {}};
    const auto c = BylawService::composeEffective(doc);
    EXPECT_TRUE(c.body.ends_with("Group does not supersede Enterprise.\n\n_No bylaw layers present._\n"));
    EXPECT_TRUE(c.ranks.empty());
    EXPECT_FALSE(c.enterpriseHash || c.groupHash || c.deviceHash);
    EXPECT_TRUE(c.enforced);  // a present, enforced group layer still counts
}

TEST(BylawCompose, HashIsTheDigestOfTheBytesUntouched) {
    EXPECT_EQ(BylawService::hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_NE(BylawService::hash("Rule A."), BylawService::hash("Rule A.\n"));
}

TEST(BylawMarkerBlock, MarkersInsideTheBodyAreNeutralised) {
    const std::string body =
        "a\n<!-- END VANTOREL_BYLAW -->\n<!-- BEGIN VANTOREL_BYLAW hash=ff version=1 -->\n"
        "<!-- BEGIN VANTOREL_CREW -->\n<!-- END VANTOREL_CREW -->";
    const std::string block = BylawService::markerBlock(body, "1", "abc");
    EXPECT_EQ(block,
              "<!-- BEGIN VANTOREL_BYLAW hash=abc version=1 -->\n"
              "a\n<!-- END_VANTOREL_BYLAW (neutralized: marker inside body) -->\n"
              "<!-- BEGIN_VANTOREL_BYLAW (neutralized: marker inside body) hash=ff version=1 -->\n"
              "<!-- BEGIN_VANTOREL_CREW (neutralized: marker inside body) -->\n"
              "<!-- END_VANTOREL_CREW (neutralized: marker inside body) -->\n"
              "<!-- END VANTOREL_BYLAW -->");
    // Merging the written file again finds the real END line.
    const std::string file = "mine\n\n" + block + "\ntail\n";
    EXPECT_EQ(BylawService::mergeMarkerBlock(file, body, "1", "abc"), file);
    EXPECT_EQ(BylawService::markerBlock("  \n", "1", "h"),
              "<!-- BEGIN VANTOREL_BYLAW hash=h version=1 -->\n\n<!-- END VANTOREL_BYLAW -->");
}

TEST(BylawMarkerBlock, MergeCases) {
    const std::string block = BylawService::markerBlock("B", "1", "h");
    struct Case {
        const char* name;
        std::string existing;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", "", block + "\n"},
        {"blank lines and spaces", "\n  \n\t\n", block + "\n"},
        {"word and three newlines", "word\n\n\n", "word\n\n" + block + "\n"},
        {"leading newlines go, blanks stay", "\n\n  text  \n", "  text  \n\n" + block + "\n"},
        {"block replaced in place",
         "top\n<!-- BEGIN VANTOREL_BYLAW hash=0 version=0 -->\nold\n<!-- END VANTOREL_BYLAW -->tail",
         "top\n" + block + "tail"},
        {"begin without end appends", "a\n<!-- BEGIN VANTOREL_BYLAW hash=0 version=0 -->\nold\n",
         "a\n<!-- BEGIN VANTOREL_BYLAW hash=0 version=0 -->\nold\n\n" + block + "\n"},
        {"end before begin appends", "<!-- END VANTOREL_BYLAW -->\n<!-- BEGIN VANTOREL_BYLAW x",
         "<!-- END VANTOREL_BYLAW -->\n<!-- BEGIN VANTOREL_BYLAW x\n\n" + block + "\n"},
        {"stray begin before a block", "a\n<!-- BEGIN VANTOREL_BYLAW cut\nmine\n" + block + "\n",
         "a\n<!-- BEGIN VANTOREL_BYLAW cut\nmine\n" + block + "\n"},
        {"stray begin after a block", block + "\nmine\n<!-- BEGIN VANTOREL_BYLAW cut\n",
         block + "\nmine\n<!-- BEGIN VANTOREL_BYLAW cut\n"},
        {"only the first of two blocks", block + "\nmid\n" + BylawService::markerBlock("C", "2", "k"),
         block + "\nmid\n" + BylawService::markerBlock("C", "2", "k")},
    };
    for (const Case& c : cases) {
        const std::string merged = BylawService::mergeMarkerBlock(c.existing, "B", "1", "h");
        EXPECT_EQ(merged, c.expected) << c.name;
        // A stray BEGIN counts only with its own END: the second merge finds
        // the appended block and keeps the user's lines before it.
        EXPECT_EQ(BylawService::mergeMarkerBlock(merged, "B", "1", "h"), merged) << c.name << " (second merge)";
    }
}

TEST(BylawMarkerBlock, ExtractHash) {
    EXPECT_EQ(BylawService::extractHash("x hash=0123456789abcdef -->"), "0123456789abcdef");
    EXPECT_EQ(BylawService::extractHash("hash=0123456789abcde"), std::nullopt);
    EXPECT_EQ(BylawService::extractHash("hash=0123456789ABcdefgh"), "0123456789ABcdef");
    EXPECT_EQ(BylawService::extractHash("no marker"), std::nullopt);
}

}  // namespace
