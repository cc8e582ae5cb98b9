#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "qevkit/foundation/http/http_client.h"
#include "support/appupdate/loopback_https.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

// The stand-in keeps the address the application uses; only the socket goes
// to the test's own port.
struct HttpStandIn {
    // Owns the httplib server and its port; every route below is registered before start() is
    // called at the end of the constructor.
    testsupport::LoopbackServer<httplib::Server> standIn;
    HttpStandIn() {
        standIn.server.Get("/plain", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the Host header back, so a test can see which authority the client sent, not
            // just that it reached the server.
            res.set_content("hello " + req.get_header_value("Host"), "text/plain");
        });
        standIn.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            // A 302 with a relative Location, used to show the client hands back a redirect
            // instead of following it by default.
            res.status = 302;
            res.set_header("Location", "/plain");
        });
        // Which of the headers a client may add of its own accord arrived.
        standIn.server.Get("/unasked", [](const httplib::Request& req, httplib::Response& res) {
            std::string seen;
            // Only names from this fixed set are reported, each followed by ';'. An empty body
            // means none were sent, and Accept alone gives "Accept;".
            for (const char* name : {"Accept", "User-Agent", "Expect", "Content-Type", "Cookie", "Authorization"})
                if (req.has_header(name)) seen += std::string(name) + ";";
            res.set_content(seen, "text/plain");
        });
        standIn.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joins the body and its Content-Type with '|', e.g. {"a":1} sent as application/json
            // comes back as {"a":1}|application/json.
            res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
        });
        standIn.server.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/event-stream", [](size_t offset, httplib::DataSink& sink) {
                // offset is the number of bytes already sent. Writes happen at 0 and at 18, and at
                // 36 the stream ends: two 18-byte events, 36 bytes in all.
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
    HttpRequest request(std::string path) const {
        HttpRequest r;
        r.url = "http://127.0.0.1:11434" + path;
        r.connectTo = "127.0.0.1:11434:127.0.0.1:" + std::to_string(standIn.port());
        r.timeout = std::chrono::seconds(5);
        return r;
    }
};

TEST(HttpClient, ReachesTheStandInAndNeverFollowsARedirect) {
    HttpStandIn s;
    // Arguments are the request, a 1024-byte cap, no chunk sink (so the body is kept in the reply)
    // and an empty stop token.
    const auto plain = HttpClient::perform(s.request("/plain"), 1024, nullptr, {});
    ASSERT_TRUE(plain) << plain.error().detail;
    EXPECT_EQ(*plain, (HttpReply{200, "hello 127.0.0.1:11434"}));

    const auto moved = HttpClient::perform(s.request("/moved"), 1024, nullptr, {});
    ASSERT_TRUE(moved);
    // The 302 itself is the reply: nothing fetched /plain in its place.
    EXPECT_EQ(moved->status, 302);

    HttpRequest post = s.request("/echo");
    post.method = "POST";
    post.body = R"({"a":1})";
    post.headers = {{"Content-Type", "application/json"}};
    EXPECT_EQ(HttpClient::perform(post, 1024, nullptr, {})->body, R"({"a":1}|application/json)");
}

TEST(HttpClient, SendsNoHeaderTheRequestDidNotName) {
    HttpStandIn s;
    const auto bare = HttpClient::perform(s.request("/unasked"), 1024, nullptr, {});
    ASSERT_TRUE(bare) << bare.error().detail;
    // An empty body shows the client added none of the six headers on its own.
    EXPECT_EQ(bare->body, "");
    HttpRequest named = s.request("/unasked");
    named.headers = {{"Accept", "application/json"}};
    // A header the request names is sent, and only that one.
    EXPECT_EQ(HttpClient::perform(named, 1024, nullptr, {})->body, "Accept;");
}

