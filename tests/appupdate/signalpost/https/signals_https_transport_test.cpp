/*
 * Tests the usage-signal HTTPS transport against a loopback server that uses a throwaway CA. The
 * transport must post the exact bytes as JSON without cookie, authorization or accept headers. It
 * must count only 2xx answers as success and follow no redirect. The factory must give a no-op
 * transport for an empty or plain-http endpoint. A pipeline must send nothing until the user turns
 * the switch on, and then post exactly the body it previewed.
 */
#include <mutex>

#include <gtest/gtest.h>

#include "appupdate/signalpost/https/signals_https_transport.h"
#include "qevkit/signals/pipeline/signals_pipeline.h"
#include "qevkit/signals/pipeline/signals_switch.h"
#include "support/appupdate/loopback_https.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

using appupdate::SignalsHttpsTransport;

// The usage-signal service on loopback: keeps every POST it receives.
struct SignalsPeer {
    // The transport is given this CA's file, so it can verify the loopback peer's certificate.
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root);
    testsupport::LoopbackHttps peer{ca};
    std::mutex mutex;
    std::vector<httplib::Request> posts;
    // The answer for every POST to the signals path; tests change it between sends.
    int status = 204;

    SignalsPeer() {
        // Handlers run on the server's threads, so the posts are appended under the mutex.
        peer.server.Post("/v1/signals", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            posts.push_back(req);
            res.status = status;
        });
        peer.server.Post("/moved", [this](const httplib::Request&, httplib::Response& res) {
            // A 307 keeps the method and body, so a client that followed it would land on
            // /v1/signals and be counted.
            res.set_redirect(peer.url("/v1/signals"), 307);
        });
        peer.start();
    }
    SignalsHttpsTransport transport(const std::string& path = "/v1/signals") {
        return SignalsHttpsTransport(peer.url(path), {.caFile = ca.caFile});
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return posts.size();
    }
};

TEST(SignalsHttpsTransport, PostsExactlyTheBytesAndAnswersBy2xx) {
    SignalsPeer p;
    auto transport = p.transport();
    EXPECT_TRUE(transport.send("{\"a\": 1}"));
    ASSERT_EQ(p.count(), 1u);
    const auto& req = p.posts[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.body, "{\"a\": 1}");
    EXPECT_EQ(req.get_header_value("Content-Type"), "application/json");
    EXPECT_FALSE(req.has_header("Cookie"));
    EXPECT_FALSE(req.has_header("Authorization"));
    EXPECT_FALSE(req.has_header("Accept"));
    // Rejected sends still reach the peer: these two plus the first make three posts.
    for (const int code : {400, 500}) {
        p.status = code;
        EXPECT_FALSE(transport.send("{}")) << code;
    }
    p.status = 204;
    EXPECT_FALSE(p.transport("/moved").send("{}"));  // no redirect is followed
    // Still three, so the 307 was not followed.
    EXPECT_EQ(p.count(), 3u);
}

TEST(SignalsHttpsTransport, NoEndpointMeansNothingLeaves) {
    // An empty endpoint and an http one both give the no-op transport; only the https one reaches
    // the service.
    const auto none = appupdate::makeSignalsTransport("");
    EXPECT_NE(dynamic_cast<qevkit::SignalsNoTransport*>(none.get()), nullptr);
    const auto plain = appupdate::makeSignalsTransport("http://example.com/v1/signals");
    EXPECT_NE(dynamic_cast<qevkit::SignalsNoTransport*>(plain.get()), nullptr);
    EXPECT_FALSE(plain->reachesService());
    EXPECT_TRUE(appupdate::makeSignalsTransport("https://example.com/v1/signals")->reachesService());
    // In this build the endpoint is empty, so nothing is sent by default.
    EXPECT_EQ(appupdate::signalsEndpoint(), "");
}

TEST(SignalsHttpsTransport, NothingReachesTheServiceUntilTheUserSaysYes) {
    SignalsPeer p;
    auto transport = p.transport();
    qevkit::ManualClock clock(testsupport::kNow);
    qevkit::SignalsPipeline pipeline(testsupport::TestEnv::current().paths.supportFolder + "/signals", transport, "US",
                                     {qevkit::SignalProduct::vl, "1.0", "100", 12, "x86_64", "unmeasured"}, clock);
    qevkit::SignalsSwitchModel model(pipeline, "Vantorel");
    model.load();
    EXPECT_EQ(model.snapshot().isOn, false);
    pipeline.recordUsage(qevkit::SignalSurface::findings);
    // A day passes while the switch is off: the daily run reports `off` and nothing is posted,
    // even though usage was recorded.
    clock.advance(std::chrono::hours(24));
    EXPECT_EQ(pipeline.runDailyIfDue(), qevkit::SignalsRunOutcome::off);
    EXPECT_EQ(p.count(), 0u);

    model.set(true);  // Accept
    pipeline.recordUsage(qevkit::SignalSurface::findings);
    model.loadPreview();
    // The preview shown after accepting must later be posted byte for byte.
    const auto shown = model.snapshot().preview;
    ASSERT_TRUE(shown);
    clock.advance(std::chrono::hours(24));  // the UTC day changes
    EXPECT_EQ(pipeline.runDailyIfDue(), qevkit::SignalsRunOutcome::sent);
    ASSERT_EQ(p.count(), 1u);
    EXPECT_EQ(p.posts[0].body, *shown);
}

}  // namespace
