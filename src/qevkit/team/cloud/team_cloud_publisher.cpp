/*
 * Publishes a review's cloud event to the team. publishFinding is the entry point: it returns at
 * once without credentials, reads the payload with eventOf, and hands the request to the caller's
 * `launch`. The launched task calls publishEvent, which posts the event with the team id and
 * device token and requires an id, timestamp and type in the reply. The outcome only goes to the
 * log sink.
 */
#include "qevkit/team/cloud/team_cloud_publisher.h"

#include "qevkit/foundation/core/json_members.h"
#include "qevkit/team/cloud/team_cloud_request.h"

namespace qevkit::QevCloudPublisher {

std::optional<Event> eventOf(const nlohmann::json& cloudPayload) {
    auto type = JsonMembers::text(cloudPayload, "type");
    auto projectId = JsonMembers::text(cloudPayload, "projectId");
    // Both "type" and "projectId" must be texts, and "payload" must be an object.
    if (!type || !projectId) return std::nullopt;
    const auto inner = cloudPayload.find("payload");
    if (inner == cloudPayload.end() || !inner->is_object()) return std::nullopt;
    Event event{std::move(*type), std::move(*projectId), {}};
    // Each member is flattened to text: "x" stays "x" and 42 becomes "42". Booleans, null, arrays
    // and objects are skipped.
    for (const auto& [key, value] : inner->items()) {
        if (value.is_string()) {
            event.payload[key] = value.get<std::string>();
        } else if (value.is_number_integer()) {
            event.payload[key] = value.dump();
        } else if (value.is_number_float()) {
            event.payload[key] = value.dump();  // shortest round trip; 2.0 keeps its ".0"
        }
    }
    return event;
}

std::expected<EventPublishResult, TeamCloudClientError> publishEvent(TeamCloudHttp& http,
                                                                     const TeamDeviceCredentials& credentials,
                                                                     const Event& event, std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/events/publish");
    if (!url) return std::unexpected(url.error());
    // The team id comes from the credentials, not from the review's payload.
    nlohmann::json body{{"teamId", credentials.teamId},
                        {"type", event.type},
                        {"projectId", event.projectId},
                        {"payload", event.payload}};
    auto reply = TeamCloudFrame::send(
        http, {.url = *url, .method = "POST", .body = std::move(body), .bearer = credentials.deviceToken}, stop);
    if (!reply) return std::unexpected(reply.error());
    auto id = JsonMembers::integer(*reply, "id");
    auto timestamp = JsonMembers::text(*reply, "timestamp");
    auto type = JsonMembers::text(*reply, "type");
    // Any one of id, timestamp or type missing or of the wrong type fails the publish.
    if (!id || !timestamp || !type)
        return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
    return EventPublishResult{*id, std::move(*timestamp), std::move(*type)};
}

LogSink applicationLog() {
    return [](LogLevel level, const std::string& line) { Log::application("QevCloudPublisher").write(level, line); };
}

void publishFinding(const nlohmann::json& cloudPayload, const std::string& reviewId,
                    const std::optional<TeamDeviceCredentials>& credentials, std::shared_ptr<TeamCloudHttp> http,
                    const Launch& launch, LogSink log) {
    // Without credentials nothing is parsed or logged.
    if (!credentials) return;
    auto event = eventOf(cloudPayload);
    if (!event) {
        log(LogLevel::error, "cloudEventPayload produced unexpected shape \u2014 skipping publish");
        return;
    }
    // The task captures copies of the credentials, event and review id, and shares ownership of
    // the HTTP client, so it does not depend on the caller's objects once launched.
    launch([http = std::move(http), credentials = *credentials, event = std::move(*event), reviewId,
            log = std::move(log)] {
        // No stop token is passed, so the default one applies and the request cannot be stopped
        // from here.
        const auto result = publishEvent(*http, credentials, event);
        if (result) {
            log(LogLevel::debug,
                "published event " + result->type + " #" + std::to_string(result->id) + " for finding " + reviewId);
        } else {
            log(LogLevel::error, "cloud publish failed for " + reviewId + ": " + result.error().message());
        }
    });
}

}  // namespace qevkit::QevCloudPublisher
