#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "ivuoutbound/http/ivu_http_client.h"
#include "support/appupdate/loopback_https.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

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
            // Each call writes one 18-byte event until the offset reaches 30: offsets 0 and 18
            // write, 36 ends, so the body is two events, 36 bytes.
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
    // 1024 is the body cap in bytes; nullptr means no chunk sink, so the body is kept in the
    // reply.
    const auto plain = IvuHttpClient::perform(s.request("/plain"), 1024, nullptr, {});
    ASSERT_TRUE(plain) << plain.error().detail;
    EXPECT_EQ(*plain, (IvuHttpReply{200, "hello 127.0.0.1:11434"}));

    const auto moved = IvuHttpClient::perform(s.request("/moved"), 1024, nullptr, {});
    ASSERT_TRUE(moved);
    // The 302 is returned as the reply itself rather than followed to /plain.
    EXPECT_EQ(moved->status, 302);

    IvuHttpRequest post = s.request("/echo");
    post.method = "POST";
    post.body = R"({"a":1})";
    post.headers = {{"Content-Type", "application/json"}};
    // The echo shows the body and the caller's Content-Type reach the server as given.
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
    // With a sink the chunks go to it and the reply body stays empty; a cap of exactly 36 admits
    // the 36-byte body.
    const auto reply = IvuHttpClient::perform(s.request("/stream"), 36, &collect, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(streamed, "data: 0123456789\n\ndata: 0123456789\n\n");
    EXPECT_EQ(reply->body, "");

    // The cap holds for a streamed body as for a kept one: nothing past it
    // reaches the sink.
    streamed.clear();
    // One byte under the total fails as tooLarge.
    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 35, &collect, {}).error().kind,
              IvuHttpError::Kind::tooLarge);
    EXPECT_LE(streamed.size(), 35u);
    // Without a sink the cap applies to the kept body.
    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 10, nullptr, {}).error().kind, IvuHttpError::Kind::tooLarge);

    // The sink returns true but asks for a stop, and the client reports cancelled anyway.
    std::stop_source stopper;
    const IvuHttpChunks stopAfterOne = [&](long, std::string_view) {
        stopper.request_stop();
        return true;
    };
    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 1024, &stopAfterOne, stopper.get_token()).error().kind,
              IvuHttpError::Kind::cancelled);
    // A sink that returns false is also reported as cancelled.
    const IvuHttpChunks refuse = [](long, std::string_view) { return false; };
    EXPECT_EQ(IvuHttpClient::perform(s.request("/stream"), 1024, &refuse, {}).error().kind,
              IvuHttpError::Kind::cancelled);
}

TEST(IvuHttpClient, RefusesOtherSchemesAndSaysWhenNobodyListens) {
    IvuHttpRequest file;
    file.url = "file:///etc/passwd";
    // A file URL is refused with refusedUrl rather than read.
    EXPECT_EQ(IvuHttpClient::perform(file, 1024, nullptr, {}).error().kind, IvuHttpError::Kind::refusedUrl);

    // The server's port is taken, then closed when gone leaves the block, so the connection below
    // meets nobody.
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

// A proxy the test starts: a listening socket that never answers. Whatever
// connects to it waits in its queue, so the test can tell whether anyone did.
class SilentProxyStandIn {
public:
    SilentProxyStandIn() {
        // Non-blocking, so connections() can drain the queue and stop once none are waiting.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // With no port set, bind takes a free one, which getsockname reads back into address.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "the stand-in proxy cannot listen";
        port_ = ntohs(address.sin_port);
    }
    ~SilentProxyStandIn() {
        for (int client : clients_) ::close(client);
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Connections that arrived since the last look.
    int connections() {
        int count = 0;
        // On the non-blocking socket accept4 returns -1 once the queue is empty, which ends the
        // loop.
        for (int client; (client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count)
            clients_.push_back(client);
        return count;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

// Sets the proxy variables for one test and puts the old values back.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        // Each proxy variable points at the silent proxy and both no_proxy spellings are cleared,
        // so no exclusion list can explain a direct connection.
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
            set(name, proxy.c_str());
        for (const char* name : {"no_proxy", "NO_PROXY"}) set(name, nullptr);
    }
    ~ProxyEnvironment() {
        // Each variable gets back its saved value, or is unset if it had none.
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // emplace keeps the first value saved for a name, so the destructor restores what was
        // there before the test.
        saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(IvuHttpClient, AProxyInTheEnvironmentIsNeverUsedForLoopback) {
    OutboundStandIn plain;
    // A throwaway CA lets the HTTPS server be trusted through caFile.
    const auto ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "proxied");
    testsupport::LoopbackHttps secure(ca);
    secure.server.Get("/plain",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("tls", "text/plain"); });
    secure.start();
    SilentProxyStandIn proxy;
    const ProxyEnvironment environment(proxy.url());

    IvuHttpRequest direct;
    // No connectTo: the URL names the server's own port, so only a proxy could redirect the
    // request.
    direct.url = "http://127.0.0.1:" + std::to_string(plain.standIn.port()) + "/plain";
    direct.timeout = std::chrono::seconds(5);
    const auto overHttp = IvuHttpClient::perform(direct, 1024, nullptr, {});
    ASSERT_TRUE(overHttp) << overHttp.error().detail;
    EXPECT_EQ(overHttp->status, 200);
    IvuHttpRequest overTls = direct;
    overTls.url = secure.url("/plain");
    overTls.caFile = ca.caFile;
    const auto overHttps = IvuHttpClient::perform(overTls, 1024, nullptr, {});
    ASSERT_TRUE(overHttps) << overHttps.error().detail;
    EXPECT_EQ(overHttps->body, "tls");
    // Neither loopback request reached the proxy.
    EXPECT_EQ(proxy.connections(), 0);

    // The stand-in proxy is live: a host elsewhere goes to it.
    IvuHttpRequest elsewhere;
    // The .invalid host cannot resolve, so only the proxy can take the request; it never answers,
    // so the call fails after the short timeout while the proxy shows the one connection.
    elsewhere.url = "http://proxied.invalid/plain";
    elsewhere.timeout = std::chrono::milliseconds(500);
    EXPECT_FALSE(IvuHttpClient::perform(elsewhere, 1024, nullptr, {}));
    EXPECT_EQ(proxy.connections(), 1);
}

}  // namespace
}  // namespace ivuoutbound
