/*
 * Sends signal batches as JSON POSTs to one https endpoint, or picks a transport that sends
 * nothing. `makeSignalsTransport` chooses once from the endpoint's form. `send` then builds a
 * fresh request on every call and looks only at the reply's status.
 */
#include "appupdate/signalpost/https/signals_https_transport.h"

#include "qevkit/foundation/http/http_client.h"

namespace appupdate {

namespace {
// The service acknowledges with a status; a reply of any size is not one.
constexpr std::int64_t kSignalsReplyCap = 64 * 1024;
}  // namespace

SignalsHttpsTransport::SignalsHttpsTransport(std::string endpoint, SignalsHttpsOptions options)
    : endpoint_(std::move(endpoint)), options_(std::move(options)) {}

bool SignalsHttpsTransport::send(std::string_view bytes) {
    qevkit::HttpRequest request;
    request.method = "POST";
    request.url = endpoint_;
    request.headers = {{"Content-Type", "application/json"}, {"User-Agent", "Vantorel"}};
    request.body = std::string(bytes);
    request.httpsOnly = true;
    request.timeout = timeLimit;
    request.connectTimeout = timeLimit;
    request.caFile = options_.caFile;
    // The reply is capped at kSignalsReplyCap. No reply, or any status outside 200 to 299, makes
    // send return false.
    const auto reply = qevkit::HttpClient::perform(request, kSignalsReplyCap, nullptr, {});
    return reply && reply->status >= 200 && reply->status <= 299;
}

std::unique_ptr<qevkit::SignalsTransport> makeSignalsTransport(const std::string& endpoint,
                                                               SignalsHttpsOptions options) {
    // An empty or non-https endpoint yields the transport that sends nothing.
    if (endpoint.empty() || !qevkit::HttpClient::isHttps(endpoint))
        return std::make_unique<qevkit::SignalsNoTransport>();
    return std::make_unique<SignalsHttpsTransport>(endpoint, std::move(options));
}

}  // namespace appupdate
