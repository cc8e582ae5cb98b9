#pragma once
#include <string>

#include "qevkit/team/cloud/team_cloud_http.h"

namespace vantorel {

// The team cloud's HTTP through the application's one libcurl client: http
// and https only, certificates and host names always checked, no redirect
// followed (a 3xx is the answer), no cookies, credentials or caches kept,
// bodies capped, a stop token that ends a transfer within a fraction of a
// second. Blocking: run it on the worker pool.
class CurlTeamCloudHttp final : public qevkit::TeamCloudHttp {
public:
    // `caFile`: a PEM bundle to trust in place of the system's (tests).
    explicit CurlTeamCloudHttp(std::string caFile = {}) : caFile_(std::move(caFile)) {}

    std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError> perform(
        const qevkit::TeamCloudHttpRequest& request, std::int64_t maxBytes, const ChunkSink* sink,
        std::stop_token stop) override;

private:
    std::string caFile_;
};

}  // namespace vantorel
