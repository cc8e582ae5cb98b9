#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/history/records/kestrune_exchange.h"

namespace qevkit::history::PlainRows {

// The row pattern of the plain answers (search, project), as an ICU
// expression matched from the line's start: a time stamp in
// square brackets, a project token, a parenthesised role part, a colon and
// the body.
inline constexpr std::string_view kLinePattern = R"(^\s*\[([^\]]+)\]\s+(\S+)\s+\(([^)]*)\):\s?(.*)$)";

// One line read into its five fields; none when the line is not a row.
std::optional<KestruneExchange::Raw> rowOf(std::string_view line);

// The text split at line feeds, empty lines and lines that are no row
// skipped, each row given its stable id.
std::vector<KestruneExchange> parse(std::string_view text);

}  // namespace qevkit::history::PlainRows
