#include "qevkit/foundation/net/parsed_url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "qevkit/foundation/net/url_escape.h"

namespace {

using qevkit::ParsedUrl;

TEST(ParsedUrl, PartsAreTheOnesTheRequestGoesTo) {
    struct Row {
        const char* text;
        const char* host;  // nullptr: refused
        std::optional<int> port = std::nullopt;
        std::optional<std::string> user = std::nullopt;
    };
    const Row rows[] = {
        {"https://good.example@evil.example/", "evil.example", std::nullopt, "good.example"},
        {"https://good.example:pw@evil.example:8443/x", "evil.example", 8443, "good.example"},
        {"https://evil.example\\@good.example/", nullptr},
        {"https://u:p\\w@good.example/", nullptr},
        {"https://evil.example\\good.example/", nullptr},
        {"https://%65vil.example/", "evil.example"},
        {"https://Cloud.EXAMPLE.com/", "cloud.example.com"},
        {"HTTPS://x.example/", "x.example"},
        {"http://[::1]:8080/x", "[::1]", 8080},
        {"http://127.1:11434/", "127.0.0.1", 11434},
        {"http://0x7f.1:11434/", "127.0.0.1", 11434},
        {"http://127.0.0.1:/", "127.0.0.1"},
        {"http://a@10.0.0.1@127.0.0.1/", nullptr},
        {"https:///path", nullptr},
        {"https:/x.example/y", nullptr},
        {"https://", nullptr},
        {"https://host:port/", nullptr},
        {"https://x.example:65536/", nullptr},
        {"https://x.example/a b", nullptr},
        {" https://x.example/", nullptr},
        {"x.example/path", nullptr},
        {"gopherish://x.example/", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto url = ParsedUrl::parse(row.text);
        if (!row.host) {
            EXPECT_FALSE(url);
            continue;
        }
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), row.host);
        EXPECT_EQ(url->port(), row.port);
        EXPECT_EQ(url->user(), row.user);
    }
}

TEST(ParsedUrl, SchemesAsWrittenAndAnyScheme) {
    const auto upper = ParsedUrl::parse("HTTP://127.0.0.1:1/");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->scheme(), "http");
    EXPECT_EQ(upper->writtenScheme(), "HTTP");
    EXPECT_FALSE(ParsedUrl::parse("vantorel-feed://x.example/a"));
    const auto other = ParsedUrl::parse("vantorel-feed://x.example/a", ParsedUrl::Schemes::any);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scheme(), "vantorel-feed");
    const auto file = ParsedUrl::parse("file:///etc/passwd");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->host(), "");
    EXPECT_EQ(file->path(), "/etc/passwd");
}

TEST(ParsedUrl, RebuiltWithAnotherPathAndNoQuery) {
    auto url = ParsedUrl::parse("https://u@c.example:8443/api?x=1#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->query(), "x=1");
    EXPECT_EQ(url->fragment(), "top");
    auto copy = *url;
    ASSERT_TRUE(copy.replacePathAndQuery("/api/a%2Fb/../ready"));
    EXPECT_EQ(copy.text(), "https://u@c.example:8443/api/ready");
    ASSERT_TRUE(copy.replacePathAndQuery("/x", "teamId=a%2Fb"));
    EXPECT_EQ(copy.text(), "https://u@c.example:8443/x?teamId=a%2Fb");
    EXPECT_EQ(url->text(), "https://u@c.example:8443/api?x=1#top");
    for (const char* path : {"//evil.example/x", "x", "", "/a#b"}) {
        EXPECT_FALSE(copy.replacePathAndQuery(path)) << path;
        EXPECT_EQ(copy.text(), "https://u@c.example:8443/x?teamId=a%2Fb");
    }
}

// Refuses a blank text, then exits 0 unless libcurl is mapped (3) or the
// text was taken (2).
[[noreturn]] void refuseBlankAndExit() {
    const bool refused = !ParsedUrl::parse("") && !ParsedUrl::parse("", ParsedUrl::Schemes::any);
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    std::exit(!refused ? 2 : mapped.find("libcurl") != std::string::npos ? 3 : 0);
}

// A blank address (no team cloud set) is read on the GUI thread as a
// destination is first shown: refusing it must not load libcurl there.
TEST(ParsedUrl, BlankIsRefusedWithoutLoadingLibcurl) {
    // A fresh process: another test here may have loaded it already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(refuseBlankAndExit(), testing::ExitedWithCode(0), "");
}

TEST(UrlEscape, EncodesAllButUnreservedAndDecodesOnlyWholeEscapes) {
    namespace E = qevkit::UrlEscape;
    EXPECT_EQ(E::encoded("a b/é~-._+%&="), "a%20b%2F%C3%A9~-._%2B%25%26%3D");
    EXPECT_EQ(E::encoded(""), "");
    EXPECT_EQ(E::encoded(std::string_view("a\0b", 3)), "a%00b");
    EXPECT_EQ(E::decoded("a%2Bb+c%c3%A9"), "a+b+cé");
    EXPECT_EQ(E::decoded(""), "");
    EXPECT_EQ(E::decoded("a%00b"), std::string("a\0b", 3));
    for (const char* broken : {"%", "%4", "a%zz", "%g1", "50%"}) {
        EXPECT_EQ(E::decoded(broken), std::nullopt) << broken;
        EXPECT_EQ(E::lenientlyDecoded(broken), broken);
    }
    EXPECT_EQ(E::lenientlyDecoded("a%41%zz"), "aA%zz");
}

}  // namespace
