#pragma once
#include <string>
#include <string_view>

namespace qevkit::history {

// The display label of a recorded agent surface or role: the known agents'
// many spellings folded into one name each (looked up at each call), an
// empty surface or "-" as "session", anything else as recorded.
std::string surfaceLabel(std::string_view surface);

// The label of a transcript role on the role chips: the four known roles
// by exact match, any other role unchanged.
std::string kestruneRoleLabel(std::string_view role);

// The first `length` characters of a time stamp with every "T" a space:
// 2026-03-04T09:15:22Z reads 2026-03-04 09:15 at 16.
std::string shortStamp(std::string_view stamp, std::size_t length = 16);

// The first `length` characters of an id followed by "…", even when the id
// is shorter.
std::string idExcerpt(std::string_view id, std::size_t length);

}  // namespace qevkit::history
