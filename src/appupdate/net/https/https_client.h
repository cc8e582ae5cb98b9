#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "appupdate/net/https/transport_error.h"

namespace appupdate {

struct HttpsOptions {
    // A PEM bundle of the authorities to trust; empty: the system's. Tests
    // hand in the one they made; certificates are checked either way.
    std::string caFile;
    std::chrono::seconds stallLimit{30};    // without a byte
    std::chrono::seconds totalLimit{1800};  // in all, redirects included
    int maxRedirects = 10;
};

// The application's https over libcurl: only "https" addresses, each
// redirect followed only to another https address, certificates and host
// names always checked, no cookies, credentials, caches or compression, and
// a stop token that ends a transfer at the next chunk. Blocking: run it off
// the GUI thread. Shares nothing between calls.
class HttpsClient {
public:
    using Sink = std::function<bool(std::string_view chunk)>;  // false: stop, the write failed

    explicit HttpsClient(HttpsOptions options = {});

    // A GET whose body goes to `sink` in chunks. Succeeds only on status 200;
    // a declared length above `maxBytes` stops it before the body, and the
    // running count stops it before more than `maxBytes` reach the sink.
    std::expected<void, TransportError> get(const std::string& url, std::int64_t maxBytes, const Sink& sink,
                                            std::stop_token stop = {}) const;

    // One POST of `body` with the given content type, no redirects followed,
    // within `limit`: the answer's status, none when no HTTP answer came.
    std::optional<long> post(const std::string& url, std::string_view body, std::string_view contentType,
                             std::chrono::seconds limit) const;

    // The address's scheme in lower case when it is https with a host;
    // otherwise the error to answer with.
    static std::expected<void, TransportError> requireHttps(const std::string& url);

private:
    HttpsOptions options_;
};

}  // namespace appupdate
