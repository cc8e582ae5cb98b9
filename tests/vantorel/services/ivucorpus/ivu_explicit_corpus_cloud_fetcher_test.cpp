/*
 * Tests IvuExplicitCorpusCloudFetcher against a loopback HTTPS server signed by a throwaway CA.
 * Installed into an IvuExplicitCorpusSync, the fetcher sends the enrolled device's bearer token
 * and brings the sync to ready with both terms. The corpus is then sealed to a file, with one
 * sealing key placed in the keychain. A second test checks that a fetcher destroyed before its
 * work runs never calls its callback.
 */
#include "vantorel/services/ivucorpus/ivu_explicit_corpus_cloud_fetcher.h"

#include <gtest/gtest.h>

#include <QTest>
#include <mutex>

#include "ivukit/wording/explicit/ivu_explicit_corpus.h"
#include "support/appupdate/loopback_https.h"
#include "support/team/device_credentials_stand_in.h"
#include "support/test_env.h"
#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

namespace {

// Two terms under "en"; the sync's ready count of 2 comes from these.
const std::string kCorpusOnTheCloud =
    R"({"schema":"vl.ivu.explicit-corpus/1","version":"1","files":{"en":[{"term":"alpha"},{"term":"beta"}]}})";

struct HttpsCorpusCloud {
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "corpus");
    testsupport::LoopbackHttps peer{ca};
    // Guards bearers, because the route handler runs on the server's thread while the test reads
    // the list.
    std::mutex mutex;
    std::vector<std::string> bearers;

    HttpsCorpusCloud() {
        peer.server.Get("/v1/ivu/explicit-corpus", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            bearers.push_back(req.get_header_value("Authorization"));
            res.set_content(kCorpusOnTheCloud, "application/json");
        });
        peer.start();
    }
    vantorel::IvuExplicitCorpusCloudFetcher::Parts parts() {
        // The endpoint is the loopback URL, the HTTP client trusts the test CA file, and the
        // credentials carry the token tok-https.
        return {[this] { return std::optional<std::string>(peer.url("")); },
                [file = ca.caFile] { return std::make_unique<vantorel::CurlTeamCloudHttp>(file); },
                [](const std::string& endpoint) -> std::optional<qevkit::TeamDeviceCredentials> {
                    return testsupport::enrolledDevice(endpoint, "tok-https");
                }};
    }
};

}  // namespace

TEST(IvuExplicitCorpusCloudFetcher, FetchesOverHttpsWithTheTestCaAndSealsThroughTheSynchroniser) {
    using K = ivukit::IvuExplicitCorpusSync::State::Kind;
    HttpsCorpusCloud cloud;
    auto pool = std::make_shared<vantorel::WorkerPool>(1);
    auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
    ivukit::IvuExplicitCorpus corpus;
    ivukit::IvuExplicitCorpusSync sync(corpus);
    const std::string data = testsupport::TestEnv::current().home + "/.local/share/Vantorel";

    vantorel::installExplicitCorpusCloud(sync,
                                         std::make_shared<vantorel::IvuExplicitCorpusCloudFetcher>(cloud.parts(), pool),
                                         data, qevkit::KeychainPrimitives::over(keychain), true);
    // The sync is already fetching as soon as installation returns.
    EXPECT_EQ(sync.state().kind, K::fetching);
    // qWaitFor processes Qt events while it waits, so the fetch's answer can be delivered within
    // the 10 s limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.state().kind != K::fetching; }, 10000));
    EXPECT_EQ(sync.state(), (ivukit::IvuExplicitCorpusSync::State{K::ready, 2}));
    {
        std::lock_guard lock(cloud.mutex);
        // Exactly one request, carrying the enrolled token as a Bearer header.
        EXPECT_EQ(cloud.bearers, std::vector<std::string>{"Bearer tok-https"});
    }
    EXPECT_TRUE(std::filesystem::exists(data + "/ivu/explicit-corpus.vantorel.sealed"));
    EXPECT_EQ(keychain->items({"com.zephraai.vantorel.ivu-explicit", "sealing-key"}).size(), 1u);
}

TEST(IvuExplicitCorpusCloudFetcher, AGoneFetcherAnswersNothing) {
    HttpsCorpusCloud cloud;
    auto pool = std::make_shared<vantorel::WorkerPool>(1);
    bool answered = false;
    {
        vantorel::IvuExplicitCorpusCloudFetcher fetcher(cloud.parts(), pool);
        // The fetcher is destroyed at the end of this block, while its request may still be queued
        // on the pool.
        fetcher.fetchCorpus([&](ivukit::IvuExplicitCorpusFetch) { answered = true; });
    }
    // Draining the pool and processing events would deliver any pending answer; none must arrive.
    pool->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}
