/*
 * Tests ZephraAIEventStream and ZephraAIIvuEngines::stream. ZephraAIEventStream is fed a
 * server-sent event body in chunks of any size, flushed with finish, and hands each text piece to
 * a callback. stream posts a request over HTTP and passes the reply's pieces to the caller.
 * decodedPieces replays one body in fixed-size slices, so each decoding case must give the same
 * pieces at every chunking. The engine tests use a loopback server for a normal stream, a
 * redirect, a denial and an oversized line, and check that URLs outside the allowed table are
 * never sent.
 */
#include "ivuoutbound/providers/engines/zephra_ai_engine_transport.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/loopback_server.h"

namespace {

using ivuoutbound::ZephraAIEngineError;
using ivuoutbound::ZephraAIEventStream;
using Shape = ivuoutbound::ZephraAIEndpoint::Shape;

// Feeds the body in slices of step bytes, where the last slice may be shorter, and collects every
// piece the callback receives.
std::vector<std::string> decodedPieces(const std::string& body, Shape shape, std::size_t step) {
    std::vector<std::string> pieces;
    ZephraAIEventStream stream(shape, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
    for (std::size_t at = 0; at < body.size(); at += step) stream.feed(std::string_view(body).substr(at, step));
    // Needed so that a last line without a line break is still decoded.
    stream.finish();
    return pieces;
}

TEST(ZephraAIEventStream, DecodesBothShapesWhateverTheChunking) {
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* name;
        Shape shape;
        std::string body;
        Pieces pieces;
    };
    const std::string hi = R"({"choices":[{"delta":{"content":"Hi"}}]})";
    // Several rules are covered. DONE ends the stream only when it is the whole data value after
    // trimming. Any of CR, LF or CRLF ends a line. An empty content string is still a piece. Under
    // the second shape only content_block_delta text counts.
    const Case cases[] = {
        {"openai content, then done with no space",
         Shape::openAIChat,
         "data: " + hi + "\n\ndata:[DONE]\ndata: " + hi + "\n",
         {"Hi"}},
        {"done after several blanks", Shape::openAIChat, "data:   [DONE]  \ndata: " + hi + "\n", {}},
        {"done with more text is skipped", Shape::openAIChat, "data: [DONE] now\ndata: " + hi + "\n", {"Hi"}},
        {"crlf lines and a last line without a break",
         Shape::openAIChat,
         "data: " + hi + "\r\ndata: " + hi,
         {"Hi", "Hi"}},
        {"cr-only lines", Shape::openAIChat, "data: " + hi + "\rdata: " + hi + "\r\rdata: [DONE]\r", {"Hi", "Hi"}},
        {"no text in these",
         Shape::openAIChat,
         "event: x\n: comment\n\ndata: {\"choices\":[]}\ndata: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n"
         "data: {\"choices\":[{\"delta\":{\"content\":null}}]}\ndata: not json\ndata: [1]\n",
         {}},
        {"an empty content is an empty piece",
         Shape::openAIChat,
         R"(data: {"choices":[{"delta":{"content":""}}]})",
         {""}},
        {"anthropic text deltas only",
         Shape::anthropicMessages,
         "event: message_start\ndata: {\"type\":\"message_start\"}\n"
         "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"Hi\"}}\n"
         "data: {\"type\":\"content_block_delta\",\"delta\":{\"partial_json\":\"x\"}}\n"
         "data: {\"type\":\"ping\"}\ndata: {\"type\":\"message_stop\"}\n",
         {"Hi"}},
        {"openai chunks under the anthropic shape", Shape::anthropicMessages, "data: " + hi + "\n", {}},
    };
    for (const auto& c : cases) {
        // Steps of 1, 7 and one more than the body length cover single bytes, splits inside lines
        // and the whole body at once.
        for (std::size_t step : {std::size_t{1}, std::size_t{7}, c.body.size() + 1}) {
            EXPECT_EQ(decodedPieces(c.body, c.shape, step), c.pieces) << c.name << " in steps of " << step;
        }
    }
}

TEST(ZephraAIIvuEngines, StreamsFromALoopbackServerAndNeverFollowsARedirect) {
    testsupport::LoopbackServer<httplib::Server> local;
    local.server.Post("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "data: {\"choices\":[{\"delta\":{\"content\":\"Hel\"}}]}\n\n"
            "data: {\"choices\":[{\"delta\":{\"content\":\"lo\"}}]}\n\ndata: [DONE]\n\n",
            "text/event-stream");
    });
    local.server.Post("/moved/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/v1/chat/completions");
    });
    local.server.Post("/denied", [](const httplib::Request&, httplib::Response& response) { response.status = 401; });
    local.start();
    const auto url = [&](const std::string& path) { return "http://127.0.0.1:" + std::to_string(local.port()) + path; };

    qevkit::HttpRequest request;
    request.method = "POST";
    request.body = "{}";
    request.timeout = ivuoutbound::ZephraAIIvuEngines::kChatTimeout;
    std::string answer;
    const auto collect = [&](std::string_view piece) {
        answer += piece;
        return true;
    };
    request.url = url("/v1/chat/completions");
    ASSERT_TRUE(ivuoutbound::ZephraAIIvuEngines::stream(request, Shape::openAIChat, collect, {}));
    // The two deltas arrive as Hel and lo and join in order to Hello.
    EXPECT_EQ(answer, "Hello");

    answer.clear();
    request.url = url("/moved/v1/chat/completions");
    // The redirect is not followed but reported as its 302 status.
    EXPECT_EQ(ivuoutbound::ZephraAIIvuEngines::stream(request, Shape::openAIChat, collect, {}).error(),
              ZephraAIEngineError::of(ZephraAIEngineError::Kind::status, 302));
    request.url = url("/denied");
    EXPECT_EQ(ivuoutbound::ZephraAIIvuEngines::stream(request, Shape::openAIChat, collect, {}).error(),
              ZephraAIEngineError::of(ZephraAIEngineError::Kind::status, 401));
    // Neither failure delivered any piece, so the collected answer stays empty.
    EXPECT_EQ(answer, "");

    // Outside the table nothing is sent: another host, http to a provider, credentials, a name for loopback.
    for (const std::string& elsewhere : {std::string("https://example.com/v1/chat/completions"),
                                         std::string("http://api.openai.com/v1/chat/completions"),
                                         std::string("https://me@api.openai.com/v1/chat/completions"),
                                         "http://localhost:" + std::to_string(local.port()) + "/v1/chat/completions"}) {
        request.url = elsewhere;
        // Each such URL fails as notRuled rather than as a transport or status error.
        EXPECT_EQ(ivuoutbound::ZephraAIIvuEngines::stream(request, Shape::openAIChat, collect, {}).error(),
                  ZephraAIEngineError::of(ZephraAIEngineError::Kind::notRuled))
            << elsewhere;
    }
}

