/*
 * Checks whether the service behind an endpoint answers its readiness address and reports ready.
 * check builds that address, makes one unauthenticated GET, and retries once after a short pause
 * if no HTTP answer came. It then hands the reply's status and body to parse, which also works
 * alone on a body already fetched. Every failure comes back as an `unavailable` result with a
 * localized detail, so callers only read the status.
 */
#include "qevkit/team/cloud/team_cloud_probe.h"

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"

namespace qevkit::TeamCloudProbe {

namespace {

using Status = TeamCloudProbeResult::Status;

// Storage, service and posture stay empty for every failure.
TeamCloudProbeResult unavailable(std::string detail) { return {Status::unavailable, std::move(detail), {}, {}, {}}; }

std::string unavailableDetail(const std::string& url) {
    const auto parts = TeamCloudUrl::parse(url);
    // If the address does not parse, the word "endpoint" stands in for the host. The local check
    // then fails, so the remote wording is used.
    const std::string host = parts ? parts->host : std::string("endpoint");
    const bool local = host == "localhost" || host == "127.0.0.1" || host == "::1";
    return L10n::shared().t(
        local ? "vl.services.cloudUnavailableAtStartCloud" : "vl.services.cloudUnavailableAtCheckThe",
        {{"absoluteString", url}});
}

// Waits, waking early when the stop token fires.
void pauseBeforeRetry(std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is always false, so the wait lasts the full 250 ms unless the stop token fires
    // first.
    wake.wait_for(lock, stop, std::chrono::milliseconds(250), [] { return false; });
}

}  // namespace

TeamCloudProbeResult parse(const std::string& body, long statusCode, const std::optional<std::string>& readinessURL) {
    const L10n& l10n = L10n::shared();
    if (statusCode < 200 || statusCode > 299) {
        const std::string endpoint = readinessURL ? *readinessURL : l10n.t("vl.services.theReadinessEndpoint");
        return unavailable(l10n.t("vl.services.cloudReturnedHttpAtExpected",
                                  {{"statusCode", std::to_string(statusCode)}, {"endpoint", endpoint}}));
    }
    const auto json = BoundedJson::parse(body);
    // The body must carry "status" equal to the text "ready"; a missing body, other text or
    // another type all count as not ready.
    if (JsonMembers::text(json, "status") != std::optional<std::string>("ready"))
        return unavailable(l10n.t("vl.services.cloudRespondedButItsReadiness"));
    // The detail is fixed text; with storage "postgres" it reads "Enterprise cloud ready · storage
    // postgres".
    TeamCloudProbeResult result{Status::ready, "Enterprise cloud ready", JsonMembers::text(json, "storage"),
                                JsonMembers::text(json, "service"), JsonMembers::text(json, "posture")};
    if (result.storage) result.detail += " \u00b7 storage " + *result.storage;
    return result;
}

TeamCloudProbeResult check(const std::string& endpoint, TeamCloudHttp& http, std::stop_token stop) {
    const auto url = TeamCloudEndpoint::readinessURL(endpoint);
    if (!url) return unavailable(L10n::shared().t("vl.services.enterAValidHttpS"));
    TeamCloudHttpRequest request;
    request.method = "GET";
    request.url = *url;
    request.headers = {{"Accept", "application/json"}};
    request.timeout = std::chrono::seconds(5);
    // The body is capped at 1 MiB.
    auto reply = http.perform(request, 1024 * 1024, nullptr, stop);
    // Only a transport failure is retried, and only once; an HTTP error status is not retried, and
    // neither is a stop.
    if (!reply && !stop.stop_requested()) {
        pauseBeforeRetry(stop);
        reply = http.perform(request, 1024 * 1024, nullptr, stop);
    }
    if (!reply) return unavailable(unavailableDetail(*url));
    return parse(reply->body, reply->status, url);
}

}  // namespace qevkit::TeamCloudProbe
