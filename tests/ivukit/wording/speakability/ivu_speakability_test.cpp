/*
 * Checks the speakability filters by their results. speakable drops words that look like file
 * names, mail addresses, home paths, hosts, network addresses or the account's own names, and
 * keeps the rest of the line. It returns nothing for blank input, a bare number, or a line holding
 * a long hex run or a key-like token. isSpeakableProse, looksSecret, unspeakable and laneName are
 * probed as single yes-or-no or naming rules, and gate binds speakable to a callback that supplies
 * the names.
 */
#include <gtest/gtest.h>

#include "ivukit/wording/speakability/ivu_speakability.h"

namespace ivukit {
namespace {

using IvuSpeakability::speakable;

TEST(IvuSpeakability, SpeakableKeepsWhatMayBeSaid) {
    struct Case {
        const char* text;
        std::optional<std::string> spoken;
    };
    // The seventeen-word line is expected to stop at sixteen words. "pi is 3.14" and the dotted
    // version survive while the address-with-port and the IPv6 form are removed, so a dotted
    // decimal alone is not taken for an address. The hex run and the sk- key empty the whole
    // result instead of being cut out.
    const Case cases[] = {
        {"   ", std::nullopt},
        {"3", std::nullopt},
        {"Build 1.2.3 failed", "Build 1.2.3 failed"},
        {"open config.json now", "open now"},
        {"ask jo@example.org or ~/x about it", "ask or about it"},
        {"push to api.example.com today", "push to today"},
        {"listen on 10.0.0.1:8080 and fe80::1 now", "listen on and now"},
        {"pi is 3.14", "pi is 3.14"},
        {"the qev tool", "the tool"},
        {"commit 3f2a9c0d1b4e5f60718293a4b5c6d7e8f9a0b1c2 landed", std::nullopt},
        {"key sk-abcdefghijklmnop leaked", std::nullopt},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
         "seventeen",
         "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen"},
        {"(hello)", "(hello)"},
    };
    // The two empty strings give no user name and no full name, so only the content rules act;
    // streaming the text names the failing case.
    for (const Case& c : cases) EXPECT_EQ(speakable(c.text, "", ""), c.spoken) << c.text;
}

TEST(IvuSpeakability, TheUsersOwnNamesAreNeverSaid) {
    // The user name is cut out even inside a word, and the cut leaves a blank, so "major" splits
    // into "ma r".
    EXPECT_EQ(speakable("major update", "jo", ""), "ma r update");
    EXPECT_EQ(speakable("major update", "j", ""), "major update");  // one character is ignored
    // The full name goes as a whole and the lower-case user name still matches its capitalised
    // form, leaving only what follows.
    EXPECT_EQ(speakable("Ada Lovelace pushed a fix", "ada", "Ada Lovelace"), "pushed a fix");
    // isSpeakableProse refuses a whole line for the same things speakable would trim: the user's
    // name, a file name, a host, a home path or a token.
    EXPECT_FALSE(IvuSpeakability::isSpeakableProse("Thanks, Ada.", "ada", ""));
    EXPECT_FALSE(IvuSpeakability::isSpeakableProse("see notes.md", "", ""));
    EXPECT_FALSE(IvuSpeakability::isSpeakableProse("host build.local is down", "", ""));
    EXPECT_FALSE(IvuSpeakability::isSpeakableProse("in ~/x", "", ""));
    EXPECT_FALSE(IvuSpeakability::isSpeakableProse("token ghp_abcdefghijklmnopqrstuvwx", "", ""));
    EXPECT_TRUE(IvuSpeakability::isSpeakableProse("The cache grows without a limit.", "", ""));

    // The gate asks for the names at each call.
    int asked = 0;
    const auto gate = IvuSpeakability::gate([&] {
        ++asked;
        return IvuAccountNames{"jo", "Jo Bloggs"};
    });
    // The callback's full name is stripped from the line given to the gate.
    EXPECT_EQ(gate("Jo Bloggs fixed it"), "fixed it");
    EXPECT_EQ(asked, 1);
}

TEST(IvuSpeakability, SecretsAndLaneNames) {
    EXPECT_FALSE(IvuSpeakability::looksSecret("sk-abcdefgh"));  // 11 characters: not by the prefix rule
    // Twelve characters after counting the sk- prefix are enough to count as secret, one more than
    // the case above.
    EXPECT_TRUE(IvuSpeakability::looksSecret("sk-abcdefghi"));
    // A port after an IPv4 address and an IPv6 form each make a token unspeakable, while a
    // single-dot decimal does not.
    EXPECT_TRUE(IvuSpeakability::unspeakable("10.0.0.1:8080"));
    EXPECT_TRUE(IvuSpeakability::unspeakable("fe80::1"));
    EXPECT_FALSE(IvuSpeakability::unspeakable("3.14"));
    // laneName trims the outer blanks and lowers the case, keeping the hyphen.
    EXPECT_EQ(IvuSpeakability::laneName("  Build-Agent "), "build-agent");
    // An underscore, an inner space, an over-long run, digits only and an empty string each fall
    // back to "another lane".
    for (const char* raw : {"build_agent", "agent 7", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "123", ""})
        EXPECT_EQ(IvuSpeakability::laneName(raw), "another lane") << raw;
}

TEST(IvuSpeakability, TheCurrentAccountIsReadFromTheSystem) {
    // Whatever the account, its short name is a name the system knows.
    const IvuAccountNames names = IvuAccountNames::current();
    // Only userName is asserted; the full name is not checked here.
    EXPECT_FALSE(names.userName.empty());
}

}  // namespace
}  // namespace ivukit
