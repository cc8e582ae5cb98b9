#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

#include "ivuoutbound/http/ivu_http_client.h"

namespace vantorel {

namespace {

qevkit::TeamCloudTransportError::Kind teamKindOf(ivuoutbound::IvuHttpError::Kind kind) {
    using K = qevkit::TeamCloudTransportError::Kind;
    using H = ivuoutbound::IvuHttpError::Kind;
    switch (kind) {
        case H::offline: return K::offline;
        case H::timeout: return K::timeout;
        case H::certificate: return K::certificate;
        case H::cancelled: return K::cancelled;
        case H::tooLarge: return K::tooLarge;
        case H::refusedUrl:
        case H::connection: return K::connection;
    }
    return K::connection;
}

}  // namespace

std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError> CurlTeamCloudHttp::perform(
    const qevkit::TeamCloudHttpRequest& request, std::int64_t maxBytes, const ChunkSink* sink, std::stop_token stop) {
    ivuoutbound::IvuHttpRequest http;
    http.method = request.method;
    http.url = request.url;
    http.headers = request.headers;
    if (request.hasBody) http.body = request.body;
    http.timeout = request.timeout;
    http.stallTimeout = request.stallTimeout;
    http.caFile = caFile_;
    // The team cloud's chunk sink is the client's own kind of callback.
    auto reply = ivuoutbound::IvuHttpClient::perform(http, maxBytes, sink, stop);
    if (!reply)
        return std::unexpected(qevkit::TeamCloudTransportError{teamKindOf(reply.error().kind), reply.error().detail});
    return qevkit::TeamCloudHttpReply{reply->status, std::move(reply->body)};
}

}  // namespace vantorel
