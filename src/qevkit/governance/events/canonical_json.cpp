/*
 * Serialises a nlohmann JSON value into canonical text by walking it recursively and appending to
 * one output string. write starts an empty buffer and hands it to appendTo, which dispatches on
 * the value's type and recurses into objects and arrays. appendString hands quoting to JsonQuote
 * with the solidus escaped.
 */
#include "qevkit/governance/events/canonical_json.h"

#include <algorithm>
#include <vector>

#include "qevkit/foundation/core/json_quote.h"

namespace qevkit::CanonicalJson {

void appendString(std::string& out, std::string_view text) {
    JsonQuote::append(out, text, JsonQuote::Solidus::escaped);
}

void appendTo(std::string& out, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            // nlohmann keeps members in a std::map: already in byte order of
            // the keys, but say so rather than lean on it.
            std::vector<const std::pair<const std::string, nlohmann::json>*> members;
            // Pointers into the object let members be sorted without copying them; comparing
            // std::string keys gives byte order.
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
            // Arrays keep their element order.
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                appendTo(out, element);
            }
            out.push_back(']');
            return;
        }
        case nlohmann::json::value_t::string: appendString(out, value.get_ref<const std::string&>()); return;
        // Signed and unsigned are kept apart so a value above the signed 64-bit maximum prints as
        // itself rather than wrapping.
        case nlohmann::json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
        case nlohmann::json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
        case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        // Floats take nlohmann's own rendering, which this code does not shape further.
        case nlohmann::json::value_t::number_float: out += value.dump(); return;
        // Binary and discarded values are written as null, the same as null itself.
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
