/*
 * Declares the organisation snapshot with its team rows and its enterprise-hash judgements, the
 * results of creating a sibling team or an invite, and the TeamOrg calls that produce them over
 * TeamCloudHttp with device credentials and an optional stop token.
 */
#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The organisation with its teams, and the judgement of whether the
// enterprise bylaw layer reached every team alike.
struct TeamOrgSnapshot {
    // The organisation's own record; createdAt stays empty when the reply omits it.
    struct Org {
        std::string id;
        std::string name;
        std::optional<std::int64_t> createdAt;
        bool operator==(const Org&) const = default;
    };
    // One team of the org. isCurrent, enterpriseHash and groupHash are read only from the org
    // listing and stay empty on a newly created sibling.
    struct TeamRow {
        std::string id;
        std::string name;
        std::optional<std::int64_t> createdAt;
        std::optional<std::string> orgId;
        std::optional<bool> isCurrent;
        // Every enterprise judgement treats an empty string the same as no hash.
        std::optional<std::string> enterpriseHash;
        std::optional<std::string> groupHash;
        bool operator==(const TeamRow&) const = default;
    };
    Org org;
    // Copied from the reply's currentTeamId; fromJson does not check that it matches any row.
    std::string currentTeamId;
    std::vector<TeamRow> teams;
    bool operator==(const TeamOrgSnapshot&) const = default;

    static std::optional<TeamOrgSnapshot> fromJson(const nlohmann::json& json);

    // The non-empty hashes in team order, with duplicates kept.
    std::vector<std::string> enterpriseHashesPublished() const;
    bool enterpriseBylawAligned() const;
    bool enterpriseBylawDrift() const;
    bool enterpriseBylawPartial() const;
    // The most frequent published hash; of equally frequent ones, the one a
    // team earlier in the list published.
    std::optional<std::string> enterpriseHashMode() const;
    // Gives E DRIFT, E ALIGNED, E PARTIAL or E unset, or none with fewer than two teams;
    // enterpriseBylawOperatorHelp turns the label into help text.
    std::optional<std::string> enterpriseBylawStatusLabel() const;
    // True only under drift, for a listed team whose non-empty hash differs from the mode.
    bool enterpriseHashIsDriftOutlier(const std::string& teamId) const;
    // Teams whose ids are absent from `localTeamIds`, in org order.
    std::vector<TeamRow> teamsNotEnrolled(const std::set<std::string>& localTeamIds) const;
    static std::string enterpriseBylawOperatorHelp(const std::string& label);
};

struct TeamSiblingCreated {
    std::string orgId;
    TeamOrgSnapshot::TeamRow team;  // id, name, createdAt, orgId
    std::string ownerInviteCode;
    std::optional<std::string> note;
    bool operator==(const TeamSiblingCreated&) const = default;
};

struct TeamInviteCreated {
    std::string inviteCode;
    std::string role;
    std::optional<std::int64_t> maxUses;
    std::optional<std::int64_t> expiresAt;
    bool operator==(const TeamInviteCreated&) const = default;
};

namespace TeamOrg {
// A default stop token never reports a stop request, so the call runs to completion.
std::expected<TeamOrgSnapshot, TeamCloudClientError> fetchOrg(TeamCloudHttp& http,
                                                              const TeamDeviceCredentials& credentials,
                                                              std::stop_token stop = {});
std::expected<TeamSiblingCreated, TeamCloudClientError> createSiblingTeam(TeamCloudHttp& http,
                                                                          const TeamDeviceCredentials& credentials,
                                                                          const std::string& name,
                                                                          std::stop_token stop = {});
std::expected<TeamInviteCreated, TeamCloudClientError> createInvite(TeamCloudHttp& http,
                                                                    const TeamDeviceCredentials& credentials,
                                                                    const std::string& role, std::int64_t maxUses,
                                                                    std::stop_token stop = {});
}  // namespace TeamOrg

}  // namespace qevkit
