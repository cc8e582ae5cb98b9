#pragma once
#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qevkit::SharedJson {

// The files shared with the review worker and the sibling tools are
// written pretty-printed, members of every object sorted by key.
// Fails with the serialiser's message (invalid UTF-8 in a text, say).
std::expected<std::string, std::string> prettySorted(const nlohmann::json& object);

// None for anything that is not JSON, or that nests past the bound every
// reader of outside files keeps (BoundedJson): such a value would be copied
// level by level on the next merge.
std::optional<nlohmann::json> parse(const std::string& bytes);

// A number (never a boolean) whose value is exactly `expected`.
bool isNumberEqualTo(const nlohmann::json& value, double expected);

// A value as a reader would name it in a message: texts bare, numbers in
// their shortest form, anything else as compact JSON.
std::string describe(const nlohmann::json& value);

}  // namespace qevkit::SharedJson
