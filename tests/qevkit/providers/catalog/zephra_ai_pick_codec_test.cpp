/*
 * Tests the codec that turns a stored JSON pick into a ZephraAIPick and back. A table of stored
 * strings is decoded with the isIvu flag, which the case names tie to the assistant when true and
 * to reviews when false. Any malformed, unknown or disallowed member makes decode refuse the whole
 * value with nullopt rather than return part of a pick. A round-trip test encodes picks, decodes
 * them back and pins the exact stored shape. The last tests cover the forbidden member names and
 * the check for model names that run off the computer.
 */
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace qevkit {
namespace {

using json = nlohmann::json;

// One table row: a label for SCOPED_TRACE, the stored JSON text, the isIvu flag given to decode,
// and the expected pick, where an empty optional means refusal.
struct DecodeCase {
    const char* name;
    const char* stored;
    bool isIvu;
    std::optional<ZephraAIPick> expected;
};

// Defaults to ipv4 and no model, so table rows spell out only what differs from the common local
// pick.
ZephraAIPick local(ZephraAILocalApp app, int port, ZephraAILoopback loopback = ZephraAILoopback::ipv4,
                   std::optional<std::string> model = std::nullopt) {
    return ZephraAIPick::makeLocal(app, port, loopback, std::move(model));
}

ZephraAIConsent consent(ZephraAIProvider p, std::vector<std::string> projects, std::string at) {
    return ZephraAIConsent{p, std::move(projects), std::move(at)};
}

TEST(ZephraAIPickCodec, DecodesWhatIsWellFormedAndRefusesTheRestWhole) {
    using App = ZephraAILocalApp;
    using P = ZephraAIProvider;
    // An empty optional stands for a refusal, so comparing decode's result with it checks for
    // nullopt.
    const std::optional<ZephraAIPick> refused;
    // A 129-character model name; after the table, decode is shown to refuse it.
    const std::string longModel(129, 'a');
    // Traced defaults: "bare local" gives ollama on 11434 over ipv4, and "lmstudio" alone gives
    // 1234. Ollama accepts only 11434 and only ipv4, while custom has no default port and is
    // refused without one. Ports must be whole numbers (8080.0 passes, 8080.5, 0, 65536, true and
    // "8080" fail). Names ending in cloud or free are refused only for ollama, in any case.
    // Members such as "note" are refused like forbidden ones, and keyService must be the
    // provider's own, spelled exactly.
    const std::vector<DecodeCase> cases = {
        {"empty object", "{}", false, refused},
        {"list", "[]", false, refused},
        {"text", "\"local\"", false, refused},
        {"number", "7", false, refused},
        {"engine not text", R"({"engine": 1})", false, refused},
        {"engine in capitals", R"({"engine": "Local"})", false, refused},
        {"other engine", R"({"engine": "remote"})", true, refused},
        {"bare local", R"({"engine": "local"})", false, local(App::ollama, 11434)},
        {"lmstudio default port", R"({"engine": "local", "app": "lmstudio"})", false, local(App::lmstudio, 1234)},
        {"custom without port", R"({"engine": "local", "app": "custom"})", false, refused},
        {"custom with port", R"({"engine": "local", "app": "custom", "port": 9000, "model": "m1"})", false,
         local(App::custom, 9000, ZephraAILoopback::ipv4, "m1")},
        {"app in capitals", R"({"engine": "local", "app": "Ollama"})", false, refused},
        {"ollama on another port", R"({"engine": "local", "port": 11435})", false, refused},
        {"ollama on its port", R"({"engine": "local", "port": 11434})", false, local(App::ollama, 11434)},
        {"ollama on ipv6", R"({"engine": "local", "loopback": "::1"})", false, refused},
        {"jan on ipv6", R"({"engine": "local", "app": "jan", "loopback": "::1"})", false,
         local(App::jan, 1337, ZephraAILoopback::ipv6)},
        {"other loopback", R"({"engine": "local", "app": "jan", "loopback": "localhost"})", false, refused},
        {"port written as float", R"({"engine": "local", "app": "llamacpp", "port": 8080.0})", false,
         local(App::llamacpp, 8080)},
        {"fractional port", R"({"engine": "local", "app": "llamacpp", "port": 8080.5})", false, refused},
        {"port 0", R"({"engine": "local", "app": "llamacpp", "port": 0})", false, refused},
        {"port 65536", R"({"engine": "local", "app": "llamacpp", "port": 65536})", false, refused},
        {"port true", R"({"engine": "local", "app": "llamacpp", "port": true})", false, refused},
        {"port as text", R"({"engine": "local", "app": "llamacpp", "port": "8080"})", false, refused},
        {"ollama cloud model", R"({"engine": "local", "model": "qwen3-Cloud"})", false, refused},
        {"ollama free model", R"({"engine": "local", "model": "gemma:FREE"})", false, refused},
        {"off-computer name on lmstudio", R"({"engine": "local", "app": "lmstudio", "model": "qwen3-cloud"})", false,
         local(App::lmstudio, 1234, ZephraAILoopback::ipv4, "qwen3-cloud")},
        {"model with space", R"({"engine": "provider", "provider": "openai", "model": "a b"})", true, refused},
        {"model starting with a point", R"({"engine": "local", "model": ".m"})", false, refused},
        {"model starting with a hyphen", R"({"engine": "provider", "provider": "openai", "model": "-m"})", true,
         refused},
        {"model with an address", R"({"engine": "local", "app": "jan", "model": "http://x"})", false, refused},
        {"model not text", R"({"engine": "local", "model": 5})", false, refused},
        {"forbidden member", R"({"engine": "local", "apiKey": "x"})", false, refused},
        {"forbidden member in any case", R"({"engine": "provider", "provider": "openai", "BaseURL": "x"})", true,
         refused},
        {"harmless unknown member", R"({"engine": "local", "note": "x"})", false, refused},
        {"keyService in other case",
         R"({"engine": "provider", "provider": "openai", "keyservice": "ai.zephra.key.openai"})", true, refused},
        {"provider", R"({"engine": "provider", "provider": "openai", "model": "gpt-5"})", false,
         ZephraAIPick::makeProvider(P::openai, "gpt-5")},
        {"provider missing", R"({"engine": "provider"})", true, refused},
        {"provider in capitals", R"({"engine": "provider", "provider": "OpenAI"})", true, refused},
        {"huggingface for reviews", R"({"engine": "provider", "provider": "huggingface"})", false, refused},
        {"huggingface for the assistant", R"({"engine": "provider", "provider": "huggingface"})", true,
         ZephraAIPick::makeProvider(P::huggingface)},
        {"own key service", R"({"engine": "provider", "provider": "groq", "keyService": "ai.zephra.key.groq"})", true,
         ZephraAIPick::makeProvider(P::groq)},
        {"another key service", R"({"engine": "provider", "provider": "groq", "keyService": "ai.zephra.key.openai"})",
         true, refused},
        {"consent",
         R"({"engine": "provider", "provider": "anthropic", "consent": {"provider": "anthropic", "projects": ["/p/a"], "at": "2026-01-01T00:00:00Z"}})",
         false,
         ZephraAIPick::makeProvider(P::anthropic, std::nullopt,
                                    consent(P::anthropic, {"/p/a"}, "2026-01-01T00:00:00Z"))},
        {"consent with no projects",
         R"({"engine": "provider", "provider": "anthropic", "consent": {"provider": "anthropic", "projects": [], "at": ""}})",
         false, ZephraAIPick::makeProvider(P::anthropic, std::nullopt, consent(P::anthropic, {}, ""))},
        {"consent with a relative path",
         R"({"engine": "provider", "provider": "anthropic", "consent": {"provider": "anthropic", "projects": ["p/a"], "at": ""}})",
         false, refused},
        {"consent without at",
         R"({"engine": "provider", "provider": "anthropic", "consent": {"provider": "anthropic", "projects": []}})",
         false, refused},
        {"consent with an extra member",
         R"({"engine": "provider", "provider": "anthropic", "consent": {"provider": "anthropic", "projects": [], "at": "", "by": "me"}})",
         false, refused},
        {"consent for another provider",
         R"({"engine": "provider", "provider": "anthropic", "consent": {"provider": "openai", "projects": [], "at": ""}})",
         false, refused},
        {"consent not an object", R"({"engine": "provider", "provider": "anthropic", "consent": true})", false,
         refused},
    };
    // SCOPED_TRACE tags any failing expectation with the case name; every stored string here is
    // valid JSON, so json::parse does not throw.
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZephraAIPickCodec::decode(json::parse(c.stored), c.isIvu), c.expected);
    }
    // Built with the json initializer so the long name need not be written out as a literal.
    json tooLong = {{"engine", "local"}, {"model", longModel}};
    EXPECT_EQ(ZephraAIPickCodec::decode(tooLong, false), std::nullopt);
}

// Each pick is encoded, then decoded with its paired isIvu flag, and must come back equal; the
// dumped JSON appears in the failure message.
TEST(ZephraAIPickCodec, WhatEncodeWritesDecodesBackToTheSamePick) {
    using P = ZephraAIProvider;
    const std::vector<std::pair<ZephraAIPick, bool>> picks = {
        {local(ZephraAILocalApp::ollama, 11434, ZephraAILoopback::ipv4, "gemma4:latest"), false},
        {local(ZephraAILocalApp::custom, 7000, ZephraAILoopback::ipv6), true},
        {ZephraAIPick::makeProvider(P::openrouter, "deepseek/deepseek-v4-flash"), false},
        {ZephraAIPick::makeProvider(P::cerebras, std::nullopt, consent(P::cerebras, {"/a", "/b"}, "t")), true},
    };
    for (const auto& [pick, isIvu] : picks) {
        const json stored = ZephraAIPickCodec::encode(pick);
        EXPECT_EQ(ZephraAIPickCodec::decode(stored, isIvu), pick) << stored.dump();
    }

    // picks[1] is custom on port 7000 over ipv6 with no model, so the whole-object comparison
    // shows that no model member is written and no extra members appear.
    const json local = ZephraAIPickCodec::encode(picks[1].first);
    EXPECT_EQ(local, json::parse(R"({"engine": "local", "app": "custom", "port": 7000, "loopback": "::1"})"));
    const json provider = ZephraAIPickCodec::encode(picks[2].first);
    // Encode writes keyService for a provider pick from that provider's name, which decode later
    // requires to match.
    EXPECT_EQ(provider["keyService"], "ai.zephra.key.openrouter");
}

// A consent naming a different provider is left out on encode, so the stored form never holds the
// mismatched consent that decode would refuse, and the decoded pick simply has no consent.
TEST(ZephraAIPickCodec, AConsentForAnotherProviderIsNotWritten) {
    const auto pick = ZephraAIPick::makeProvider(ZephraAIProvider::openai, "gpt-5",
                                                 consent(ZephraAIProvider::anthropic, {"/p"}, "t"));
    const json stored = ZephraAIPickCodec::encode(pick);
    EXPECT_FALSE(stored.contains("consent"));
    EXPECT_EQ(ZephraAIPickCodec::decode(stored, false), ZephraAIPick::makeProvider(ZephraAIProvider::openai, "gpt-5"));
}

// The listed names are forbidden whatever their case. keyService passes in any case, yet
// "keyServices" does not, so only that exact name is exempt; decode still refuses the lowercase
// spelling, as the table shows.
TEST(ZephraAIPickCodec, ForbiddenNamesAndOffComputerModels) {
    EXPECT_FALSE(ZephraAIPickCodec::isForbiddenName("keyService"));
    EXPECT_FALSE(ZephraAIPickCodec::isForbiddenName("KEYSERVICE"));
    EXPECT_FALSE(ZephraAIPickCodec::isForbiddenName("model"));
    for (const char* name :
         {"apiKey", "Secret", "refresh_token", "PASSWORD", "baseURL", "Endpoint", "hostname", "keyServices"}) {
        EXPECT_TRUE(ZephraAIPickCodec::isForbiddenName(name)) << name;
    }
    // isOffMacName tolerates surrounding whitespace and any case, and judges the ending of the
    // name: "cloudy:latest" holds the word but is not flagged, and an empty name is false.
    EXPECT_TRUE(ZephraAIEngine::isOffMacName("  Kimi-K2:CLOUD\n"));
    EXPECT_TRUE(ZephraAIEngine::isOffMacName("gpt-oss-cloud"));
    EXPECT_FALSE(ZephraAIEngine::isOffMacName("cloudy:latest"));
    EXPECT_FALSE(ZephraAIEngine::isOffMacName(""));
}

}  // namespace
}  // namespace qevkit
