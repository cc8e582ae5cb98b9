/*
 * Converts a sub-agent brief to and from JSON, and renders JSON as the text form shared by the
 * continuity files. toJson always writes the six required members and writes each optional member
 * only when it is set. fromJson reads exactly that shape back, so a brief survives a write and a
 * read unchanged under its defaulted ==.
 */
#include "qevkit/continuity/briefs/continuity_brief.h"

#include <nlohmann/json.hpp>

namespace qevkit {

nlohmann::json ContinuityBrief::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["laneID"] = laneID;
    out["toolUseId"] = toolUseId;
    out["parentTranscript"] = parentTranscript;
    out["sha256"] = sha256;
    out["bytes"] = bytes;
    // Unset optionals are left out rather than written as null, which matches fromJson reading a
    // missing key as none.
    if (description) out["description"] = *description;
    if (agentType) out["agentType"] = *agentType;
    if (model) out["model"] = *model;
    out["firstRecordMatches"] = firstRecordMatches;
    return out;
}

std::optional<ContinuityBrief> ContinuityBrief::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = value.find(key);
        if (it == value.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    // A missing or null key gives none. Any other non-string value sets bad, which fails the whole
    // decode at the end rather than dropping only that member.
    auto optionalText = [&](const char* key, bool& bad) -> std::optional<std::string> {
        auto it = value.find(key);
        if (it == value.end() || it->is_null()) return std::nullopt;
        if (!it->is_string()) bad = true;
        return bad ? std::nullopt : std::optional(it->get<std::string>());
    };
    ContinuityBrief brief;
    auto lane = text("laneID"), tool = text("toolUseId"), parent = text("parentTranscript"), sha = text("sha256");
    auto bytes = value.find("bytes");
    auto matches = value.find("firstRecordMatches");
    // bytes must be a JSON integer: 12 passes, while 12.0 or "12" returns none.
    if (!lane || !tool || !parent || !sha || bytes == value.end() || !bytes->is_number_integer() ||
        matches == value.end() || !matches->is_boolean())
        return std::nullopt;
    bool bad = false;
    brief.laneID = *lane;
    brief.toolUseId = *tool;
    brief.parentTranscript = *parent;
    brief.sha256 = *sha;
    brief.bytes = bytes->get<std::int64_t>();
    brief.description = optionalText("description", bad);
    brief.agentType = optionalText("agentType", bad);
    brief.model = optionalText("model", bad);
    brief.firstRecordMatches = matches->get<bool>();
    if (bad) return std::nullopt;
    return brief;
}

std::string continuityJsonText(const nlohmann::json& value) {
    // "/" occurs in JSON text only inside strings, so escaping every one
    // keeps the document valid.
    const std::string plain = value.dump(2);
    std::string out;
    // Reserves one extra sixteenth of the text as an estimate of the added backslashes.
    out.reserve(plain.size() + plain.size() / 16);
    for (char c : plain) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace qevkit
