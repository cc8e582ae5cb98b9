#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qevkit::BoundedJson {

// No file this system reads nests anywhere near this deep. nlohmann parses
// iteratively, but copying, printing and comparing a value recurse once per
// level, so a hostile file nested a hundred thousand deep would exhaust the
// stack long after it was accepted. Every reader of a file another program
// wrote parses through here.
inline constexpr int kMaxDepth = 128;

// Parses without throwing: a malformed or too deeply nested document comes
// back discarded (`is_discarded()`), as with allow_exceptions=false.
template <class Json = nlohmann::json>
Json parse(std::string_view bytes, int maxDepth = kMaxDepth) {
    bool tooDeep = false;
    auto guard = [&](int depth, typename Json::parse_event_t, Json&) {
        if (depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    };
    Json value = Json::parse(bytes.begin(), bytes.end(), guard, false);
    if (tooDeep) return Json(Json::value_t::discarded);
    return value;
}

}  // namespace qevkit::BoundedJson
