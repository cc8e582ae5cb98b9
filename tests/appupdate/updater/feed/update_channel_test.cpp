/*
 * Tests UpdateChannel::read, which turns a build's info dictionary into a feed URL and at most one
 * Problem. It also tests the lenient static readers boolean and interval, used for on/off switches
 * and check intervals. The cases in ProblemsInTheirOrder fix one problem at a time, so they show
 * which problem is reported first.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/feed/compiled_info.h"
#include "appupdate/updater/feed/update_channel.h"
#include "support/appupdate/ed25519_test_key.h"

namespace {

using appupdate::UpdateChannel;
using Problem = UpdateChannel::Problem;
using nlohmann::json;

TEST(UpdateChannel, ProblemsInTheirOrder) {
    const testsupport::Ed25519TestKey key;
    struct Case {
        json info;
        std::optional<Problem> problem;
    };
    // A non-string feed counts as no feed. An http feed is insecure before the key is looked at,
    // and the scheme check ignores case and surrounding whitespace. A blank key is missing, while
    // keys that do not decode to a valid key, including ones in the URL-safe alphabet, are
    // malformed.
    const Case cases[] = {
        {json::object(), Problem::noFeed},
        {{{"SUFeedURL", 5}}, Problem::noFeed},
        {{{"SUFeedURL", "http://u.example.com/feed"}, {"SUPublicEDKey", "%%"}}, Problem::insecureFeed},
        {{{"SUFeedURL", " HTTPS://u.example.com/feed\n"}, {"SUPublicEDKey", " "}}, Problem::noPublicKey},
        {{{"SUFeedURL", "https://u.example.com/feed"}, {"SUPublicEDKey", "AAAA"}}, Problem::malformedPublicKey},
        {{{"SUFeedURL", "https://u.example.com/feed"}, {"SUPublicEDKey", "a-b_"}}, Problem::malformedPublicKey},
        {{{"SUFeedURL", "https://u.example.com/feed"}, {"SUPublicEDKey", key.publicKeyBase64()}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateChannel::read(c.info).problem, c.problem) << c.info.dump();
    // The feed URL is still returned when a problem is reported.
    EXPECT_EQ(UpdateChannel::read({{"SUFeedURL", "http://u.example.com/feed"}}).feedUrl, "http://u.example.com/feed");
}

TEST(UpdateChannel, LenientSwitchAndInterval) {
    // Only "NO" and the number 0 switch off; a missing value, " no" with its leading space, "off"
    // and an array all read as on.
    const json no = "NO", blankNo = " no", off = "off", zero = 0, date = json::array();
    EXPECT_TRUE(UpdateChannel::boolean(nullptr));
    EXPECT_FALSE(UpdateChannel::boolean(&no));
    EXPECT_TRUE(UpdateChannel::boolean(&blankNo));
    EXPECT_TRUE(UpdateChannel::boolean(&off));
    EXPECT_FALSE(UpdateChannel::boolean(&zero));
    EXPECT_TRUE(UpdateChannel::boolean(&date));
    struct Case {
        json value;
        double seconds;
    };
    // Intervals are in seconds with a floor of 60, so both 30 and 0.001 give 60. Zero, negatives,
    // unparseable strings and strings with a leading space fall back to 86400, while a numeric
    // string, even "1e3", is read.
    const Case cases[] = {{30, 60},         {0, 86400},      {-5, 86400},   {"3600", 3600},
                          {" 3600", 86400}, {"soon", 86400}, {"1e3", 1000}, {0.001, 60}};
    for (const auto& c : cases) EXPECT_EQ(UpdateChannel::interval(&c.value), c.seconds) << c.value.dump();
    EXPECT_EQ(UpdateChannel::interval(nullptr), 86400);
}

TEST(UpdateChannel, DefaultBuildHasNoFeed) {
    // Configured without an update feed, the build never makes a request.
    EXPECT_EQ(UpdateChannel::read(appupdate::compiledInfo()).problem, Problem::noFeed);
    // The compiled info still carries a version string, though it names no feed.
    EXPECT_TRUE(appupdate::compiledInfo().contains("CFBundleShortVersionString"));
}

}  // namespace
