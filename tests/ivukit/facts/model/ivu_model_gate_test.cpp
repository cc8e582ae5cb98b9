#include <gtest/gtest.h>

#include "ivukit/facts/model/ivu_model_gate.h"
#include "ivukit/facts/model/ivu_response_length_source.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using Refusal = IvuModelGate::Refusal;

TEST(IvuModelGate, OnlyAllowListedLocalModelsMayBeAsked) {
    struct Case {
        const char* model;
        std::vector<std::string> allowlist;
        std::optional<Refusal> refusal;
    };
    const std::vector<std::string> standard = IvuModelGate::defaultAllowlist();
    const Case cases[] = {
        {"gemma4:latest", standard, std::nullopt},
        {"GEMMA4:LATEST", standard, Refusal::notAllowlisted},
        {" gemma4:latest", standard, Refusal::notAllowlisted},
        {"gemma4:cloud", {"gemma4:cloud"}, Refusal::cloudModel},
        {"qwen-cloud", {"qwen-cloud"}, Refusal::cloudModel},
        {"x:free", {"x:free"}, Refusal::freeModel},
        {"my-cloudy:1", {"my-cloudy:1"}, std::nullopt},
        {"", standard, Refusal::notAllowlisted},
        {"   ", standard, Refusal::notAllowlisted},
    };
    for (const Case& c : cases) EXPECT_EQ(IvuModelGate::check(c.model, c.allowlist), c.refusal) << c.model;
}

TEST(IvuModelGate, OnlyPlainHttpToTheLoopbackPort) {
    EXPECT_EQ(IvuModelGate::checkEndpoint(IvuModelGate::chatURL()), std::nullopt);
    EXPECT_EQ(IvuModelGate::chatURL().text(), "http://127.0.0.1:11434/v1/chat/completions");
    for (const char* url : {"http://localhost:11434/v1/chat/completions", "https://127.0.0.1:11434/v1",
                            "http://127.0.0.1/v1", "http://127.0.0.1:11435/v1", "HTTP://127.0.0.1:11434/",
                            "http://user@127.0.0.1:11434/", "127.0.0.1:11434", ""})
        EXPECT_EQ(IvuModelGate::checkEndpoint(std::string_view(url)), Refusal::badEndpoint) << url;
}

// The endpoint judged is the one the request goes to, however it is written.
TEST(IvuModelGate, TheEndpointJudgedIsTheOneSentTo) {
    struct Case {
        const char* url;
        bool passes;
    };
    const Case cases[] = {
        {"http://127.1:11434/v1/chat/completions", true},
        {"http://%31%32%37.0.0.1:11434/v1", true},
        {"http://0x7f000001:11434/v1", true},
        {"http://127.0.0.1:011434/v1", true},
        {"http://127.0.0.1:11434@evil.example:11434/v1", false},
        {"http://127.0.0.1:11434\\@evil.example:11434/v1", false},
        {"http://evil.example#@127.0.0.1:11434/v1", false},
        {"http://127.0.0.1:11434 /v1", false},
        {"http:/127.0.0.1:11434/v1", false},
        {"http://127.0.0.1.:11434/v1", false},
        {"http://[::1]:11434/v1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IvuModelGate::checkEndpoint(std::string_view(c.url)),
                  c.passes ? std::nullopt : std::optional(Refusal::badEndpoint))
            << c.url;
    }
}

TEST(IvuLocalModelServer, StreamedPiecesAndTheEnd) {
    using Line = IvuLocalModelServer::StreamLine;
    EXPECT_EQ(IvuLocalModelServer::readStreamLine(R"(data: {"choices":[{"delta":{"content":"Hi"}}]})"),
              (Line{Line::Kind::piece, "Hi"}));
    EXPECT_EQ(IvuLocalModelServer::readStreamLine("data: [DONE]"), (Line{Line::Kind::done, ""}));
    EXPECT_EQ(IvuLocalModelServer::readStreamLine(": keep-alive"), Line{});
    EXPECT_EQ(IvuLocalModelServer::readStreamLine(R"(data: {"choices":[]})"), Line{});
}

TEST(IvuResponseLength, TheSharedSettingsAreReadAtEveryCall) {
    auto settings =
        std::make_shared<qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/shared-settings.json");
    const IvuSharedLength source(settings);
    EXPECT_EQ(source.current(), IvuResponseLength::medium);  // nothing stored
    EXPECT_EQ(IvuResponseLengths::sentenceCap(source.current()), 4);
    EXPECT_EQ(IvuResponseLengths::maxTokens(source.current()), 2048);
    ASSERT_TRUE(settings->setIvuResponseLength(IvuResponseLength::long_, "test").has_value());
    EXPECT_EQ(source.current(), IvuResponseLength::long_);
    EXPECT_EQ(IvuConstantLength(IvuResponseLength::short_).current(), IvuResponseLength::short_);
    EXPECT_EQ(IvuResponseLengths::sentenceCap(IvuResponseLength::short_), 1);
}

}  // namespace
}  // namespace ivukit
