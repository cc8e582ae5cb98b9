/*
 * Declares console sign-in against the team cloud: a device mints a login code, uploads a sealed
 * view grant under that code, and callers can check a code's shape without the network.
 */
#pragma once
#include <expected>
#include <stop_token>
#include <string>

#include "qevkit/team/cloud/console_view_grant.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The minted code and the cloud's expiresAt number as given.
struct ConsoleLoginCode {
    std::string code;
    double expiresAt = 0;
    bool operator==(const ConsoleLoginCode&) const = default;
};

namespace ConsoleSignIn {

// A default stop token has no stop state, so the call then cannot be cancelled.
std::expected<ConsoleLoginCode, TeamCloudClientError> mintConsoleLoginCode(TeamCloudHttp& http,
                                                                           const TeamDeviceCredentials& credentials,
                                                                           std::stop_token stop = {});
std::expected<void, TeamCloudClientError> uploadViewGrant(TeamCloudHttp& http, const TeamDeviceCredentials& credentials,
                                                          const std::string& code,
                                                          const ConsoleViewGrant::Envelope& grant,
                                                          std::stop_token stop = {});
// "vll_" and 43 of letters, digits, "_" and "-".
bool isWellFormedCode(std::string_view code);

}  // namespace ConsoleSignIn

}  // namespace qevkit
