/*
 * Builds and sends the team cloud's JSON requests and maps their replies onto
 * TeamCloudClientError. addressOf resolves a service path against an endpoint. send refuses to put
 * a bearer or a secret-carrying body on a URL that cannot carry secrets, performs the call through
 * TeamCloudHttp with the request's reply cap, and decodes a 2xx body as JSON. detailOf supplies
 * the text that an `http` error carries for any other status.
 */
#include "qevkit/team/cloud/team_cloud_request.h"

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"

namespace qevkit {

namespace TeamCloudFrame {

std::string detailOf(const std::string& body) {
    // A body that fails to parse is not an object, so it falls through to the localized default
    // text.
    const auto json = BoundedJson::parse(body);
    if (json.is_object()) {
        const auto it = json.find("message");
        // A "message" that is present but not a string, e.g. {"message": 42}, is treated like an
        // absent one.
        if (it != json.end() && it->is_string()) return it->get<std::string>();
    }
    return L10n::shared().t("vl.services.requestWasRejected");
}

std::expected<std::string, TeamCloudClientError> addressOf(const std::string& endpoint, const std::string& path) {
    auto url = TeamCloudEndpoint::serviceURL(endpoint, path);
    if (!url) return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::invalidEndpoint));
    return *url;
}

std::expected<nlohmann::json, TeamCloudClientError> send(TeamCloudHttp& http, const TeamCloudRequest& request,
                                                         std::stop_token stop) {
    const auto url = TeamCloudUrl::parse(request.url);
    if (!url) return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::invalidEndpoint));
    // This check runs before the HTTP request is built, so a bearer or a secret body is never
    // handed to the transport for an address that cannot carry secrets.
    if ((request.bearer || request.bodyCarriesSecret) && !url->carriesSecrets())
        return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::insecureEndpoint));

    TeamCloudHttpRequest out;
    out.method = request.method;
    out.url = request.url;
    out.headers.emplace_back("Accept", "application/json");
    if (request.bearer) out.headers.emplace_back("Authorization", "Bearer " + *request.bearer);
    if (request.body) {
        out.headers.emplace_back("Content-Type", "application/json");
        try {
            // dump() throws on a string that is not valid UTF-8; that case returns before perform,
            // so nothing goes over the wire.
            out.body = request.body->dump();
        } catch (const nlohmann::json::exception&) {
            // Text that is not UTF-8: nothing is sent.
            return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
        }
        out.hasBody = true;
    }
    auto reply = http.perform(out, request.replyCap, nullptr, stop);
    if (!reply) return std::unexpected(TeamCloudClientError::transport(reply.error()));
    // Every 2xx must carry JSON: an empty body, e.g. from a 204, parses as discarded and becomes
    // malformedResponse.
    if (reply->status >= 200 && reply->status <= 299) {
        auto json = BoundedJson::parse(reply->body);
        if (json.is_discarded())
            return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
        return json;
    }
    // A status below 100 is not an HTTP status, so it is malformedResponse; 1xx, 3xx, 4xx and 5xx
    // all become `http` with the service's detail.
    if (reply->status < 100)
        return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
    return std::unexpected(TeamCloudClientError::http(reply->status, detailOf(reply->body)));
}

}  // namespace TeamCloudFrame

}  // namespace qevkit
