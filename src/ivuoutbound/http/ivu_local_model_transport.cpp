/*
 * Connects the model layer's transport interface to the shared HTTP client, for the local model
 * server only. Both fetch and stream first check the URL against the server's fixed address and
 * its three endpoints, refusing anything else before a connection is opened. An accepted request
 * is copied field by field into an HTTP request that carries this transport's connection redirect,
 * and is sent with an 8 MiB reply cap. Client errors are reduced to a refusal flag and a detail
 * text.
 */
#include "ivuoutbound/http/ivu_local_model_transport.h"

#include "ivukit/facts/model/ivu_model_gate.h"
#include "qevkit/foundation/http/http_client.h"

namespace ivuoutbound {

namespace {

// Model answers are small; a reply above this is not one.
constexpr std::int64_t kLocalModelReplyCap = 8 * 1024 * 1024;

// The connect wait is clamped to the request's overall timeout; a 500 ms model request, for
// example, also waits at most 500 ms to connect.
qevkit::HttpRequest localModelHttp(const ivukit::IvuModelRequest& request, const std::string& connectTo) {
    qevkit::HttpRequest http;
    http.method = request.method;
    http.url = request.url;
    http.headers = request.headers;
    http.body = request.body;
    http.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout);
    http.connectTimeout = std::min(http.connectTimeout, http.timeout);
    http.connectTo = connectTo;
    return http;
}

// Only a refused URL sets the flag; every other client failure arrives as a plain transport error
// carrying the detail text.
ivukit::IvuModelTransportError localModelError(const qevkit::HttpError& error) {
    return {error.kind == qevkit::HttpError::Kind::refusedUrl, error.detail};
}

}  // namespace

IvuLocalModelTransport IvuLocalModelTransport::reachingStandIn(int port) {
    IvuLocalModelTransport transport;
    transport.connectTo_ = std::string(ivukit::IvuModelGate::host) + ":" + std::to_string(ivukit::IvuModelGate::port) +
                           ":127.0.0.1:" + std::to_string(port);
    return transport;
}

bool IvuLocalModelTransport::allowed(const std::string& url) {
    const std::string base =
        "http://" + std::string(ivukit::IvuModelGate::host) + ":" + std::to_string(ivukit::IvuModelGate::port);
    for (std::string_view path : {ivukit::IvuLocalModelServer::chatPath, ivukit::IvuLocalModelServer::tagsPath,
                                  ivukit::IvuLocalModelServer::showPath})
        if (url == base + std::string(path)) return !ivukit::IvuModelGate::checkEndpoint(url).has_value();
    return false;
}

std::expected<ivukit::IvuModelReply, ivukit::IvuModelTransportError> IvuLocalModelTransport::fetch(
    const ivukit::IvuModelRequest& request) {
    // A refused address is reported with the flag set and no request is sent.
    if (!allowed(request.url)) return std::unexpected(ivukit::IvuModelTransportError{true, "address refused"});
    const auto reply =
        qevkit::HttpClient::perform(localModelHttp(request, connectTo_), kLocalModelReplyCap, nullptr, {});
    if (!reply) return std::unexpected(localModelError(reply.error()));
    return ivukit::IvuModelReply{reply->status, reply->body};
}

std::expected<long, ivukit::IvuModelTransportError> IvuLocalModelTransport::stream(
    const ivukit::IvuModelRequest& request, const Body& body, std::stop_token stop) {
    if (!allowed(request.url)) return std::unexpected(ivukit::IvuModelTransportError{true, "address refused"});
    // Adapts the caller's body callback to the client's chunk type; `chunks` is passed by address
    // and lives until perform returns.
    const qevkit::HttpChunks chunks = [&](long status, std::string_view chunk) { return body(status, chunk); };
    const auto reply =
        qevkit::HttpClient::perform(localModelHttp(request, connectTo_), kLocalModelReplyCap, &chunks, stop);
    if (!reply) return std::unexpected(localModelError(reply.error()));
    return reply->status;
}

}  // namespace ivuoutbound
