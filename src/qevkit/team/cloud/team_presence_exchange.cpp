/*
 * Publishes this device's presence sealed under the newest team key, reads other devices' presence
 * by polling or by following an event stream, and sends heartbeats. Each path that seals or opens
 * first gets the key list from TeamKeyDistribution::teamKeyMaterials. openEnvelope tries the
 * envelope's own epoch first and then the other keys, so a record sealed under another held key
 * still opens. decryptPresence drops envelopes that no key opens instead of failing, and the
 * stream follower treats a shortfall between opened and received envelopes as its cue to refetch
 * keys once for that event.
 */
#include "qevkit/team/cloud/team_presence_exchange.h"

#include <algorithm>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/event_stream_lines.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_key_distribution.h"

namespace qevkit::TeamPresenceExchange {

namespace {

using Kind = TeamCloudClientError::Kind;

TeamCloudClientError presenceError(Kind kind) { return TeamCloudClientError::of(kind); }

// Gives none when any member is missing or not strict Base64. Keys of the stated epoch are tried
// first, then the rest ascending by epoch; for example, with keys 1,2,3 and stated epoch 2 the
// order is 2,1,3. A key that opens the ciphertext but yields an unparsable payload is skipped like
// a wrong key. The result carries the envelope's stated epoch, not the epoch of the key that
// opened it.
std::optional<TeamRemotePresence> openEnvelope(const nlohmann::json& envelope,
                                               const std::vector<TeamKeyMaterial>& materials) {
    auto deviceId = JsonMembers::text(envelope, "deviceId");
    auto cipherText = JsonMembers::text(envelope, "ciphertext");
    auto nonceText = JsonMembers::text(envelope, "nonce");
    auto epoch = JsonMembers::integer(envelope, "keyEpoch");
    auto updated = JsonMembers::integer(envelope, "updatedAt");
    if (!deviceId || !cipherText || !nonceText || !epoch || !updated) return std::nullopt;
    const auto ciphertext = Base64::decodeStrict(*cipherText);
    const auto nonce = Base64::decodeStrict(*nonceText);
    if (!ciphertext || !nonce) return std::nullopt;
    std::vector<const TeamKeyMaterial*> order;
    for (const auto& m : materials)
        if (m.keyEpoch == *epoch) order.push_back(&m);
    std::vector<const TeamKeyMaterial*> others;
    for (const auto& m : materials)
        if (m.keyEpoch != *epoch) others.push_back(&m);
    std::ranges::stable_sort(others, {}, [](const TeamKeyMaterial* m) { return m->keyEpoch; });
    order.insert(order.end(), others.begin(), others.end());
    for (const auto* material : order) {
        const auto plain = TeamCrypto::open(*ciphertext, *nonce, material->rawKey);
        if (!plain) continue;
        auto payload = TeamPresencePayload::fromJson(*plain);
        if (!payload) continue;
        return TeamRemotePresence{*deviceId, *updated, *epoch, std::move(payload->sessions)};
    }
    return std::nullopt;
}

// Appends teamId as a query parameter for both presence read paths.
std::expected<std::string, TeamCloudClientError> presenceAddress(const TeamDeviceCredentials& credentials,
                                                                 const char* path) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, path);
    if (!url) return std::unexpected(url.error());
    return TeamCloudEndpoint::withQuery(*url, "teamId", credentials.teamId);
}

}  // namespace

// Gives none only for a wrong reply shape: a non-object, no presence array, or a non-object
// element. Envelopes that do not open are dropped, so the array size written to `envelopes` can
// exceed the result's size, which is how the stream follower detects missing keys. `envelopes` may
// be null and is written only on success.
std::optional<std::vector<TeamRemotePresence>> decryptPresence(const nlohmann::json& answer,
                                                               const std::vector<TeamKeyMaterial>& materials,
                                                               std::size_t* envelopes) {
    const auto list = answer.is_object() ? answer.find("presence") : answer.end();
    if (!answer.is_object() || list == answer.end() || !list->is_array()) return std::nullopt;
    std::vector<TeamRemotePresence> out;
    for (const auto& envelope : *list) {
        if (!envelope.is_object()) return std::nullopt;
        if (auto opened = openEnvelope(envelope, materials)) out.push_back(std::move(*opened));
    }
    if (envelopes) *envelopes = list->size();
    return out;
}

