/*
 * Holds the team cloud's deployment report as typed sections that mirror the reply's nested
 * objects, with defaulted equality on every section and fromJson as the parser. Plain bool and
 * string members correspond to members the reply must carry. Optional ones stay unset when the
 * server leaves them out or sends null.
 */
#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// What the team cloud reports about its own deployment, carried as the
// server wrote it. An absent optional flag means "not reported".
struct TeamEnterpriseStatus {
    struct Content {
        bool serverCanDecrypt = false;
        bool serverCanUnwrapTeamKeys = false;
        bool operator==(const Content&) const = default;
    };
    struct Storage {
        std::string driver;
        bool appendOnlyRecords = false;
        bool operator==(const Storage&) const = default;
    };
    struct Identity {
        // Unset when the identity object lacks this member or holds null.
        std::optional<std::int64_t> deviceTokenTtlMs;
        bool operator==(const Identity&) const = default;
    };
    struct Transport {
        // Each stays unset when the transport object omits it or sends null.
        std::optional<bool> requireHttps;
        std::optional<bool> trustProxy;
        bool operator==(const Transport&) const = default;
    };
    // The plain bools here are required in the reply's controls object, and a missing one rejects
    // the whole status; the optional ones may be absent.
    struct Controls {
        bool roleGatedInvites = false;
        bool wrappedKeyRotation = false;
        bool deviceRevocation = false;
        std::optional<bool> clientEncryptedPresence;
        std::optional<bool> presenceStream;
        bool metadataAudit = false;
        std::optional<bool> bylawHierarchy;
        std::optional<bool> bylawEnterpriseOverGroupOverDevice;
        std::optional<bool> orgMultiTeam;
        std::optional<bool> orgEnterpriseBylawFanOut;
        bool siemExport = false;
        std::optional<bool> webhookAudit;
        std::optional<bool> slackNotify;
        std::optional<bool> teamsNotify;
        std::optional<bool> connectorsCatalog;
        bool oidcEnrollment = false;
        bool saml = false;
        bool scim = false;
        bool operator==(const Controls&) const = default;
    };
    struct Offboarding {
        bool deviceRevocationRequired = false;
        bool idpDeprovisioningAutoRevokes = false;
        bool operator==(const Offboarding&) const = default;
    };
    struct BylawMeta {
        // Unset when absent or null; when set, it holds the strings in reply order and may be
        // empty.
        std::optional<std::vector<std::string>> hierarchy;
        std::optional<std::string> law;
        std::optional<std::string> posture;
        std::optional<bool> kestruneRemainsZeroKnowledge;
        std::optional<bool> enterprisePublishFansOutToOrgTeams;
        std::optional<bool> groupPublishIsTeamScoped;
        bool operator==(const BylawMeta&) const = default;
    };

    std::string teamId;
    std::string posture;
    Content content;
    Storage storage;
    // identity, transport and bylaw are unset when the reply omits them or sends null; any other
    // non-object value rejects the status.
    std::optional<Identity> identity;
    std::optional<Transport> transport;
    Controls controls;
    Offboarding offboarding;
    std::optional<BylawMeta> bylaw;
    bool operator==(const TeamEnterpriseStatus&) const = default;

    // Returns none when a required member is missing or mistyped, or when a present optional
    // section is malformed.
    static std::optional<TeamEnterpriseStatus> fromJson(const nlohmann::json& json);
};

namespace TeamEnterprise {
// GET v1/enterprise/status with the device bearer.
std::expected<TeamEnterpriseStatus, TeamCloudClientError> enterpriseStatus(TeamCloudHttp& http,
                                                                           const TeamDeviceCredentials& credentials,
                                                                           std::stop_token stop = {});
}  // namespace TeamEnterprise

}  // namespace qevkit
