#include "qevkit/team/cloud/team_presence_exchange.h"

#include <gtest/gtest.h>

#include <thread>

#include "qevkit/team/cloud/team_confirmed_devices.h"
#include "qevkit/team/cloud/team_key_distribution.h"
#include "support/team/stand_in_team_cloud.h"

namespace {

using qevkit::TeamCloudClient;
using qevkit::TeamCloudClientError;
using qevkit::TeamRemotePresence;
namespace Exchange = qevkit::TeamPresenceExchange;
using PresenceErrorKind = qevkit::TeamCloudClientError::Kind;

// Seals plaintext with key and wraps it as a stored envelope for device. The envelope declares
// epoch in keyEpoch whatever key actually sealed it, and updatedAt is fixed at 77.
nlohmann::json envelopeOf(const std::string& device, std::int64_t epoch, const std::string& key,
                          const std::string& plaintext) {
    const auto sealed = *qevkit::TeamCrypto::seal(plaintext, key);
    return {{"deviceId", device},
            {"ciphertext", qevkit::Base64::encode(sealed.ciphertext)},
            {"nonce", qevkit::Base64::encode(sealed.nonce)},
            {"keyEpoch", epoch},
            {"updatedAt", 77}};
}

std::string payloadText(const std::string& surface) {
    // A payload with one session on the given surface, turned into JSON text.
    return qevkit::TeamPresencePayload{1, 5, {{"s", "p", "b", surface, 1, "assistant", 0, true, true}}}.toJson();
}

struct PresenceFixture {
    testsupport::StandInTeamCloud team;
    testsupport::LoopbackTeamCloudHttp http;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    qevkit::KeychainPrimitives calls = qevkit::KeychainPrimitives::over(keychain);
    std::mutex mutex;
    std::vector<nlohmann::json> stored;
    std::function<void(httplib::DataSink&)> stream;
    int streamStatus = 200;

    PresenceFixture() {
        team.cloud.server.Post("/v1/presence", [this](const httplib::Request& req, httplib::Response& res) {
            auto body = nlohmann::json::parse(req.body);
            const std::string device = req.get_header_value("Authorization").substr(std::string("Bearer tok-").size());
            {
                // Handlers run on the server's thread while tests also push into stored directly,
                // so both sides take the mutex.
                std::lock_guard lock(mutex);
                stored.push_back({{"deviceId", device},
                                  {"ciphertext", body["ciphertext"]},
                                  {"nonce", body["nonce"]},
                                  {"keyEpoch", body["keyEpoch"]},
                                  {"updatedAt", 1234}});
            }
            res.set_content(nlohmann::json{{"deviceId", device}, {"updatedAt", 1234}}.dump(), "application/json");
        });
        team.cloud.server.Get("/v1/presence", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(nlohmann::json{{"presence", stored}}.dump(), "application/json");
        });
        team.cloud.server.Get("/v1/presence/stream", [this](const httplib::Request& req, httplib::Response& res) {
            team.cloud.record(req);
            res.status = streamStatus;
            // With a status other than 200 no body provider is set, so the client sees only the
            // status.
            if (streamStatus != 200) return;
            // The provider writes the whole stream the test supplies in one call and then ends it,
            // so followPresence returns once the stream is drained.
            res.set_chunked_content_provider("text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
                stream(sink);
                sink.done();
                return true;
            });
        });
        team.cloud.start();
    }
    // Each call builds a fresh client over the shared http and keychain. The optional stop token
    // lets a test cancel a stream.
    TeamCloudClient client(std::stop_token stop = {}) { return TeamCloudClient::over(http, calls, stop); }
    int keyFetches() {
        int n = 0;
        for (const auto& r : team.cloud.received()) n += r.path == "/v1/keys";
        return n;
    }
};

