#include <gtest/gtest.h>

#include <atomic>

#include "ivuoutbound/http/ivu_http_client.h"
#include "support/loopback_server.h"

namespace ivuoutbound {
namespace {

// The stand-in keeps the address the application uses; only the socket goes
// to the test's own port.
struct OutboundStandIn {
    testsupport::LoopbackServer<httplib::Server> standIn;
    OutboundStandIn() {
        standIn.server.Get("/plain", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("Host"), "text/plain");
        });
        standIn.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/plain");
        });
        standIn.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
        });
        standIn.server.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/event-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 30) {
                    sink.done();
                    return true;
                }
                sink.write("data: 0123456789\n\n", 18);
                return true;
            });
        });
        standIn.start();
    }
    IvuHttpRequest request(std::string path) const {
        IvuHttpRequest r;
        r.url = "http://127.0.0.1:11434" + path;
        r.connectTo = "127.0.0.1:11434:127.0.0.1:" + std::to_string(standIn.port());
        r.timeout = std::chrono::seconds(5);
        return r;
    }
};

TEST(IvuHttpClient, ReachesTheStandInAndNeverFollowsARedirect) {
    OutboundStandIn s;
    const auto plain = IvuHttpClient::perform(s.request("/plain"), 1024, nullptr, {});
    ASSERT_TRUE(plain) << plain.error().detail;
    EXPECT_EQ(*plain, (IvuHttpReply{200, "hello 127.0.0.1:11434"}));

    const auto moved = IvuHttpClient::perform(s.request("/moved"), 1024, nullptr, {});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 302);

    IvuHttpRequest post = s.request("/echo");
    post.method = "POST";
    post.body = R"({"a":1})";
    post.headers = {{"Content-Type", "application/json"}};
    EXPECT_EQ(IvuHttpClient::perform(post, 1024, nullptr, {})->body, R"({"a":1}|application/json)");
}

TEST(IvuHttpClient, StreamsCapsAndStops) {
    OutboundStandIn s;
    std::string streamed;
    const IvuHttpChunks collect = [&](long status, std::string_view chunk) {
        EXPECT_EQ(status, 200);
        streamed += chunk;
        return true;
    };
    const auto reply = IvuHttpClient::perform(s.request("/stream"), 4, &collect, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(streamed, "data: 0123456789\n\ndata: 0123456789\n\n");
    EXPECT_EQ(reply->body, "");

    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 10, nullptr, {}).error().kind, IvuHttpError::Kind::tooLarge);

    std::stop_source stopper;
    const IvuHttpChunks stopAfterOne = [&](long, std::string_view) {
        stopper.request_stop();
        return true;
    };
    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 1024, &stopAfterOne, stopper.get_token()).error().kind,
              IvuHttpError::Kind::cancelled);
    const IvuHttpChunks refuse = [](long, std::string_view) { return false; };
    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 1024, &refuse, {}).error().kind,
              IvuHttpError::Kind::cancelled);
}

TEST(IvuHttpClient, RefusesOtherSchemesAndSaysWhenNobodyListens) {
    IvuHttpRequest file;
    file.url = "file:///etc/passwd";
    EXPECT_EQ(IvuHttpClient::perform(file, 1024, nullptr, {}).error().kind, IvuHttpError::Kind::refusedUrl);

    int freePort = 0;
    {
        OutboundStandIn gone;
        freePort = gone.standIn.port();
    }
    IvuHttpRequest closed;
    closed.url = "http://127.0.0.1:11434/api/tags";
    closed.connectTo = "127.0.0.1:11434:127.0.0.1:" + std::to_string(freePort);
    EXPECT_EQ(IvuHttpClient::perform(closed, 1024, nullptr, {}).error().kind, IvuHttpError::Kind::connection);

    EXPECT_TRUE(IvuHttpClient::isLoopback("http://127.0.0.1:11434/v1"));
    EXPECT_TRUE(IvuHttpClient::isLoopback("http://localhost/"));
    EXPECT_TRUE(IvuHttpClient::isLoopback("http://[::1]:80/"));
    EXPECT_FALSE(IvuHttpClient::isLoopback("https://example.com/"));
    EXPECT_FALSE(IvuHttpClient::isLoopback("http://127.example.com/"));
}

}  // namespace
}  // namespace ivuoutbound