std::expected<TeamPresencePublishResult, TeamCloudClientError> publishPresence(
    const TeamCloudClient& client, const TeamPresencePayload& payload, const TeamDeviceCredentials& credentials) {
    auto materials = TeamKeyDistribution::teamKeyMaterials(client, credentials);
    if (!materials) return std::unexpected(materials.error());
    // An empty key list is reported as teamKeyUnavailable before any key is dereferenced.
    if (materials->empty()) return std::unexpected(presenceError(Kind::teamKeyUnavailable));
    // Picks the highest epoch by scanning rather than by relying on list order.
    const TeamKeyMaterial* newest = &materials->front();
    for (const auto& m : *materials)
        if (m.keyEpoch > newest->keyEpoch) newest = &m;
    const auto sealed = TeamCrypto::seal(payload.toJson(), newest->rawKey);
    if (!sealed) return std::unexpected(presenceError(Kind::cryptography));
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/presence");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(client.http,
                                      {.url = *url,
                                       .method = "POST",
                                       .body = nlohmann::json{{"teamId", credentials.teamId},
                                                              {"ciphertext", Base64::encode(sealed->ciphertext)},
                                                              {"nonce", Base64::encode(sealed->nonce)},
                                                              {"keyEpoch", newest->keyEpoch}},
                                       .bearer = credentials.deviceToken},
                                      client.stop);
    if (!reply) return std::unexpected(reply.error());
    auto deviceId = JsonMembers::text(*reply, "deviceId");
    auto updated = JsonMembers::integer(*reply, "updatedAt");
    // A reply naming another device is rejected as malformed, so the result always describes this
    // device.
    if (!deviceId || !updated || *deviceId != credentials.deviceId)
        return std::unexpected(presenceError(Kind::malformedResponse));
    return TeamPresencePublishResult{*deviceId, *updated, newest->keyEpoch};
}

std::expected<TeamPresenceHeartbeat, TeamCloudClientError> heartbeat(const TeamCloudClient& client,
                                                                     const TeamDeviceCredentials& credentials) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/devices/heartbeat");
    if (!url) return std::unexpected(url.error());
    // A POST with no body; only the bearer token identifies the device in the request.
    auto reply = TeamCloudFrame::send(client.http, {.url = *url, .method = "POST", .bearer = credentials.deviceToken},
                                      client.stop);
    if (!reply) return std::unexpected(reply.error());
    auto deviceId = JsonMembers::text(*reply, "deviceId");
    auto seen = JsonMembers::integer(*reply, "lastSeenAt");
    if (!deviceId || !seen) return std::unexpected(presenceError(Kind::malformedResponse));
    return TeamPresenceHeartbeat{*deviceId, *seen};
}

std::expected<std::vector<TeamRemotePresence>, TeamCloudClientError> teamPresence(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
    // Unlike publish, an empty key list is not an error here; every envelope is then dropped and
    // the result is empty.
    auto materials = TeamKeyDistribution::teamKeyMaterials(client, credentials);
    if (!materials) return std::unexpected(materials.error());
    auto url = presenceAddress(credentials, "v1/presence");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(client.http, {.url = *url, .bearer = credentials.deviceToken}, client.stop);
    if (!reply) return std::unexpected(reply.error());
    auto opened = decryptPresence(*reply, *materials);
    // Only a wrong reply shape fails, because unopened envelopes have already been dropped.
    if (!opened) return std::unexpected(presenceError(Kind::malformedResponse));
    return *opened;
}

