#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"

namespace qevkit {

// The one frame every team cloud request goes through: JSON in, JSON out,
// the device bearer only to an address that may carry it, a failing status
// turned into `http` with the service's own detail.
struct TeamCloudRequest {
    static constexpr std::int64_t kReplyCap = 4 * 1024 * 1024;

    std::string url;
    std::string method = "GET";
    std::optional<nlohmann::json> body;
    std::optional<std::string> bearer;
    // An invite code rides in the body: the same rule as a bearer.
    bool bodyCarriesSecret = false;
    std::int64_t replyCap = kReplyCap;
};

namespace TeamCloudFrame {

// The decoded reply of a 2xx answer; a body that is not JSON, an empty one
// included, is `malformedResponse`.
std::expected<nlohmann::json, TeamCloudClientError> send(TeamCloudHttp& http, const TeamCloudRequest& request,
                                                         std::stop_token stop = {});

// The address of `path` under `endpoint`, or `invalidEndpoint`.
std::expected<std::string, TeamCloudClientError> addressOf(const std::string& endpoint, const std::string& path);

// The detail of a failing answer: its JSON "message", else "request was
// rejected" in the active language.
std::string detailOf(const std::string& body);

}  // namespace TeamCloudFrame

}  // namespace qevkit
