#include "qevkit/governance/events/canonical_json.h"

#include <algorithm>
#include <vector>

namespace qevkit::CanonicalJson {

void appendString(std::string& out, std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out.push_back(kHexDigits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
                    out.push_back(kHexDigits[static_cast<unsigned char>(c) & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void appendTo(std::string& out, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            // nlohmann keeps members in a std::map: already in byte order of
            // the keys, but say so rather than lean on it.
            std::vector<const std::pair<const std::string, nlohmann::json>*> members;
            members.reserve(value.size());
            for (const auto& member : value.get_ref<const nlohmann::json::object_t&>()) members.push_back(&member);
            std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
            out.push_back('{');
            bool first = true;
            for (const auto* member : members) {
                if (!first) out.push_back(',');
                first = false;
                appendString(out, member->first);
                out.push_back(':');
                appendTo(out, member->second);
            }
            out.push_back('}');
            return;
        }
        case nlohmann::json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                appendTo(out, element);
            }
            out.push_back(']');
            return;
        }
        case nlohmann::json::value_t::string: appendString(out, value.get_ref<const std::string&>()); return;
        case nlohmann::json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
        case nlohmann::json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
        case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case nlohmann::json::value_t::number_float: out += value.dump(); return;
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded: out += "null"; return;
    }
}

std::string write(const nlohmann::json& value) {
    std::string out;
    appendTo(out, value);
    return out;
}

}  // namespace qevkit::CanonicalJson