TEST(TeamPresenceExchange, PublishAndPullUnderTheNewestKey) {
    PresenceFixture f;
    auto& device = f.team.addDevice("dev", "member");
    // The device holds epochs 3 and 5, and the publish result below expects 5, the newer one.
    f.team.wrapTo(device, 3, std::string(32, '3'));
    f.team.wrapTo(device, 5, std::string(32, '5'));
    const auto credentials = f.team.credentialsOf(device);
    const auto published =
        Exchange::publishPresence(f.client(), *qevkit::TeamPresencePayload::fromJson(payloadText("code")), credentials);
    ASSERT_TRUE(published) << published.error().message();
    EXPECT_EQ(*published, (qevkit::TeamPresencePublishResult{"dev", 1234, 5}));
    {
        std::lock_guard lock(f.mutex);
        // An envelope whose ciphertext is not valid base64. The pull below expects two results, so
        // this one is dropped rather than failing the whole pull.
        f.stored.push_back(
            {{"deviceId", "bad"}, {"ciphertext", "@@"}, {"nonce", "AAAA"}, {"keyEpoch", 5}, {"updatedAt", 1}});
        // Declares an epoch not held but opens with epoch 3.
        f.stored.push_back(envelopeOf("other", 9, std::string(32, '3'), payloadText("term")));
    }
    // Expects the published entry first and then "other", which keeps its declared epoch 9 in the
    // result even though epoch 3 opened it.
    const auto pulled = Exchange::teamPresence(f.client(), credentials);
    ASSERT_TRUE(pulled);
    ASSERT_EQ(pulled->size(), 2u);
    EXPECT_EQ((*pulled)[0].deviceId, "dev");
    EXPECT_EQ((*pulled)[0].sessions[0].surface, "code");
    EXPECT_EQ((*pulled)[1],
              (TeamRemotePresence{"other", 77, 9, {{"s", "p", "b", "term", 1, "assistant", 0, true, true}}}));
}

TEST(TeamPresenceExchange, ARevokedDeviceCannotOpenWhatFollowsAShare) {
    PresenceFixture f;
    auto& owner = f.team.addDevice("owner", "owner");
    auto& leaver = f.team.addDevice("leaver", "member");
    // Confirms the leaver's public key, so the owner's share wraps the team key to the leaver as
    // well.
    ASSERT_TRUE(qevkit::TeamConfirmedDevices::confirm(f.team.cloud.endpoint(), "team",
                                                      {{"leaver", leaver.keys.publicKey}}, f.calls));
    const auto ownerCredentials = f.team.credentialsOf(owner);
    ASSERT_TRUE(qevkit::TeamKeyDistribution::shareCurrentTeamKey(f.client(), ownerCredentials));
    // The leaver's own keyring, apart from the owner's.
    auto leaverKeychain = std::make_shared<qevkit::InMemoryKeychain>();
    // A separate keychain, so the leaver holds only the keys it fetches itself.
    const auto leaverClient = TeamCloudClient::over(f.http, qevkit::KeychainPrimitives::over(leaverKeychain));
    const auto leaverKeys = qevkit::TeamKeyDistribution::teamKeyMaterials(leaverClient, f.team.credentialsOf(leaver));
    ASSERT_TRUE(leaverKeys);

    // The leaver (devices[1]) is revoked before the second share. The presence published
    // afterwards must not open with the keys the leaver fetched earlier, so decryptPresence
    // succeeds with an empty list instead of an error.
    f.team.devices[1].revokedAt = 100;
    ASSERT_TRUE(qevkit::TeamKeyDistribution::shareCurrentTeamKey(f.client(), ownerCredentials));
    ASSERT_TRUE(Exchange::publishPresence(f.client(), *qevkit::TeamPresencePayload::fromJson(payloadText("x")),
                                          ownerCredentials));
    std::lock_guard lock(f.mutex);
    const auto opened = Exchange::decryptPresence(nlohmann::json{{"presence", f.stored}}, *leaverKeys);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->empty());
}

