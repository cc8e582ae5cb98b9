#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit {

// A radar condition carried by a handover directive (a title key and
// evidence lines "name=value") in the plain English an agent reads. Fixed
// English: it is addressed to agents, not to the user.
namespace RadarDirectiveWords {

std::optional<std::string> agentTitle(std::string_view key, const std::vector<std::string>& evidence);
std::optional<std::string> agentDoneMeans(std::string_view key, const std::vector<std::string>& evidence);
// The digits right after "<name>=" on the first line that has a usable
// value below 10,000,000.
std::optional<std::int64_t> integer(std::string_view name, const std::vector<std::string>& evidence);

}  // namespace RadarDirectiveWords

}  // namespace qevkit
