#pragma once
#include <optional>
#include <stop_token>
#include <string>

#include "qevkit/team/cloud/team_cloud_http.h"

namespace qevkit {

// Whether the service behind an endpoint answers and says it is ready.
struct TeamCloudProbeResult {
    enum class Status { idle, checking, ready, unavailable };
    Status status = Status::idle;
    std::string detail;
    std::optional<std::string> storage;
    std::optional<std::string> service;
    std::optional<std::string> posture;
    bool operator==(const TeamCloudProbeResult&) const = default;
};

namespace TeamCloudProbe {

// One unauthenticated GET of the readiness address (5 s), once more after
// 250 ms when nothing answered. Carries no credential, so plain http to any
// host is allowed. Never fails: every failure is `unavailable`.
TeamCloudProbeResult check(const std::string& endpoint, TeamCloudHttp& http, std::stop_token stop = {});
TeamCloudProbeResult parse(const std::string& body, long statusCode, const std::optional<std::string>& readinessURL);

}  // namespace TeamCloudProbe

}  // namespace qevkit
