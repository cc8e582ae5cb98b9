#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// Turns the review worker's terse reason for a failed, refused or skipped
// seat (an HTTP status, a provider error, a flag name, a path) into one
// short plain sentence a person can act on.
namespace SeatReasonCopy {

// The most characters a cleaned reason keeps before it is shortened.
inline constexpr std::size_t maxLength = 90;

// Never empty: known causes get their sentence, the rest is cleaned, and a
// blank reason reads "Did not finish".
std::string plain(std::string_view reason);

// Bracketed tags, addresses, documentation paths, file names, variable names
// and paths removed, the worker's name said plainly, blanks collapsed,
// shortened at a blank with "…", first letter capitalised.
std::string cleaned(std::string_view text);

}  // namespace SeatReasonCopy

}  // namespace qevkit