TEST(TeamPresenceExchange, StreamEventsAndKeyRefetch) {
    PresenceFixture f;
    auto& device = f.team.addDevice("dev", "member");
    const std::string one(32, '1');
    const std::string two(32, '2');
    f.team.wrapTo(device, 1, one);
    const nlohmann::json first{{"presence", {envelopeOf("a", 1, one, payloadText("alpha"))}}};
    const nlohmann::json second{
        {"presence", {envelopeOf("a", 1, one, payloadText("alpha")), envelopeOf("b", 2, two, payloadText("beta"))}}};
    const nlohmann::json third{{"presence", {envelopeOf("c", 3, std::string(32, 'x'), payloadText("gamma"))}}};
    f.stream = [&](httplib::DataSink& sink) {
        // The head has an event line, a comment line, an uppercase DATA line and a "data:" line
        // with no space, all ending in CRLF. Only one of the two lines carrying first yields a
        // snapshot. The other three of the four expected come from second, the empty list and
        // third.
        const std::string head =
            "event: presence\r\n: comment\r\nDATA: " + first.dump() + "\r\ndata:" + first.dump() + "\r\n";
        sink.write(head.data(), head.size());
        const std::string split = "data: " + second.dump();
        // The second key is wrapped only once the first event's key was
        // fetched, however long a loaded machine takes to get there.
        for (int spins = 0; f.keyFetches() < 1 && spins < 15'000; ++spins)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        f.team.wrapTo(device, 2, two);
        sink.write(split.data(), 10);  // one event across two chunks
        sink.write(split.data() + 10, split.size() - 10);
        // After the split event, the empty presence list gives an empty snapshot and the "not
        // json" line gives none. third is sealed with a key the device does not hold, and it gives
        // an empty snapshot rather than ending the stream.
        const std::string rest = "\n\ndata: {\"presence\":[]}\ndata: not json\ndata: " + third.dump() + "\n";
        sink.write(rest.data(), rest.size());
    };
    std::vector<std::vector<TeamRemotePresence>> snapshots;
    const auto ended = Exchange::followPresence(f.client(), f.team.credentialsOf(device),
                                                [&](auto snapshot) { snapshots.push_back(std::move(snapshot)); });
    ASSERT_TRUE(ended) << ended.error().message();
    ASSERT_EQ(snapshots.size(), 4u);
    EXPECT_EQ(snapshots[0].size(), 1u);
    ASSERT_EQ(snapshots[1].size(), 2u);
    EXPECT_EQ(snapshots[1][1].sessions[0].surface, "beta");
    EXPECT_TRUE(snapshots[2].empty());
    EXPECT_TRUE(snapshots[3].empty());
    // Three /v1/keys requests are expected in all. The first one is awaited above before epoch 2
    // is wrapped, so the later two follow events that declare epochs 2 and 3.
    EXPECT_EQ(f.keyFetches(), 3);
    const auto streamRequest = f.team.cloud.received();
    // Every stream request must ask for text/event-stream in its Accept header.
    for (const auto& r : streamRequest) {
        if (r.path == "/v1/presence/stream") {
            EXPECT_EQ(r.get_header_value("Accept"), "text/event-stream");
        }
    }
}

TEST(TeamPresenceExchange, StreamEndings) {
    PresenceFixture f;
    auto& device = f.team.addDevice("dev", "member");
    const std::string one(32, '1');
    f.team.wrapTo(device, 1, one);
    const auto credentials = f.team.credentialsOf(device);
    const std::string event =
        "data: " + nlohmann::json{{"presence", {envelopeOf("a", 1, one, payloadText("a"))}}}.dump() + "\n";

    // A rejected stream surfaces as an http error carrying the status and a fixed message.
    f.streamStatus = 403;
    const auto forbidden = Exchange::followPresence(f.client(), credentials, [](auto) {});
    EXPECT_EQ(forbidden.error(), TeamCloudClientError::http(403, "presence stream rejected"));

    f.streamStatus = 200;
    std::stop_source stop;
    int delivered = 0;
    f.stream = [&](httplib::DataSink& sink) {
        const std::string twice = event + event;
        sink.write(twice.data(), twice.size());
    };
    // The callback requests a stop after its first delivery. The stream holds two events, yet only
    // one is delivered, and the call still returns success.
    const auto cancelled = Exchange::followPresence(f.client(stop.get_token()), credentials, [&](auto) {
        ++delivered;
        stop.request_stop();
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(delivered, 1);

    f.stream = [&](httplib::DataSink& sink) {
        // A single data line longer than kStreamLineCap, with no newline, must end the stream as
        // malformedResponse.
        const std::string huge = "data: " + std::string(Exchange::kStreamLineCap + 10, 'x');
        sink.write(huge.data(), huge.size());
    };
    const auto overLong = Exchange::followPresence(f.client(), credentials, [](auto) {});
    EXPECT_EQ(overLong.error().kind, PresenceErrorKind::malformedResponse);
}

}  // namespace