TEST(HttpClient, StreamsCapsAndStops) {
    HttpStandIn s;
    std::string streamed;
    // The sink gets the status with each chunk; returning true lets the transfer go on.
    const HttpChunks collect = [&](long status, std::string_view chunk) {
        EXPECT_EQ(status, 200);
        streamed += chunk;
        return true;
    };
    // A cap of 36 is exactly two 18-byte events, so the stream finishes. With a sink the bytes go
    // to it, which leaves the reply body empty.
    const auto reply = HttpClient::perform(s.request("/stream"), 36, &collect, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(streamed, "data: 0123456789\n\ndata: 0123456789\n\n");
    EXPECT_EQ(reply->body, "");

    // The cap holds for a streamed body as for a kept one: nothing past it
    // reaches the sink.
    streamed.clear();
    // 35 is one byte short of the 36 the stream sends, so the transfer fails as tooLarge.
    EXPECT_EQ(HttpClient::perform(s.request("/stream"), 35, &collect, {}).error().kind, HttpError::Kind::tooLarge);
    EXPECT_LE(streamed.size(), 35u);
    // Without a sink the body is kept, and 10 bytes cannot hold even the first 18-byte event.
    EXPECT_EQ(HttpClient::perform(s.request("/stream"), 10, nullptr, {}).error().kind, HttpError::Kind::tooLarge);

    std::stop_source stopper;
    const HttpChunks stopAfterOne = [&](long, std::string_view) {
        // Stop is requested from inside the first chunk, and the call then ends as cancelled
        // rather than finishing the stream.
        stopper.request_stop();
        return true;
    };
    EXPECT_EQ(HttpClient::perform(s.request("/stream"), 1024, &stopAfterOne, stopper.get_token()).error().kind,
              HttpError::Kind::cancelled);
    const HttpChunks refuse = [](long, std::string_view) { return false; };
    // A sink that returns false ends the transfer the same way, as cancelled.
    EXPECT_EQ(HttpClient::perform(s.request("/stream"), 1024, &refuse, {}).error().kind, HttpError::Kind::cancelled);
}

TEST(HttpClient, RefusesOtherSchemesAndSaysWhenNobodyListens) {
    HttpRequest file;
    file.url = "file:///etc/passwd";
    // A non-http scheme is refused as refusedUrl.
    EXPECT_EQ(HttpClient::perform(file, 1024, nullptr, {}).error().kind, HttpError::Kind::refusedUrl);

    int freePort = 0;
    {
        HttpStandIn gone;
        freePort = gone.standIn.port();
    }
    HttpRequest closed;
    closed.url = "http://127.0.0.1:11434/api/tags";
    closed.connectTo = "127.0.0.1:11434:127.0.0.1:" + std::to_string(freePort);
    EXPECT_EQ(HttpClient::perform(closed, 1024, nullptr, {}).error().kind, HttpError::Kind::connection);

    EXPECT_TRUE(HttpClient::isLoopback("http://127.0.0.1:11434/v1"));
    EXPECT_TRUE(HttpClient::isLoopback("http://localhost/"));
    EXPECT_TRUE(HttpClient::isLoopback("http://[::1]:80/"));
    EXPECT_FALSE(HttpClient::isLoopback("https://example.com/"));
    // A host that merely begins with 127. but is a name is not loopback.
    EXPECT_FALSE(HttpClient::isLoopback("http://127.example.com/"));
}

// An https peer of the test's own authority, with redirects of every kind.
struct HttpsRedirectPeer {
    // The CA is written under the test root, and its caFile is what each request trusts.
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "redirects");
    testsupport::LoopbackHttps peer{ca};
    // Atomic because the server's handler bumps it while the test thread reads it.
    std::atomic<int> plainHits{0};
    testsupport::LoopbackServer<httplib::Server> plain;

    HttpsRedirectPeer() {
        plain.server.Get("/feed", [this](const httplib::Request&, httplib::Response& res) {
            ++plainHits;
            res.set_content("plain", "text/plain");
        });
        plain.start();
        peer.server.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("0123456789", "text/plain");
        });
        peer.server.Get("/relative", [](const httplib::Request&, httplib::Response& res) {
            res.status = 301;
            // The relative Location "feed" resolves against /relative to /feed on the same https
            // peer.
            res.set_header("Location", "feed");
        });
        peer.server.Get("/to-plain", [this](const httplib::Request&, httplib::Response& res) {
            // Sends the client to the plain http server, so following this redirect would drop
            // TLS.
            res.set_redirect("http://127.0.0.1:" + std::to_string(plain.port()) + "/feed");
        });
        // Redirects to itself forever, so only maxRedirects can end it.
        peer.server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        peer.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        peer.start();
    }
    HttpRequest request(const std::string& path) const {
        HttpRequest r;
        r.url = peer.url(path);
        r.caFile = ca.caFile;
        r.timeout = std::chrono::seconds(5);
        // httpsOnly refuses a non-https request URL, and HttpRedirects::httpsOnly follows only
        // redirects whose target is https.
        r.httpsOnly = true;
        r.redirects = HttpRedirects::httpsOnly;
        return r;
    }
};

