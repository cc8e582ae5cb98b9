/*
 * Makes two device-authenticated POSTs to the team cloud for console sign-in, plus an offline
 * shape check for codes. Each request is built on the credentials' endpoint with the device token
 * as bearer and can be cut short through the stop token. Address, transport and HTTP failures pass
 * up unchanged; a reply lacking the fields read here becomes malformedResponse.
 */
#include "qevkit/team/cloud/console_sign_in.h"

#include <algorithm>
#include <cctype>

#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_json_reply.h"

namespace qevkit::ConsoleSignIn {

namespace {
TeamCloudClientError incompleteConsoleAnswer() {
    return TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse);
}
}  // namespace

std::expected<ConsoleLoginCode, TeamCloudClientError> mintConsoleLoginCode(TeamCloudHttp& http,
                                                                           const TeamDeviceCredentials& credentials,
                                                                           std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/console/login-codes");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(http, {.url = *url, .method = "POST", .bearer = credentials.deviceToken}, stop);
    if (!reply) return std::unexpected(reply.error());
    auto code = JsonMembers::text(*reply, "code");
    const auto expires = reply->find("expiresAt");
    // Both fields are required, so a missing code or a non-numeric expiresAt ends as
    // malformedResponse; the number is kept as a double whatever its JSON form.
    if (!code || expires == reply->end() || !expires->is_number()) return std::unexpected(incompleteConsoleAnswer());
    return ConsoleLoginCode{*code, expires->get<double>()};
}

std::expected<void, TeamCloudClientError> uploadViewGrant(TeamCloudHttp& http, const TeamDeviceCredentials& credentials,
                                                          const std::string& code,
                                                          const ConsoleViewGrant::Envelope& grant,
                                                          std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/console/view-grants");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(http,
                                      {.url = *url,
                                       .method = "POST",
                                       .body = nlohmann::json{{"code", code}, {"grant", grant.toJson()}},
                                       .bearer = credentials.deviceToken},
                                      stop);
    if (!reply) return std::unexpected(reply.error());
    // No value from the reply is returned; success depends only on r.ok() after the optional
    // "stored" check.
    TeamJsonReply r(*reply);
    r.optionalFlag("stored");
    if (!r.ok()) return std::unexpected(incompleteConsoleAnswer());
    return {};
}

bool isWellFormedCode(std::string_view code) {
    // 4 + 43 = 47 characters: "vll_" followed by 43 allowed characters passes, while 42 or 44 fail
    // before the scan.
    if (!code.starts_with("vll_") || code.size() != 4 + 43) return false;
    // The cast keeps bytes above 127 from reaching isalnum as negative values.
    return std::ranges::all_of(
        code.substr(4), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

}  // namespace qevkit::ConsoleSignIn