// A peer that never ends its line cannot make us hold it: a 2 MiB event
// line ends the stream as too large, with what came before it delivered.
TEST(ZephraAIIvuEngines, AnEventLineAboveOneMebibyteIsRefused) {
    const std::string hi = R"({"choices":[{"delta":{"content":"Hi"}}]})";
    testsupport::LoopbackServer<httplib::Server> local;
    local.server.Post("/v1/chat/completions", [&](const httplib::Request&, httplib::Response& response) {
        // The middle event line is 2 << 20 = 2,097,152 bytes of x, which is above the one-mebibyte
        // limit.
        response.set_content("data: " + hi + "\n\ndata: " + std::string(2 << 20, 'x') + "\n\ndata: " + hi + "\n",
                             "text/event-stream");
    });
    local.start();
    qevkit::HttpRequest request;
    request.method = "POST";
    request.body = "{}";
    request.timeout = ivuoutbound::ZephraAIIvuEngines::kChatTimeout;
    request.url = "http://127.0.0.1:" + std::to_string(local.port()) + "/v1/chat/completions";
    std::string answer;
    const auto result = ivuoutbound::ZephraAIIvuEngines::stream(request, Shape::openAIChat,
                                                                [&](std::string_view piece) {
                                                                    answer += piece;
                                                                    return true;
                                                                },
                                                                {});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ZephraAIEngineError::Kind::transport);
    // The oversized line surfaces as a transport error of kind tooLarge.
    EXPECT_EQ(result.error().transport.kind, qevkit::HttpError::Kind::tooLarge);
    // Only the piece before the oversized line is delivered; the one after it is never reached.
    EXPECT_EQ(answer, "Hi");
}

}  // namespace
