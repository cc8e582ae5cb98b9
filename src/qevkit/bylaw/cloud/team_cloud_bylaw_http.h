#pragma once
#include <memory>

#include "qevkit/bylaw/cloud/team_bylaw_cloud.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"

namespace qevkit {

// The bylaw pull's view of the team cloud client, over the application's
// HTTP client. Blocking: the screen runs it off the GUI thread.
class TeamCloudBylawHttpClient final : public TeamCloudBylawClient {
public:
    explicit TeamCloudBylawHttpClient(std::shared_ptr<TeamCloudHttp> http) : http_(std::move(http)) {}

    std::expected<TeamBylawEffectiveResponse, TeamCloudError> fetchBylawEffective(
        const TeamDeviceCredentials& credentials) override;
    std::expected<void, TeamCloudError> ackBylaw(const TeamDeviceCredentials& credentials,
                                                 const BylawAckHashes& hashes) override;

    // The client's error sorted as the bylaw screen words failures.
    static TeamCloudError sorted(const TeamCloudClientError& error);

private:
    std::shared_ptr<TeamCloudHttp> http_;
};

}  // namespace qevkit
