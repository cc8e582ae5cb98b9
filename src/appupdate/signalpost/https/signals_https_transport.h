#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "qevkit/signals/pipeline/signals_transport.h"

namespace appupdate {

struct SignalsHttpsOptions {
    std::string caFile;  // a PEM bundle trusted in place of the system's (tests)
};

// One POST of a batch's bytes to the configured endpoint through the
// application's one HTTP client: https only, no redirects, no cookies or
// credentials, 20 seconds; accepted on 2xx.
class SignalsHttpsTransport final : public qevkit::SignalsTransport {
public:
    static constexpr std::chrono::seconds timeLimit{20};

    SignalsHttpsTransport(std::string endpoint, SignalsHttpsOptions options = {});
    bool send(std::string_view bytes) override;
    const std::string& endpoint() const { return endpoint_; }

private:
    std::string endpoint_;
    SignalsHttpsOptions options_;
};

// The endpoint compiled in, empty when the build names none.
std::string signalsEndpoint();

// The transport for an endpoint: none configured (or not https), nothing
// leaves the machine.
std::unique_ptr<qevkit::SignalsTransport> makeSignalsTransport(const std::string& endpoint,
                                                               SignalsHttpsOptions options = {});

}  // namespace appupdate
