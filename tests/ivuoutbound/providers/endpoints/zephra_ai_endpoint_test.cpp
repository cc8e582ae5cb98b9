#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace endpoint = ivuoutbound::ZephraAIEndpoint;
namespace oauth = ivuoutbound::ZephraAIEndpoint::OAuth;
using qevkit::ZephraAILoopback;
using qevkit::ZephraAIProvider;

TEST(ZephraAIEndpoint, ChatEndpointsAreRuledOnlyAsWritten) {
    for (ZephraAIProvider p : qevkit::ZephraAIProviders::allCases) {
        const std::string url = endpoint::chatURL(p);
        EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_TRUE(endpoint::isRuled(url, p)) << url;
        EXPECT_FALSE(endpoint::isBrowserPage(url)) << url;
        EXPECT_EQ(endpoint::shape(p),
                  p == ZephraAIProvider::anthropic ? endpoint::Shape::anthropicMessages : endpoint::Shape::openAIChat);
    }
    const std::string openai = endpoint::chatURL(ZephraAIProvider::openai);
    EXPECT_EQ(openai, "https://api.openai.com/v1/chat/completions");
    EXPECT_TRUE(endpoint::chatURL(ZephraAIProvider::groq).ends_with("/openai/v1/chat/completions"));
    const std::string near[] = {
        openai + "/",
        openai + "?x=1",
        "https://api.openai.com:443/v1/chat/completions",
        "http://api.openai.com/v1/chat/completions",
        "https://user@api.openai.com/v1/chat/completions",
        "https://user:pw@api.openai.com/v1/chat/completions",
        "HTTPS://api.openai.com/v1/chat/completions",
    };
    for (const auto& url : near) EXPECT_FALSE(endpoint::isRuled(url, ZephraAIProvider::openai)) << url;
    EXPECT_FALSE(endpoint::isRuled(openai, ZephraAIProvider::mistral));
}

TEST(ZephraAIEndpoint, BrowserPagesAreTheKeyAndRevokePages) {
    for (ZephraAIProvider p : qevkit::ZephraAIProviders::allCases) {
        EXPECT_TRUE(endpoint::isBrowserPage(endpoint::keyPage(p))) << endpoint::keyPage(p);
    }
    EXPECT_EQ(endpoint::revokePage(ZephraAIProvider::huggingface),
              "https://huggingface.co/settings/connected-applications");
    EXPECT_EQ(endpoint::revokePage(ZephraAIProvider::openrouter), endpoint::keyPage(ZephraAIProvider::openrouter));
    EXPECT_EQ(endpoint::revokePage(ZephraAIProvider::openai), std::nullopt);
    EXPECT_TRUE(endpoint::isBrowserPage(*endpoint::revokePage(ZephraAIProvider::huggingface)));
    EXPECT_EQ(endpoint::keyPage(ZephraAIProvider::deepseek), "https://platform.deepseek.com");
    EXPECT_FALSE(endpoint::isBrowserPage("http://platform.deepseek.com"));
    EXPECT_FALSE(endpoint::isBrowserPage("https://platform.deepseek.com/"));
    EXPECT_FALSE(endpoint::isBrowserPage("https://evil@platform.deepseek.com"));
}

TEST(ZephraAIEndpoint, LoopbackAddresses) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:11434/v1/models", true},
        {"http://[::1]:8080/x", true},
        {"http://[::1]:8080", true},
        {"http://127.0.0.1/v1/models", false},  // no port
        {"http://[::1]/x", false},
        {"https://127.0.0.1:11434/v1/models", false},
        {"http://me@127.0.0.1:11434/v1/models", false},
        {"http://me:pw@[::1]:8080/x", false},
        {"http://localhost:11434/v1/models", false},
        {"http://127.0.0.2:11434/", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:65536/", false},
        {"http://127.0.0.1:/", false},
        {"http://127.0.0.1:11434 /", false},
        {"HTTP://127.0.0.1:11434/", false},
        {"http://[::ffff:127.0.0.1]:11434/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(endpoint::isLoopback(c.url), c.loopback) << c.url;
}

// The host judged is the one the request goes to, however the text hides it.
TEST(ZephraAIEndpoint, LoopbackIsJudgedOnTheHostSentTo) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:11434@evil.example:80/v1", false},
        {"http://127.0.0.1:11434\\@evil.example:80/v1", false},
        {"http://evil.example:80#@127.0.0.1:11434/v1", false},
        {"http://evil.example:80?@127.0.0.1:11434/v1", false},
        {"http:/127.0.0.1:11434/v1", false},
        {"http:///127.0.0.1:11434/v1", false},
        {"http://127.1:11434/v1", true},
        {"http://%31%32%37.0.0.1:11434/v1", true},
        {"http://[0:0:0:0:0:0:0:1]:11434/v1", true},
        {"http://[::1]:011434/v1", true},
    };
    for (const auto& c : cases) EXPECT_EQ(endpoint::isLoopback(c.url), c.loopback) << c.url;
}

