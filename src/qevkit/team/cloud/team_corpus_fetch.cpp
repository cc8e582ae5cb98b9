/*
 * Downloads the explicit corpus with the device token and returns the raw body without parsing it.
 * It builds the HTTP request itself rather than going through TeamCloudFrame::send, which lets it
 * set a 30-second timeout and the larger kCorpusCap.
 */
#include "qevkit/team/cloud/team_corpus_fetch.h"

#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_cloud_request.h"

namespace qevkit::TeamCorpusFetch {

std::expected<std::string, TeamCloudClientError> fetchIvuExplicitCorpus(TeamCloudHttp& http,
                                                                        const TeamDeviceCredentials& credentials,
                                                                        std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/ivu/explicit-corpus");
    if (!url) return std::unexpected(url.error());
    // The bearer is always attached here, so an address that may not carry secrets is refused
    // before any request is made.
    if (!TeamCloudUrl::parse(*url)->carriesSecrets())
        return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::insecureEndpoint));
    TeamCloudHttpRequest request;
    request.method = "GET";
    request.url = *url;
    request.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer " + credentials.deviceToken}};
    request.timeout = std::chrono::seconds(30);
    auto reply = http.perform(request, kCorpusCap, nullptr, stop);
    if (!reply) return std::unexpected(TeamCloudClientError::transport(reply.error()));
    // No detailOf is used: a failing status becomes `http` with an empty detail, and a 2xx body is
    // returned whatever it contains.
    if (reply->status < 200 || reply->status > 299)
        return std::unexpected(TeamCloudClientError::http(reply->status, ""));
    return std::move(reply->body);
}

}  // namespace qevkit::TeamCorpusFetch