std::expected<void, TeamCloudClientError> followPresence(const TeamCloudClient& client,
                                                         const TeamDeviceCredentials& credentials,
                                                         const SnapshotSink& snapshot) {
    auto url = presenceAddress(credentials, "v1/presence/stream");
    if (!url) return std::unexpected(url.error());
    // Refuses to stream when the parsed address does not allow carrying secrets, since the request
    // holds the device token in its header.
    if (!TeamCloudUrl::parse(*url)->carriesSecrets()) return std::unexpected(presenceError(Kind::insecureEndpoint));
    TeamCloudHttpRequest request;
    request.method = "GET";
    request.url = *url;
    request.headers = {{"Accept", "text/event-stream"}, {"Authorization", "Bearer " + credentials.deviceToken}};
    // The stream has no fixed end, so the overall timeout is set to zero and a 120-second stall
    // timeout bounds silence instead.
    request.timeout = std::chrono::milliseconds(0);
    request.stallTimeout = std::chrono::seconds(120);

    // State shared by the callbacks: keys fetched lazily, the first key-fetch failure, and a
    // non-2xx status seen on a chunk. A callback stops the transfer by returning false and records
    // the reason here for the checks after perform.
    std::optional<std::vector<TeamKeyMaterial>> materials;
    std::optional<TeamCloudClientError> failure;
    std::optional<long> rejected;
    EventStreamLines lines(kStreamLineCap);
    // Fetches keys once and reuses them. A failed fetch records its error and returns false, which
    // ends the stream.
    const auto ensureKeys = [&] {
        if (materials) return true;
        auto fetched = TeamKeyDistribution::teamKeyMaterials(client, credentials);
        if (!fetched) {
            failure = fetched.error();
            return false;
        }
        materials = std::move(*fetched);
        return true;
    };
    // Non-data lines are ignored, and a data line whose JSON is not a presence object is skipped
    // rather than fatal. If some envelope failed to open, keys may have rotated: they are
    // refetched once and the event is decoded again, and envelopes that still do not open are
    // dropped. Stop is checked again before delivery so no snapshot is handed over after
    // cancellation.
    const auto onLine = [&](std::string_view line) {
        if (client.stop.stop_requested()) return false;
        if (!line.starts_with("data:")) return true;
        const auto answer = BoundedJson::parse(trimmedOf(line.substr(5), " \t"));
        std::size_t envelopes = 0;
        // `*materials` is engaged here because sink calls ensureKeys before feeding any chunk to
        // the line splitter.
        auto opened = decryptPresence(answer, *materials, &envelopes);
        if (!opened) return true;
        if (opened->size() < envelopes) {
            materials.reset();
            if (!ensureKeys()) return false;
            // This answer already passed the shape check once, so this decode yields a list.
            opened = decryptPresence(answer, *materials);
        }
        if (client.stop.stop_requested()) return false;
        snapshot(std::move(*opened));
        return true;
    };
    // A non-2xx status on a chunk is recorded and aborts the transfer before keys are fetched or
    // lines are fed.
    const TeamCloudHttp::ChunkSink sink = [&](long status, std::string_view chunk) {
        if (status < 200 || status > 299) {
            rejected = status;
            return false;
        }
        if (!ensureKeys()) return false;
        return lines.feed(chunk, onLine);
    };
    auto reply = client.http.perform(request, std::numeric_limits<std::int64_t>::max(), &sink, client.stop);
    const auto rejectedBy = [](long status) {
        return TeamCloudClientError::http(status, L10n::shared().t("vl.services.presenceStreamRejected"));
    };
    // A recorded status or key failure comes first because it explains the aborted transfer better
    // than the transport error the abort causes. An over-long line means malformed. A requested
    // stop then ends quietly, even if the transfer failed.
    if (rejected) return std::unexpected(rejectedBy(*rejected));
    if (failure) return std::unexpected(*failure);
    if (lines.overLong()) return std::unexpected(presenceError(Kind::malformedResponse));
    if (client.stop.stop_requested()) return {};
    if (!reply) return std::unexpected(TeamCloudClientError::transport(reply.error()));
    if (reply->status < 200 || reply->status > 299) return std::unexpected(rejectedBy(reply->status));
    // A stream that ended before any chunk never fetched keys; fetching them here still surfaces a
    // key failure.
    if (!ensureKeys()) return std::unexpected(*failure);
    return {};
}

}  // namespace qevkit::TeamPresenceExchange
