#include "appupdate/signalpost/https/signals_https_transport.h"

namespace appupdate {

SignalsHttpsTransport::SignalsHttpsTransport(std::string endpoint, HttpsOptions options)
    : endpoint_(std::move(endpoint)), client_(std::move(options)) {}

bool SignalsHttpsTransport::send(std::string_view bytes) {
    const auto status = client_.post(endpoint_, bytes, "application/json", timeLimit);
    return status && *status >= 200 && *status <= 299;
}

std::unique_ptr<qevkit::SignalsTransport> makeSignalsTransport(const std::string& endpoint, HttpsOptions options) {
    if (endpoint.empty() || !HttpsClient::requireHttps(endpoint)) return std::make_unique<qevkit::SignalsNoTransport>();
    return std::make_unique<SignalsHttpsTransport>(endpoint, std::move(options));
}

}  // namespace appupdate
