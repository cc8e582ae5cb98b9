#pragma once
#include <string_view>

namespace qevkit {

// The two severity rules the seat screens order and filter by.
namespace SeatSeverity {

// -1 for a blank word; the ladder's rank otherwise, with a word off the
// ladder as high as CRITICAL (4), so an unreadable severity is never played down.
int rank(std::string_view severity);

// The filter is trimmed of blanks and upper-cased (empty matches all); the
// severity is upper-cased, not trimmed. Equal words match, and the filter
// MED also takes MEDIUM (not the other way round).
bool matches(std::string_view severity, std::string_view filter);

}  // namespace SeatSeverity

}  // namespace qevkit
