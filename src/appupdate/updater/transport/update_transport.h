#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "appupdate/updater/transport/transport_error.h"

namespace appupdate {

// How the updater reaches the network: the feed into memory, the archive
// into a file. A substitute takes its place in tests of the controller.
class UpdateTransporting {
public:
    static constexpr std::int64_t defaultFeedCap = 1'048'576;
    virtual ~UpdateTransporting() = default;
    virtual std::expected<std::string, TransportError> fetch(const std::string& url, std::int64_t maxBytes,
                                                             std::stop_token stop = {}) = 0;
    // The path of the written file: `name` in `folder`, mode 0600, replaced
    // when it exists; removed again when the transfer fails.
    virtual std::expected<std::string, TransportError> download(const std::string& url, const std::string& folder,
                                                                const std::string& name, std::int64_t maxBytes,
                                                                std::stop_token stop = {}) = 0;
};

struct UpdateTransportOptions {
    // A PEM bundle of the authorities to trust; empty: the system's. Tests
    // hand in the one they made; certificates are checked either way.
    std::string caFile;
    std::chrono::seconds stallLimit{30};    // without a byte
    std::chrono::seconds totalLimit{1800};  // in all, redirects included
    int maxRedirects = 10;
};

// Over the application's one HTTP client: only "https" addresses, each
// redirect followed only to another https address (its body never read),
// only a 200 answer's body taken, no cookies, credentials, caches or
// compression, and a stop token that ends a transfer at the next chunk.
class UpdateTransport final : public UpdateTransporting {
public:
    explicit UpdateTransport(UpdateTransportOptions options = {});
    // Succeeds when the address is https with a host; otherwise `insecure`
    // with its scheme in lower case (empty when it has none).
    static std::expected<void, TransportError> requireHttps(const std::string& url);
    std::expected<std::string, TransportError> fetch(const std::string& url, std::int64_t maxBytes,
                                                     std::stop_token stop = {}) override;
    std::expected<std::string, TransportError> download(const std::string& url, const std::string& folder,
                                                        const std::string& name, std::int64_t maxBytes,
                                                        std::stop_token stop = {}) override;

private:
    std::expected<void, TransportError> stream(const std::string& url, std::int64_t maxBytes,
                                               const std::function<bool(std::string_view)>& sink,
                                               std::stop_token stop) const;
    UpdateTransportOptions options_;
};

}  // namespace appupdate