TEST(ZephraAIEndpoint, LoopbackBuilderRefusesBadPortsAndPaths) {
    for (int port : {0, 65536})
        EXPECT_EQ(endpoint::loopbackURL(ZephraAILoopback::ipv4, port, "/api/tags"), std::nullopt);
    for (const char* path : {"api/tags", "/a//b", "/v1/models?x=1"}) {
        EXPECT_EQ(endpoint::loopbackURL(ZephraAILoopback::ipv4, 11434, path), std::nullopt) << path;
    }
    EXPECT_EQ(endpoint::loopbackURL(ZephraAILoopback::ipv4, 11434, "/api/tags"), "http://127.0.0.1:11434/api/tags");
    EXPECT_EQ(endpoint::localChatURL(ZephraAILoopback::ipv6, 1234), "http://[::1]:1234/v1/chat/completions");
}

TEST(ZephraAIOAuthAddress, CallbackAndAuthorizeAddresses) {
    EXPECT_EQ(oauth::callbackURL(ZephraAIProvider::openrouter, 40123, "abc"),
              "http://127.0.0.1:40123/callback/openrouter/abc");
    EXPECT_EQ(oauth::callbackURL(ZephraAIProvider::openrouter, 40123), "http://127.0.0.1:40123/callback/openrouter");
    EXPECT_EQ(oauth::callbackURL(ZephraAIProvider::openrouter, 0), std::nullopt);
    EXPECT_EQ(oauth::callbackURL(ZephraAIProvider::openrouter, 1, "a/b"), std::nullopt);

    EXPECT_EQ(oauth::openRouterAuthorize("http://127.0.0.1:5/callback/openrouter/s", "CH"),
              "https://openrouter.ai/auth?callback_url=http%3A%2F%2F127.0.0.1%3A5%2Fcallback%2Fopenrouter%2Fs"
              "&code_challenge=CH&code_challenge_method=S256");
    EXPECT_EQ(oauth::huggingFaceAuthorize("id", "http://127.0.0.1:5/callback/huggingface", "CH", "ST"),
              "https://huggingface.co/oauth/authorize?client_id=id"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback%2Fhuggingface&response_type=code"
              "&scope=openid%20profile%20inference-api&state=ST&code_challenge=CH&code_challenge_method=S256");
    EXPECT_TRUE(oauth::isRuledExchange(oauth::openRouterExchange()));
    EXPECT_TRUE(oauth::isRuledExchange(oauth::huggingFaceToken()));
    EXPECT_FALSE(oauth::isRuledExchange("http://openrouter.ai/api/v1/auth/keys"));
    EXPECT_FALSE(oauth::isRuledExchange(oauth::openRouterExchange() + "/"));
}

TEST(ZephraAIOAuthAddress, ParsesOnlyTheListenersCallbacks) {
    using Query = std::map<std::string, std::string>;
    struct Case {
        std::string url;
        std::optional<oauth::Callback> parsed;
    };
    const std::string base = "http://127.0.0.1:40123";
    const Case cases[] = {
        {base + "/callback/huggingface?code=x&state=s&code=y",
         oauth::Callback{"huggingface", std::nullopt, Query{{"code", "x"}, {"state", "s"}}}},
        {base + "/callback/openrouter/st8?code=a%2Bb&flag",
         oauth::Callback{"openrouter", "st8", Query{{"code", "a+b"}, {"flag", ""}}}},
        {base + "/callback/openrouter/", oauth::Callback{"openrouter", "", Query{}}},
        {base + "/callback/anything", oauth::Callback{"anything", std::nullopt, Query{}}},
        {base + "/callback", std::nullopt},
        {base + "/callback/openrouter/s/extra", std::nullopt},
        {base + "/other/openrouter", std::nullopt},
        {base + "/callback/openrouter#frag", std::nullopt},
        {base + "/callback/openrouter?code=%zz", std::nullopt},
        {"http://127.0.0.1:40124/callback/openrouter", std::nullopt},   // another port
        {"http://127.0.0.1:401234/callback/openrouter", std::nullopt},  // a longer port
        {"http://localhost:40123/callback/openrouter", std::nullopt},
        {"https://127.0.0.1:40123/callback/openrouter", std::nullopt},
        {"http://u@127.0.0.1:40123/callback/openrouter", std::nullopt},
        {"com.zephraai.oauth:/callback/openrouter", std::nullopt},
        {"http://127.0.0.1:40123@evil.example/callback/openrouter", std::nullopt},
        {"http://evil.example#@127.0.0.1:40123/callback/openrouter", std::nullopt},
        {"http://127.0.0.1:40123/callback/../callback/openrouter/s", oauth::Callback{"openrouter", "s", Query{}}},
        {"http://127.0.0.1:040123/callback/openrouter", oauth::Callback{"openrouter", std::nullopt, Query{}}},
        {base + "/callback/openrouter?state=a%26b&code=c%3Dd", oauth::Callback{"openrouter", std::nullopt,
                                                                              Query{{"state", "a&b"}, {"code", "c=d"}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(oauth::parseCallback(c.url, 40123), c.parsed) << c.url;
}

}  // namespace
