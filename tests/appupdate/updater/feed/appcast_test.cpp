/*
 * Exercises Appcast::parse, which reads an RSS feed string into a build date, a list of
 * AppcastItem values and a count of item elements it could not turn into items. The static helpers
 * rfc822 and newestItem are tested on their own. feedOf wraps item markup in a channel with a
 * fixed lastBuildDate, so each test only varies the items.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/feed/appcast.h"
#include "qevkit/foundation/core/iso_timestamp.h"

namespace {

using appupdate::Appcast;
using appupdate::AppcastItem;

// Dereferences the parse result without a check, so it must only be given a well-formed timestamp.
qevkit::TimePoint appcastAt(const char* iso) { return *qevkit::IsoTimestamp::parseInternetDateTime(iso); }

std::string feedOf(const std::string& items) {
    return "<rss><channel><lastBuildDate>Tue, 01 Dec 2026 09:30:00 +0000</lastBuildDate>" + items + "</channel></rss>";
}

// The short version carries spaces around it, and ReadsDateAndItems expects them to be trimmed to
// "2.1".
const char* kGoodItem =
    "<item><sparkle:shortVersionString> 2.1 </sparkle:shortVersionString><sparkle:version>210</sparkle:version>"
    "<enclosure url=\"https://u.example.com/v-2.1.tgz\" length=\"1234\" sparkle:edSignature=\"c2ln\"/></item>";

TEST(Appcast, ReadsDateAndItems) {
    const auto cast = Appcast::parse(feedOf(kGoodItem));
    EXPECT_EQ(cast.lastBuildDate, appcastAt("2026-12-01T09:30:00Z"));
    ASSERT_EQ(cast.items.size(), 1u);
    EXPECT_EQ(cast.unparsedItems, 0);
    EXPECT_EQ(cast.items[0],
              (AppcastItem{"2.1", "210", "https://u.example.com/v-2.1.tgz", 1234, "c2ln", std::nullopt}));
}

TEST(Appcast, TagsInCapitalsAndBodiesOverLines) {
    // Capital tag names, newlines between elements and a single-quoted URL. Matching is expected
    // to ignore case and whitespace. The URL is trimmed but its entity is kept as written, and
    // edSignature is accepted without a prefix.
    const auto cast = Appcast::parse(feedOf(
        "<ITEM>\n<SPARKLE:SHORTVERSIONSTRING>3</SPARKLE:SHORTVERSIONSTRING>\n<sparkle:version>3</sparkle:version>\n"
        "<sparkle:minimumSystemVersion>2.36</sparkle:minimumSystemVersion>\n"
        "<ENCLOSURE URL=' https://u.example.com/a?x=1&amp;y=2.tgz ' length='5' edSignature=\" s \"/>\n</ITEM>"));
    ASSERT_EQ(cast.items.size(), 1u);
    EXPECT_EQ(cast.items[0].enclosureUrl, "https://u.example.com/a?x=1&amp;y=2.tgz");
    EXPECT_EQ(cast.items[0].length, 0);  // single quotes are not read
    EXPECT_EQ(cast.items[0].edSignature, "s");
    EXPECT_EQ(cast.items[0].minimumSystemVersion, "2.36");
}

TEST(Appcast, CountsWhatItCannotRead) {
    struct Case {
        std::string item;
        int unparsed;
    };
    // Each case holds at most one unreadable item. A non-integer build, a build in non-ASCII
    // digits, a CDATA body, an empty URL, an empty item and a second item with no short version
    // each count once. A tag that only begins with "item" is not an item and counts as nothing.
    const Case cases[] = {
        {"<item><sparkle:shortVersionString>1</sparkle:shortVersionString><sparkle:version>1.2</sparkle:version>"
         "<enclosure url=\"https://u/x.tgz\"/></item>",
         1},
        {"<item><sparkle:shortVersionString>1</sparkle:shortVersionString><sparkle:version>١٢</sparkle:version>"
         "<enclosure url=\"https://u/x.tgz\"/></item>",
         1},
        {"<item><sparkle:shortVersionString><![CDATA[1]]></sparkle:shortVersionString>"
         "<sparkle:version>1</sparkle:version><enclosure url=\"https://u/x.tgz\"/></item>",
         1},
        {"<item><sparkle:shortVersionString>1</sparkle:shortVersionString><sparkle:version>1</sparkle:version>"
         "<enclosure url=\"\"/></item>",
         1},
        {"<item/>", 1},
        {"<itemized>no</itemized>", 0},
        {std::string(kGoodItem) + "<item><sparkle:version>2</sparkle:version></item>", 1},
    };
    // Streaming c.item names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(Appcast::parse(feedOf(c.item)).unparsedItems, c.unparsed) << c.item;
}

TEST(Appcast, ReadsThreeDateForms) {
    // The day name and the seconds are optional, and the offset is applied, so 09:30 at +0100
    // becomes 08:30 UTC.
    EXPECT_EQ(Appcast::rfc822("01 Dec 2026 09:30:00 +0000"), appcastAt("2026-12-01T09:30:00Z"));
    EXPECT_EQ(Appcast::rfc822("Tue, 01 Dec 2026 09:30 +0100"), appcastAt("2026-12-01T08:30:00Z"));
    // ISO 8601 text is refused, both directly and as a feed's lastBuildDate.
    EXPECT_FALSE(Appcast::rfc822("2026-12-01T09:30:00Z"));
    EXPECT_FALSE(Appcast::parse("<rss><lastBuildDate>2026-12-01T09:30:00Z</lastBuildDate></rss>").lastBuildDate);
}

TEST(Appcast, NewestItemByBuildThenVersion) {
    const auto item = [](const char* version, const char* build, const char* url) {
        return AppcastItem{version, build, url, 1, "s", std::nullopt};
    };
    // The build number decides first: of builds 10, 12 and 11, item "b" with build 12 wins.
    EXPECT_EQ(Appcast::newestItem({item("1", "10", "a"), item("1", "12", "b"), item("1", "11", "c")})->enclosureUrl,
              "b");
    // On equal builds, versions compare part by part as numbers, so 1.10 is newer than 1.2.
    EXPECT_EQ(Appcast::newestItem({item("1.10", "12", "a"), item("1.2", "12", "b")})->enclosureUrl, "a");
    // On a full tie the first item is kept, and an empty list yields none.
    EXPECT_EQ(Appcast::newestItem({item("1", "12", "a"), item("1", "12", "b")})->enclosureUrl, "a");
    EXPECT_FALSE(Appcast::newestItem({}));
}

}  // namespace
