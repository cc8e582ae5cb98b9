#pragma once
#include <cstdint>
#include <expected>
#include <stop_token>
#include <string>

#include "appupdate/net/https/https_client.h"
#include "appupdate/net/https/transport_error.h"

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

class UpdateTransport final : public UpdateTransporting {
public:
    explicit UpdateTransport(HttpsOptions options = {});
    std::expected<std::string, TransportError> fetch(const std::string& url, std::int64_t maxBytes,
                                                     std::stop_token stop = {}) override;
    std::expected<std::string, TransportError> download(const std::string& url, const std::string& folder,
                                                        const std::string& name, std::int64_t maxBytes,
                                                        std::stop_token stop = {}) override;

private:
    HttpsClient client_;
};

}  // namespace appupdate
