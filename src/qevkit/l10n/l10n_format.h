#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qevkit {

// Numbers, dates, durations, sizes and percentages in the user's language.
// Every operation takes an ICU locale identifier: pass `currentLocale()` so
// formats follow the application's language, not the system's.
namespace L10nFormat {

// The active language's locale identifier (the shared localisation service's).
std::string currentLocale();

// The integer with the locale's grouping separators (12,345 / 12.345).
std::string number(std::int64_t value, std::string_view locale);

}  // namespace L10nFormat

}  // namespace qevkit
