#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// What ties a sub-agent lane to the call that started it: the tool call in
// the parent transcript, the prompt's digest and size (never the prompt),
// and whether the sub-agent's transcript really opens with that prompt.
struct ContinuityBrief {
    std::string laneID;
    std::string toolUseId;
    std::string parentTranscript;
    std::string sha256;  // 64 lower-case hex digits of the prompt's UTF-8
    std::int64_t bytes = 0;
    std::optional<std::string> description;
    std::optional<std::string> agentType;
    std::optional<std::string> model;
    bool firstRecordMatches = false;

    bool operator==(const ContinuityBrief&) const = default;

    // The optional members only when present.
    nlohmann::json toJson() const;
    // Needs the six required members with their types; the optional ones
    // may be missing or null.
    static std::optional<ContinuityBrief> fromJson(const nlohmann::json& value);
};

// Pretty-printed JSON with sorted keys and "/" written "\/", the form the
// continuity files share.
std::string continuityJsonText(const nlohmann::json& value);

}  // namespace qevkit
