// Links of the application's own scheme, as a second start hands them over.
#include <gtest/gtest.h>

#include "vantorel/shell/routes/url_parts.h"
#include "vantorel/shell/routes/vantorel_url.h"

using namespace vantorel;
using Kind = VantorelUrlResolution::Kind;

// The table pins the resolver. Scheme and host case are ignored. A trailing slash, query, user
// info and port are dropped, and percent escapes in the host are decoded. The host may also come
// as an opaque path or after an empty authority. An empty or main host means the main window. ivu
// summons only as the bare host; with a path, a query, the opaque form or a longer host it is
// invalid, as are unknown hosts, other schemes and strings without a scheme.
TEST(VantorelUrl, Resolution) {
    struct Case {
        const char* url;
        VantorelUrlResolution expected;
    } cases[] = {
        {"vantorel://", VantorelUrlResolution::of(Kind::main)},
        {"vantorel://main", VantorelUrlResolution::of(Kind::main)},
        {"VANTOREL://MAIN/", VantorelUrlResolution::of(Kind::main)},
        {"vantorel://findings", VantorelUrlResolution::to("findings")},
        {"vantorel://Findings/", VantorelUrlResolution::to("findings")},
        {"vantorel:decisions", VantorelUrlResolution::to("decisions")},
        {"vantorel:///team/", VantorelUrlResolution::to("team")},
        {"vantorel://qev", VantorelUrlResolution::to("qev")},
        {"vantorel://kestrune", VantorelUrlResolution::to("kestrune")},
        {"vantorel://settings", VantorelUrlResolution::to("settings")},
        {"vantorel://projects?x=1", VantorelUrlResolution::to("projects")},
        {"vantorel://ivu", VantorelUrlResolution::of(Kind::summonIvu)},
        {"Vantorel://IVU/", VantorelUrlResolution::of(Kind::summonIvu)},
        {"vantorel://ivu/chat", VantorelUrlResolution::of(Kind::invalid)},
        {"vantorel:ivu", VantorelUrlResolution::of(Kind::invalid)},
        {"vantorel://ivu?x", VantorelUrlResolution::of(Kind::invalid)},
        {"vantorel://ivuish", VantorelUrlResolution::of(Kind::invalid)},
        {"vantorel://nowhere", VantorelUrlResolution::of(Kind::invalid)},
        {"https://findings", VantorelUrlResolution::of(Kind::invalid)},
        {"findings", VantorelUrlResolution::of(Kind::invalid)},
        {"", VantorelUrlResolution::of(Kind::invalid)},
        {"vantorel://find%69ngs", VantorelUrlResolution::to("findings")},
        {"vantorel://user@findings:99/x", VantorelUrlResolution::to("findings")},
    };
    // SCOPED_TRACE names the URL in any failure, so a failing row is known without an index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(resolveVantorelUrl(c.url), c.expected);
    }
}

// An absent, blank or main link normalises to qev. Other links are trimmed and lower-cased, so "
// Team\n" becomes team. isKnownDestinationFragment compares case-sensitively, so Alerts is unknown
// while alerts is known.
TEST(VantorelUrl, NormalisedDeepLinks) {
    EXPECT_EQ(normalizeDeepLink(std::nullopt), "qev");
    EXPECT_EQ(normalizeDeepLink(" "), "qev");
    EXPECT_EQ(normalizeDeepLink("Main"), "qev");
    EXPECT_EQ(normalizeDeepLink(" Team\n"), "team");
    EXPECT_TRUE(isKnownDestinationFragment("alerts"));
    EXPECT_FALSE(isKnownDestinationFragment("Alerts"));
}

// The target is the host a URL reader finds, however the text hides it.
TEST(UrlParts, TheHostIsTheOneAReaderFinds) {
    // A host of nullopt means split found no URL or no host. The path defaults to empty and is
    // checked only when a host is expected.
    struct Case {
        const char* url;
        std::optional<std::string> host;  // none: no URL, or no host
        std::string path = {};
    };
    // Each row hides the real host a different way: user info before it, a fragment or query
    // holding an @, percent escapes, or capitals. The host comes back lower-cased and decoded,
    // with IPv6 brackets removed. A second @, a space or a non-numeric port leaves no host.
    const Case cases[] = {
        {"vantorel://ivu@findings/", "findings", "/"},
        {"vantorel://ivu:pw@findings:99/x?y#z", "findings", "/x"},
        {"vantorel://findings#@ivu/", "findings", ""},
        {"vantorel://findings?@ivu/", "findings", ""},
        {"vantorel://FIND%49NGS", "findings", ""},
        {"VANTOREL://Team", "team", ""},
        {"vantorel://[::1]:5/x", "::1", "/x"},
        {"vantorel://a@b@c/", std::nullopt},
        {"vantorel://find ings", std::nullopt},
        {"vantorel://findings:x/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parts = UrlParts::split(c.url);
        // A failed split and a split without a host compare alike, both as nullopt.
        EXPECT_EQ(parts ? parts->host : std::nullopt, c.host);
        if (parts && c.host) {
            EXPECT_EQ(parts->scheme, "vantorel");
            EXPECT_EQ(parts->path, c.path);
        }
    }
}

// A scheme must begin with a letter and may go on with letters, digits, plus, dot and hyphen. An
// empty or digit-led scheme gives no parts at all.
TEST(UrlParts, SchemeMustBeValid) {
    EXPECT_FALSE(UrlParts::split("://x"));
    EXPECT_FALSE(UrlParts::split("1abc:x"));
    auto parts = UrlParts::split("a+b.c-d://host/p/q#frag");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->host, "host");
    EXPECT_EQ(parts->path, "/p/q");
}

// resolveIvuSummons has three outcomes. It summons for the bare ivu host, with at most one
// trailing slash. It gives invalid where ivu is named in any other way: with a path, fragment or
// query, in the opaque or empty-authority form, or as user info before another host. It gives
// nullopt where ivu is not the whole name, even as a prefix such as ivu2, and for other URLs.
TEST(VantorelUrl, TheAssistantsSummonsGrammar) {
    using Kind = VantorelUrlResolution::Kind;
    const std::optional<VantorelUrlResolution> summon = VantorelUrlResolution::of(Kind::summonIvu);
    const std::optional<VantorelUrlResolution> invalid = VantorelUrlResolution::of(Kind::invalid);
    const std::optional<VantorelUrlResolution> none;
    struct Case {
        const char* url;
        std::optional<VantorelUrlResolution> expected;
    };
    const Case cases[] = {
        {"vantorel://ivu", summon},
        {"VANTOREL://IVU/", summon},
        {"vantorel://ivu//", invalid},
        {"vantorel://ivu/settings?x=1#top", invalid},
        {"vantorel://ivu#frag", invalid},
        {"vantorel:ivu", invalid},
        {"vantorel:///ivu/", invalid},
        {"vantorel://ivu@elsewhere.example", invalid},
        {"vantorel://ivu:80@elsewhere.example/", invalid},
        {"vantorel://ivuish", none},
        {"vantorel://ivu2", none},
        {"vantorel://ivu-beta", none},
        {"vantorel://ivu_x", none},
        {"vantorel://ivu.example", none},
        {"vantorel://main", none},
        {"vantorel:", none},
    };
    // Each row is traced by its URL, so a failure names the exact input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(resolveIvuSummons(c.url), c.expected);
    }
}