TEST(HttpClient, FollowsRedirectsOnlyToHttpsAndOnlyAsFarAsAllowed) {
    HttpsRedirectPeer p;
    const auto relative = HttpClient::perform(p.request("/relative"), 1024, nullptr, {});
    ASSERT_TRUE(relative) << relative.error().detail;
    EXPECT_EQ(*relative, (HttpReply{200, "0123456789"}));

    const auto toPlain = HttpClient::perform(p.request("/to-plain"), 1024, nullptr, {});
    ASSERT_FALSE(toPlain);
    EXPECT_EQ(toPlain.error().kind, HttpError::Kind::refusedRedirect);
    // The detail names the refused scheme. plainHits at 0 shows the http server was never
    // contacted.
    EXPECT_EQ(toPlain.error().detail, "http");
    EXPECT_EQ(p.plainHits.load(), 0);

    HttpRequest looping = p.request("/loop");
    // With a limit of 3, the self-redirect runs past it and fails as tooManyRedirects.
    looping.maxRedirects = 3;
    EXPECT_EQ(HttpClient::perform(looping, 1024, nullptr, {}).error().kind, HttpError::Kind::tooManyRedirects);

    // Without leave to follow, the 3xx is the answer.
    HttpRequest answered = p.request("/relative");
    // HttpRedirects::answer returns the 301 as the result without following it.
    answered.redirects = HttpRedirects::answer;
    EXPECT_EQ(HttpClient::perform(answered, 1024, nullptr, {})->status, 301);

    HttpRequest plainAddress = p.request("/feed");
    plainAddress.url = "http://127.0.0.1:" + std::to_string(p.plain.port()) + "/feed";
    const auto refused = HttpClient::perform(plainAddress, 1024, nullptr, {});
    ASSERT_FALSE(refused);
    // An http request URL under httpsOnly is refused before any connection, again with "http" as
    // the detail.
    EXPECT_EQ(refused.error().kind, HttpError::Kind::refusedUrl);
    EXPECT_EQ(refused.error().detail, "http");
    EXPECT_EQ(p.plainHits.load(), 0);
}

TEST(HttpClient, OnlyOkAndADeclaredLengthEndTheTransferBeforeItsBody) {
    HttpsRedirectPeer p;
    int chunks = 0;
    // Counts each chunk and always returns true, so the sink never cancels.
    const HttpChunks count = [&](long, std::string_view) { return ++chunks > 0; };
    HttpRequest missing = p.request("/missing");
    // Without onlyOk a 404 is an ordinary reply, and its body reaches the sink in one chunk.
    EXPECT_EQ(HttpClient::perform(missing, 1024, &count, {})->status, 404);
    EXPECT_EQ(chunks, 1);

    chunks = 0;
    // With onlyOk a non-200 status fails as Kind::status and carries 404. The sink is not called.
    missing.onlyOk = true;
    const auto refused = HttpClient::perform(missing, 1024, &count, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HttpError::Kind::status);
    EXPECT_EQ(refused.error().status, 404);
    // /feed declares 10 bytes, above the cap of 9, so it fails as tooLarge before any body
    // arrives. chunks stays 0 across both calls.
    const auto declared = HttpClient::perform(p.request("/feed"), 9, &count, {});
    ASSERT_FALSE(declared);
    EXPECT_EQ(declared.error().kind, HttpError::Kind::tooLarge);
    EXPECT_EQ(chunks, 0);
}

