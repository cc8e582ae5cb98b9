#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/log.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// Tells the team about a newly surfaced review: one event per review, sent
// in the background, its outcome only logged. Nothing is retried or kept.
namespace QevCloudPublisher {

struct Event {
    std::string type;
    std::string projectId;
    std::map<std::string, std::string> payload;  // flattened
    bool operator==(const Event&) const = default;
};

struct EventPublishResult {
    std::int64_t id = 0;
    std::string timestamp;
    std::string type;
    bool operator==(const EventPublishResult&) const = default;
};

// The event of a review's cloud payload ("type", "projectId", "payload");
// none when it has another shape. Texts pass, integers and floating-point
// numbers become their decimal text, anything else is dropped.
std::optional<Event> eventOf(const nlohmann::json& cloudPayload);

// POST v1/events/publish with the device bearer.
std::expected<EventPublishResult, TeamCloudClientError> publishEvent(TeamCloudHttp& http,
                                                                     const TeamDeviceCredentials& credentials,
                                                                     const Event& event, std::stop_token stop = {});

using Launch = std::function<void(std::function<void()> task)>;
using LogSink = std::function<void(LogLevel level, const std::string& line)>;
// The publisher's lines in the application's log.
LogSink applicationLog();

// Without credentials: nothing at all. Otherwise the payload is read here
// and the request handed to `launch`, which runs it off the caller's thread.
void publishFinding(const nlohmann::json& cloudPayload, const std::string& reviewId,
                    const std::optional<TeamDeviceCredentials>& credentials, std::shared_ptr<TeamCloudHttp> http,
                    const Launch& launch, LogSink log);

}  // namespace QevCloudPublisher

}  // namespace qevkit
