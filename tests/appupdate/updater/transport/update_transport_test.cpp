/*
 * Tests the update transport against a loopback HTTPS server whose certificate comes from a
 * throwaway CA. The tests cover fetching under a byte cap, following redirects, refusing non-https
 * addresses before any request, refusing statuses other than 200, downloading to an owner-only
 * file that is removed on failure, rejecting an untrusted certificate, and cancelling through a
 * stop token. TransportPeer builds the CA, registers every route, counts incoming requests and
 * starts the server, all in its constructor. Each test builds its own peer and a transport that
 * trusts only that peer's CA.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "appupdate/updater/transport/update_transport.h"
#include "support/appupdate/loopback_https.h"
#include "support/test_env.h"

namespace {

using appupdate::TransportError;
using appupdate::UpdateTransport;

// Members initialise in declaration order, so ca must stay above peer, which is built from it;
// folder is created in the constructor before any download writes into it.
struct TransportPeer {
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root);
    testsupport::LoopbackHttps peer{ca};
    // Counts every request that reaches the server, including ones for unknown paths, because the
    // pre-routing hook runs before any route matches.
    std::atomic<int> requests{0};
    // 64 << 20 is 67,108,864 bytes (64 MiB), the most the redirect route will ever offer.
    static constexpr std::size_t kRedirectBody = 64 << 20;
    // Atomic because the server thread adds to it while the test thread reads it.
    std::atomic<std::int64_t> redirectBodySent{0};
    std::string folder = testsupport::TestEnv::current().root + "/Updates";

    TransportPeer() {
        std::filesystem::create_directories(folder);
        // Returning Unhandled after counting lets normal routing go on to the real handler.
        peer.server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        peer.server.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
            // Exactly ten bytes, so a cap of 10 sits at the size and a cap of 9 sits one below it.
            res.set_content("0123456789", "application/rss+xml");
        });
        peer.server.Get("/streamed", [](const httplib::Request&, httplib::Response& res) {
            // Chunked, so no length is declared up front: the 11 bytes (10 plus "A") can only trip
            // a cap of 10 while streaming.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                sink.write("A", 1);
                sink.done();
                return true;
            });
        });
        // Each status gets its own path, /status206, /status304 and /status404, and answers with
        // an empty body.
        for (const int code : {206, 304, 404}) {
            peer.server.Get("/status" + std::to_string(code),
                            [code](const httplib::Request&, httplib::Response& res) { res.status = code; });
        }
        peer.server.Get("/to-http", [](const httplib::Request&, httplib::Response& res) {
            // Points at plain http on port 1, so a refusal can only come from checking the scheme,
            // not from a connection.
            res.set_redirect("http://127.0.0.1:1/feed");
        });
        peer.server.Get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(peer.url("/feed"));
        });
        // A redirect whose body runs to 64 MiB: nothing of it is wanted.
        peer.server.Get("/to-https-with-body", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", peer.url("/feed"));
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 // offset is the number of bytes already handed over;
                                                 // after 1024 blocks of 64 KiB it reaches 64 MiB and
                                                 // the body ends.
                                                 if (offset >= kRedirectBody) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string block(64 * 1024, 'r');
                                                 // A failed write means the client has gone;
                                                 // returning false stops the provider.
                                                 if (!sink.write(block.data(), block.size())) return false;
                                                 // Added only after a successful write, so the total
                                                 // is what actually went into the connection.
                                                 redirectBodySent += std::int64_t(block.size());
                                                 return true;
                                             });
        });
        peer.start();
    }
    // Each call returns a fresh transport that trusts only this peer's CA file.
    UpdateTransport transport() const { return UpdateTransport({.caFile = ca.caFile}); }
};

TEST(UpdateTransport, FetchesUnderItsCapFromATrustedPeer) {
    TransportPeer p;
    auto transport = p.transport();
    // A cap equal to the body size is accepted; the one-below cap below is refused with that cap
    // in the error.
    EXPECT_EQ(transport.fetch(p.peer.url("/feed"), 10).value(), "0123456789");
    EXPECT_EQ(transport.fetch(p.peer.url("/to-https"), 10).value(), "0123456789");
    EXPECT_EQ(transport.fetch(p.peer.url("/feed"), 9).error(), TransportError::tooLarge(9));
}

TEST(UpdateTransport, AFollowedRedirectsBodyIsNeverRead) {
    TransportPeer p;
    auto transport = p.transport();
    // The 302 is followed to /feed, and the ten-byte answer comes only from the target.
    EXPECT_EQ(transport.fetch(p.peer.url("/to-https-with-body"), 10).value(), "0123456789");
    // Only what the sockets' buffers hold was sent before the client left.
    EXPECT_LT(p.redirectBodySent.load(), std::int64_t(TransportPeer::kRedirectBody / 4));
}

TEST(UpdateTransport, RefusesPlainAddressesBeforeAnyRequest) {
    TransportPeer p;
    auto transport = p.transport();
    // Same server and path, only with the http scheme, so the refusal can only come from the
    // scheme.
    const std::string plain = "http://127.0.0.1:" + std::to_string(p.peer.port()) + "/feed";
    EXPECT_EQ(transport.fetch(plain, 100).error(), TransportError::insecure("http"));
    EXPECT_EQ(transport.fetch("ftp://127.0.0.1/feed", 100).error(), TransportError::insecure("ftp"));
    EXPECT_EQ(transport.download(plain, p.folder, "update.tgz", 100).error(), TransportError::insecure("http"));
    // Checked after the three scheme refusals, showing none of them reached the server; the
    // redirect case below must make a request to learn its Location.
    EXPECT_EQ(p.requests.load(), 0);
    // Here the insecure scheme is found in the redirect target rather than the first address.
    EXPECT_EQ(transport.fetch(p.peer.url("/to-http"), 100).error(), TransportError::insecure("http"));
}

TEST(UpdateTransport, AnswersOtherThan200AreRefused) {
    TransportPeer p;
    auto transport = p.transport();
    for (const int code : {206, 304, 404}) {
        // 206 and 304 are refused as well, even though they are not failure codes; the error
        // carries the code.
        EXPECT_EQ(transport.fetch(p.peer.url("/status" + std::to_string(code)), 100).error(),
                  TransportError::http(code));
    }
}

TEST(UpdateTransport, DownloadsPrivatelyAndLeavesNothingWhenOverTheCap) {
    TransportPeer p;
    auto transport = p.transport();
    const std::string target = p.folder + "/update.tgz";
    // An older file at the target is replaced by the download.
    testsupport::writeFile(target, "an older file");
    EXPECT_EQ(transport.download(p.peer.url("/feed"), p.folder, "update.tgz", 10).value(), target);
    EXPECT_EQ(testsupport::readFile(target), "0123456789");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // 0600 means owner read and write only, with no group or other bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Declared too long, streamed too long: no file either way.
    EXPECT_EQ(transport.download(p.peer.url("/feed"), p.folder, "update.tgz", 9).error(), TransportError::tooLarge(9));
    EXPECT_FALSE(std::filesystem::exists(target));
    // /streamed sends 11 bytes with no declared length, so the cap of 10 trips while streaming.
    EXPECT_EQ(transport.download(p.peer.url("/streamed"), p.folder, "update.tgz", 10).error(),
              TransportError::tooLarge(10));
    EXPECT_FALSE(std::filesystem::exists(target));
    // An HTTP error also leaves no file at the target.
    EXPECT_EQ(transport.download(p.peer.url("/status404"), p.folder, "update.tgz", 10).error(),
              TransportError::http(404));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(UpdateTransport, AnUntrustedCertificateFails) {
    TransportPeer p;
    // A second CA that did not sign the peer's certificate.
    const auto stranger = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "stranger");
    UpdateTransport transport({.caFile = stranger.caFile});
    // A failed certificate check is reported as the unreachable kind; only the kind is compared,
    // not the detail text.
    EXPECT_EQ(transport.fetch(p.peer.url("/feed"), 100).error().kind, TransportError::Kind::unreachable);
}

TEST(UpdateTransport, AStopTokenEndsTheTransfer) {
    TransportPeer p;
    auto transport = p.transport();
    std::stop_source source;
    // Stop is requested before the call, so the download ends as "cancelled" and leaves no file.
    source.request_stop();
    EXPECT_EQ(transport.download(p.peer.url("/feed"), p.folder, "update.tgz", 10, source.get_token()).error(),
              TransportError::unreachable("cancelled"));
    EXPECT_FALSE(std::filesystem::exists(p.folder + "/update.tgz"));
}

}  // namespace
