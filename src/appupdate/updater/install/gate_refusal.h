#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace appupdate {

// Why the release gate refused a copy of the application.
struct GateRefusal {
    enum class Kind { unsignedCopy, unreadable, notOurs };
    Kind kind;
    std::int32_t status = 0;
    bool operator==(const GateRefusal&) const = default;

    static constexpr std::int32_t kRequirementFailed = -67050;
    static GateRefusal unsignedCopy() { return {Kind::unsignedCopy, 0}; }
    static GateRefusal unreadable(std::int32_t status) { return {Kind::unreadable, status}; }
    static GateRefusal notOurs() { return {Kind::notOurs, kRequirementFailed}; }

    // "unsigned", "unreadable(<status>)", "notOurs(<status>)".
    std::string plainText() const;
    // One key, the case name, holding {} or {"_0": status}.
    nlohmann::json toJson() const;
    // None unless exactly one known case key with a well-formed value.
    static std::optional<GateRefusal> fromJson(const nlohmann::json& value);
};

}  // namespace appupdate
