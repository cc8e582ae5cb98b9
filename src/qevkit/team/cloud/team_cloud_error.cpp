/*
 * Turns each TeamCloudClientError into the one localized operator message the user sees, and
 * decides how a failure affects the device credential. message() chooses a translation key from
 * the kind and fills it with the error's status, detail or counts. HTTP errors are handed to
 * httpOperatorMessage, and transport errors get their reason from transportReason.
 * TeamCloudAuthHandler::outcome singles out HTTP 401 and defers to message() for everything else.
 */
#include "qevkit/team/cloud/team_cloud_error.h"

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

std::string transportReason(TeamCloudTransportError::Kind kind) {
    using K = TeamCloudTransportError::Kind;
    switch (kind) {
        case K::offline: return L10n::shared().t("vl.services.cloudUnreachable.offline");
        case K::connection: return L10n::shared().t("vl.services.cloudUnreachable.connection");
        case K::timeout: return L10n::shared().t("vl.services.cloudUnreachable.timeout");
        case K::certificate: return L10n::shared().t("vl.services.cloudUnreachable.certificate");
        case K::cancelled: return L10n::shared().t("vl.services.cloudUnreachable.cancelled");
        case K::tooLarge: return L10n::shared().t("vl.services.cloudUnreachable.tooLarge");
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

}  // namespace

std::string TeamCloudClientError::httpOperatorMessage(std::int64_t status, const std::string& detail) {
    const std::string trimmed(trimmedOf(detail));
    // A blank or whitespace-only detail adds nothing; otherwise " · " and the trimmed detail
    // follow the main text.
    const std::string tail = trimmed.empty() ? std::string{} : " \u00b7 " + trimmed;
    const L10n& l10n = L10n::shared();
    switch (status) {
        case 401: return l10n.t("vl.services.cloudUnauthorized401DeviceBearer", {{"tail", tail}});
        case 403: return l10n.t("vl.services.cloudForbidden403RoleToo", {{"tail", tail}});
        case 404: return l10n.t("vl.services.cloudRouteMissing404Endpoint", {{"tail", tail}});
        case 409: return l10n.t("vl.services.cloudConflict409InviteAlready", {{"tail", tail}});
        case 422: return l10n.t("vl.services.cloudRejectedPayload422Zero", {{"tail", tail}});
        case 429: return l10n.t("vl.services.cloudRateLimited429Wait", {{"tail", tail}});
        default: break;
    }
    // Any 500–599 status shares one message with the number filled in; other unlisted codes, such
    // as 418 or 302, get the generic one.
    if (status >= 500 && status <= 599)
        return l10n.t("vl.services.cloudServerErrorCheckRailway", {{"status", std::to_string(status)}, {"tail", tail}});
    return l10n.t("vl.services.cloudReturnedHttp", {{"status", std::to_string(status)}, {"tail", tail}});
}

std::string TeamCloudClientError::message() const {
    const L10n& l10n = L10n::shared();
    // Built for every kind, though only the keychain kinds use it.
    const std::string statusText = std::to_string(status);
    switch (kind) {
        case Kind::http: return httpOperatorMessage(status, detail);
        case Kind::keychain: return l10n.t("vl.services.macosKeychainCouldNotStore", {{"status", statusText}});
        case Kind::teamKeyKeychain: return l10n.t("vl.services.teamKeyKeychainRefused", {{"status", statusText}});
        case Kind::deviceKeychainUnreadable:
            return l10n.t("vl.services.deviceKeychainUnreadable", {{"status", statusText}});
        case Kind::teamKeyPartlySaved:
            return l10n.t("vl.services.teamKeyKeychainPartlySaved",
                          {{"saved", std::to_string(saved)}, {"total", std::to_string(total)}, {"status", statusText}});
        case Kind::invalidEndpoint: return l10n.t("vl.services.enterAValidHttpS2");
        case Kind::malformedResponse: return l10n.t("vl.services.cloudReturnedAnIncompleteTeam");
        case Kind::teamKeyUnavailable: return l10n.t("vl.services.thisDeviceHasNoUsable");
        case Kind::cryptography: return l10n.t("vl.services.thisMacCouldNotEncrypt");
        case Kind::insecureEndpoint: return l10n.t("vl.services.cloudEndpointNotSecure");
        case Kind::transport:
            return l10n.t("vl.services.cloudUnreachable", {{"reason", transportReason(transportError.kind)}});
    }
    return {};
}

TeamCloudAuthOutcome TeamCloudAuthHandler::outcome(const TeamCloudClientError& error, TeamCloudAuthPolicy policy) {
    // Only an HTTP 401 can mark the credential rejected; a 403 or any other error keeps its own
    // message and leaves it alone.
    if (error.kind == TeamCloudClientError::Kind::http && error.status == 401) {
        // Under the soft policy a 401 is reported as a passing failure and the credential is kept.
        if (policy == TeamCloudAuthPolicy::soft)
            return {L10n::shared().t("vl.services.presenceAuthHiccupHttp401"), false};
        return {L10n::shared().t("vl.services.thisDeviceCredentialExpiredOr"), true};
    }
    return {error.message(), false};
}

}  // namespace qevkit
