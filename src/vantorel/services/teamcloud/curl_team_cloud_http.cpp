#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

#include "qevkit/foundation/http/http_client.h"

namespace vantorel {

namespace {

qevkit::TeamCloudTransportError::Kind teamKindOf(qevkit::HttpError::Kind kind) {
    using K = qevkit::TeamCloudTransportError::Kind;
    using H = qevkit::HttpError::Kind;
    switch (kind) {
        case H::offline: return K::offline;
        case H::timeout: return K::timeout;
        case H::certificate: return K::certificate;
        case H::cancelled: return K::cancelled;
        case H::tooLarge: return K::tooLarge;
        // The team's requests follow no redirect and take every status, so
        // the last three never come back; they would be no connection.
        case H::refusedUrl:
        case H::connection:
        case H::refusedRedirect:
        case H::tooManyRedirects:
        case H::status: return K::connection;
    }
    return K::connection;
}

}  // namespace

std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError> CurlTeamCloudHttp::perform(
    const qevkit::TeamCloudHttpRequest& request, std::int64_t maxBytes, const ChunkSink* sink, std::stop_token stop) {
    qevkit::HttpRequest http;
    http.method = request.method;
    http.url = request.url;
    http.headers = request.headers;
    if (request.hasBody) http.body = request.body;
    http.timeout = request.timeout;
    http.stallTimeout = request.stallTimeout;
    http.caFile = caFile_;
    // The team cloud's chunk sink is the client's own kind of callback.
    auto reply = qevkit::HttpClient::perform(http, maxBytes, sink, stop);
    if (!reply)
        return std::unexpected(qevkit::TeamCloudTransportError{teamKindOf(reply.error().kind), reply.error().detail});
    return qevkit::TeamCloudHttpReply{reply->status, std::move(reply->body)};
}

}  // namespace vantorel
