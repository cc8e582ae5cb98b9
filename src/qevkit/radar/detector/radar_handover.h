#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/radar/detector/radar_detector.h"

namespace qevkit {

// A present condition of one contact, as a record.
struct RadarCondition {
    static constexpr std::string_view schema = "vl.radar.condition/1";
    RadarContactID contact;
    std::optional<std::string> orchestratorSession;
    std::optional<std::string> cwd;
    RadarConditionKind kind = RadarConditionKind::stuck;
    RadarConditionFacts facts;
    TimePoint since{};
    TimePoint observedAt{};

    // None unless the kind is judged and its verdict present.
    static std::optional<RadarCondition> from(const RadarContact& contact, RadarConditionKind kind,
                                              TimePoint observedAt);
    bool operator==(const RadarCondition&) const = default;
};

// A request that the agent act again or hand back, with a stable id.
struct RadarDirectiveRequest {
    std::string schema;
    std::string id;
    std::string issueFingerprint;
    std::string kind;
    std::string condition;
    std::string severity;
    std::string routing;
    std::vector<std::string> raisedBy;
    std::string repoRoot;
    std::string targetSession;
    std::string targetAgent;
    std::optional<std::string> targetCwd;
    std::optional<std::string> orchestratorSession;
    std::string titleKey;
    std::vector<std::string> evidence;
    std::string doneMeans;
    bool operator==(const RadarDirectiveRequest&) const = default;
};

namespace RadarHandover {

inline constexpr std::string_view directiveSchema = "vl.directive/1";
inline constexpr std::string_view directiveKind = "radar";
inline constexpr std::string_view routingToAgent = "agent";
inline constexpr std::string_view severityCeiling = "MED";
inline constexpr std::size_t maxEvidenceLines = 5;
inline constexpr std::size_t maxEvidenceCharacters = 300;

// "radar.<kind>." and 16 hex digits: one per stuck episode, one per loop.
std::string issueFingerprint(const RadarCondition& condition);
// The directives' own id for the root and the fingerprint.
std::string directiveID(const std::string& repoRoot, const std::string& issueFingerprint);
RadarDirectiveRequest directiveRequest(const RadarCondition& condition);

}  // namespace RadarHandover

}  // namespace qevkit
