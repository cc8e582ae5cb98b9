/*
 * Pulls the team's published enterprise and group bylaw layers from the cloud, merges them into
 * the local document and acknowledges the result. In run, fetch first resolves device credentials
 * for the trimmed endpoint and asks the client for the effective bylaw. Then withLayers overlays
 * the layers that came back, BylawService::commitEdits commits the merge against the saved copy,
 * and acknowledge sends the composed hashes back. Every step reports through a Result, and a
 * failed fetch stops the chain with only feedback set, plus a vault-summary refresh for credential
 * problems. pullFailure turns client errors into localized text.
 */
#include "qevkit/bylaw/cloud/bylaw_cloud_pull.h"

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// The first `count` characters (grapheme clusters; ids and hashes are ASCII).
std::string pullPrefix(const std::string& text, std::size_t count) { return UnicodeText::firstCodePoints(text, count); }

}  // namespace

namespace BylawCloudCopy {

// HTTP 401 or 403 and every keychain or cryptography error share the not-authorised message. Other
// HTTP statuses name the status. Kind::other, or any kind not listed, breaks out of the switch to
// a message that carries the error code.
std::string pullFailure(const TeamCloudError& error) {
    const L10n& l = L10n::shared();
    using Kind = TeamCloudError::Kind;
    switch (error.kind) {
        case Kind::http:
            if (error.status == 401 || error.status == 403) return l.t("vl.bylaw.thisMacIsNotAuthorised");
            return l.t("vl.bylaw.theTeamCloudReturnedAn", {{"status", std::to_string(error.status)}});
        case Kind::invalidEndpoint: return l.t("vl.bylaw.thatCloudAddressDidNot");
        case Kind::malformedResponse: return l.t("vl.bylaw.theTeamCloudReturnedAn2");
        case Kind::keychain:
        case Kind::teamKeyKeychain:
        case Kind::deviceKeychainUnreadable:
        case Kind::teamKeyPartlySaved:
        case Kind::teamKeyUnavailable:
        case Kind::cryptography: return l.t("vl.bylaw.thisMacIsNotAuthorised");
        case Kind::noNetwork: return l.t("vl.bylaw.noNetworkConnection");
        case Kind::unreachable: return l.t("vl.bylaw.thatCloudAddressDidNot");
        case Kind::other: break;
    }
    return l.t("vl.bylaw.theTeamCloudReturnedAn3", {{"code", std::to_string(error.code)}});
}

}  // namespace BylawCloudCopy

namespace BylawCloudPull {

// updatedAt is read as milliseconds from the TimePoint clock's epoch and converted to that clock's
// duration. The source is always set to "cloud".
BylawLayerSnapshot layerFrom(const TeamBylawLayerDTO& dto) {
    BylawLayerSnapshot layer;
    layer.version = dto.version;
    layer.title = dto.title;
    layer.bodyMarkdown = dto.body;
    layer.enforced = dto.enforced;
    layer.source = "cloud";
    layer.updatedAt =
        TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(dto.updatedAt))};
    return layer;
}

Result fetch(const Inputs& in) {
    const L10n& l = L10n::shared();
    Result out;
    const std::string endpoint(UnicodeText::trimmed(in.endpoint));
    auto notEnrolled = [&] {
        out.refreshVaultSummary = true;
        out.feedback = {BylawFeedback::Kind::failure,
                        l.t("vl.bylaw.thisMacIsNotEnrolled") + " " + l.t("vl.bylaw.enrollInSettings") + "."};
        return out;
    };
    // A blank endpoint, or no credential lookup at all, is reported as not enrolled.
    if (endpoint.empty() || !in.credentials) return notEnrolled();
    const auto found = in.credentials(endpoint);
    // The lookup has three outcomes: an error, whose message is shown as given; an empty value,
    // meaning not enrolled; or credentials.
    if (!found) {
        out.refreshVaultSummary = true;
        out.feedback = {BylawFeedback::Kind::failure, found.error()};
        return out;
    }
    // A missing client also gives the not-enrolled result, so fetched is only ever set when a
    // client exists.
    if (!*found || !in.client) return notEnrolled();

    auto fetched = in.client->fetchBylawEffective(**found);
    // Unlike the credential failures above, a fetch failure leaves refreshVaultSummary false.
    if (!fetched) {
        out.feedback = {BylawFeedback::Kind::failure, BylawCloudCopy::pullFailure(fetched.error())};
        return out;
    }
    // On success only fetched is set, and run checks it to decide whether to go on.
    out.fetched = Fetched{**found, std::move(*fetched)};
    return out;
}

// A layer absent from the response leaves the document's existing enterprise or group layer
// unchanged. The document is taken by value, so the caller's copy is untouched.
BylawDocument withLayers(BylawDocument doc, const TeamBylawEffectiveResponse& response) {
    if (response.enterprise) doc.enterprise = layerFrom(*response.enterprise);
    if (response.group) doc.group = layerFrom(*response.group);
    return doc;
}

Result acknowledge(const Fetched& fetched, const BylawDocument& committed, TeamCloudBylawClient& client) {
    const L10n& l = L10n::shared();
    const TeamDeviceCredentials& credentials = fetched.credentials;
    const TeamBylawEffectiveResponse& response = fetched.response;
    // The hashes sent in the ack are composed from the committed document, not from the raw
    // response.
    const BylawService::EffectiveCompose compose = BylawService::composeEffective(committed);
    const auto acked = client.ackBylaw(
        credentials, {compose.effectiveHash, compose.enterpriseHash, compose.groupHash, compose.deviceHash});

    Result out;
    out.completed = true;
    out.committed = committed;
    // A failed ack does not undo the commit. The result still completes with success feedback and
    // only sets ackFailed.
    out.ackFailed = !acked.has_value();
    out.refreshVaultSummary = true;
    // Shown prefixes are 10 characters of the team id, 8 of the org id and 12 of the effective
    // hash. For example, a 36-character team id shows as its first 10.
    out.lastPullTeamShort = pullPrefix(credentials.teamId, 10);
    std::string detail;
    if (response.orgId)
        detail += l.t("vl.bylaw.surface.pullOrg", {{"org", pullPrefix(*response.orgId, 8)}}) + " \u00B7 ";
    detail += l.t("vl.bylaw.surface.pullDetail", {{"enterprise", response.enterpriseHashShort()},
                                                  {"group", response.groupHashShort()},
                                                  {"effective", pullPrefix(compose.effectiveHash, 12)}});
    // Notes about missing layers are appended right after the hash detail, with no separator.
    if (!response.enterprise) detail += l.t("vl.bylaw.noEnterpriseLayerPublished");
    if (!response.group) detail += l.t("vl.bylaw.noGroupLayerPublished");
    out.lastPullDetail = detail;
    const bool neither = !response.enterprise && !response.group;
    out.feedback = {BylawFeedback::Kind::success,
                    neither ? l.t("vl.bylaw.yourTeamHasNotPublished") : l.t("vl.bylaw.pulledTheCurrentEnterpriseAnd")};
    return out;
}

Result run(const Inputs& in) {
    Result fetchedOut = fetch(in);
    if (!fetchedOut.fetched) return fetchedOut;
    // in.store is dereferenced without a check, so callers must supply it. in.client is known to
    // exist here, because fetch only sets fetched when it does.
    const BylawDocument committed =
        BylawService::commitEdits(withLayers(in.doc, fetchedOut.fetched->response), in.savedDoc, *in.store);
    return acknowledge(*fetchedOut.fetched, committed, *in.client);
}

}  // namespace BylawCloudPull

}  // namespace qevkit