TEST(HttpClient, ReadsSchemesAndHostsAsItSends) {
    struct Case {
        const char* url;
        bool https;
        const char* scheme;
    };
    // The scheme is matched without regard to case and returned lowercased. "https:" has a scheme
    // but is not taken as https. Text without "://" has an empty scheme.
    for (const Case& c :
         {Case{"https://example.com/feed", true, "https"}, Case{"HTTPS://example.com/", true, "https"},
          Case{"http://example.com/", false, "http"}, Case{"ftp://127.0.0.1/feed", false, "ftp"},
          Case{"https:", false, "https"}, Case{"example.com/feed", false, ""}, Case{"", false, ""}}) {
        EXPECT_EQ(HttpClient::isHttps(c.url), c.https) << c.url;
        EXPECT_EQ(HttpClient::schemeOf(c.url), c.scheme) << c.url;
    }
}

// A proxy the test starts: a listening socket that never answers. Whatever
// connects to it waits in its queue, so the test can tell whether anyone did.
class SilentProxyStandIn {
public:
    SilentProxyStandIn() {
        // Non-blocking, so accept4 in connections() returns -1 once the queue is empty instead of
        // waiting.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0, so the kernel picks one, and getsockname reads it back into address.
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
        // Accepts until the queue is empty. Each new socket is kept so the destructor closes it,
        // and only the ones accepted in this call are counted.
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
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
            set(name, proxy.c_str());
        // no_proxy is cleared, so any exemption for loopback has to come from the client itself.
        for (const char* name : {"no_proxy", "NO_PROXY"}) set(name, nullptr);
    }
    ~ProxyEnvironment() {
        // Puts back each saved value, or unsets a variable that had none.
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
        // emplace does not overwrite, so if a name were set twice the first saved value would be
        // the one restored.
        saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(HttpClient, AProxyInTheEnvironmentIsNeverUsedForLoopback) {
    HttpStandIn plain;
    const auto ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "proxied");
    testsupport::LoopbackHttps secure(ca);
    secure.server.Get("/plain",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("tls", "text/plain"); });
    secure.start();
    SilentProxyStandIn proxy;
    // Declared after the servers and the proxy, so it is destroyed first and the environment is
    // restored while they still exist.
    const ProxyEnvironment environment(proxy.url());

    HttpRequest direct;
    direct.url = "http://127.0.0.1:" + std::to_string(plain.standIn.port()) + "/plain";
    direct.timeout = std::chrono::seconds(5);
    const auto overHttp = HttpClient::perform(direct, 1024, nullptr, {});
    ASSERT_TRUE(overHttp) << overHttp.error().detail;
    EXPECT_EQ(overHttp->status, 200);
    HttpRequest overTls = direct;
    overTls.url = secure.url("/plain");
    overTls.caFile = ca.caFile;
    const auto overHttps = HttpClient::perform(overTls, 1024, nullptr, {});
    ASSERT_TRUE(overHttps) << overHttps.error().detail;
    EXPECT_EQ(overHttps->body, "tls");
    // Zero connections: neither the http nor the https loopback request went through the proxy.
    EXPECT_EQ(proxy.connections(), 0);

    // The stand-in proxy is live: a host elsewhere goes to it.
    HttpRequest elsewhere;
    // The .invalid name is meant never to resolve. Sent through the proxy, the request waits on a
    // proxy that never answers, fails within 500 ms, and leaves one connection in the queue.
    elsewhere.url = "http://proxied.invalid/plain";
    elsewhere.timeout = std::chrono::milliseconds(500);
    EXPECT_FALSE(HttpClient::perform(elsewhere, 1024, nullptr, {}));
    EXPECT_EQ(proxy.connections(), 1);
}

}  // namespace
}  // namespace qevkit
