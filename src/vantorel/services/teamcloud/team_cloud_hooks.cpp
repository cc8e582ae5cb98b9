/*
 * Wires the application's team cloud onto libcurl, the Secret Service keyring and Qt's thread
 * pool, and hands keyring-backed readings to the hub and the bylaw pull. installTeamCloud sets two
 * hub hooks: one publishes a review finding from a launched task, the other turns a vault snapshot
 * into the summary the export reads. bylawCredentials wraps the same active-credential lookup.
 */
#include "vantorel/services/teamcloud/team_cloud_hooks.h"

#include <QThreadPool>

#include "qevkit/surfaces/inbox/session_inject_payload.h"
#include "qevkit/team/cloud/team_cloud_publisher.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

namespace vantorel {

namespace {

void onThreadPool(std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); }

// An unreadable keyring becomes the failure, and each listed team keeps its id and role. The
// active enrolment, if there is one, is the single entry of active.
qevkit::TeamVaultRead vaultReadOf(const qevkit::TeamDeviceVault::Snapshot& snapshot) {
    qevkit::TeamVaultRead read;
    if (snapshot.unreadable) read.failure = qevkit::TeamVaultRead::Failure{snapshot.unreadable};
    for (const auto& c : snapshot.teams) read.listed.push_back({c.teamId, c.role});
    if (snapshot.active) read.active.push_back({snapshot.active->teamId, snapshot.active->role});
    return read;
}

}  // namespace

TeamCloudServices TeamCloudServices::system() {
    return {std::make_shared<CurlTeamCloudHttp>(), std::make_shared<qevkit::SecretServiceKeychain>(), onThreadPool};
}

void installTeamCloud(HubNeighbours& neighbours, TeamCloudServices services,
                      std::function<std::string()> configuredEndpoint) {
    // Filled here so the publish hook below can call launch without checking it.
    if (!services.launch) services.launch = onThreadPool;
    neighbours.publishFindingToTeamCloud = [services, configuredEndpoint](const qevkit::QevReview& review) {
        const std::string endpoint = configuredEndpoint ? configuredEndpoint() : std::string();
        // With no endpoint configured, nothing is read or sent.
        if (endpoint.empty()) return;
        auto payload = qevkit::QevSessionInject::cloudEventPayload(review, "finding_created");
        services.launch([services, endpoint, payload = std::move(payload), reviewId = review.id] {
            // An unreadable keyring counts as not enrolled here.
            const auto active = qevkit::TeamDeviceVault::active(endpoint, services.calls());
            const std::optional<qevkit::TeamDeviceCredentials> credentials =
                active ? *active : std::optional<qevkit::TeamDeviceCredentials>{};
            // The publisher's dispatcher runs each task inline, since this code already runs on
            // the launched task.
            qevkit::QevCloudPublisher::publishFinding(
                payload, reviewId, credentials, services.http, [](std::function<void()> task) { task(); },
                qevkit::QevCloudPublisher::applicationLog());
        });
    };
    neighbours.exports.readTeamVault = [services](const std::string& endpoint) {
        return vaultReadOf(qevkit::TeamDeviceVault::snapshot(endpoint, services.calls()));
    };
}

qevkit::BylawCloudPull::CredentialsLookup bylawCredentials(TeamCloudServices services) {
    return
        [services](
            const std::string& endpoint) -> std::expected<std::optional<qevkit::TeamDeviceCredentials>, std::string> {
            auto active = qevkit::TeamDeviceVault::active(endpoint, services.calls());
            // A keyring error becomes its message; otherwise the vault's answer is returned as the
            // success value.
            if (!active) return std::unexpected(active.error().message());
            return *active;
        };
}

}  // namespace vantorel
