#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qevkit {

// Numbers, dates, durations, sizes and percentages in the user's language.
// Every operation takes an ICU locale identifier ("de", "zh-Hans"): pass
// `currentLocale()` so formats follow the application's language rather
// than the system's. Stateless and safe from any thread.
namespace L10nFormat {

using TimePoint = std::chrono::system_clock::time_point;

enum class DateStyle { omitted, numeric, abbreviated, longForm, complete };
enum class TimeStyle { omitted, shortened, standard, complete };
// file and decimal count in thousands, memory and binary in 1,024s.
enum class ByteCountStyle { file, memory, decimal, binary };
enum class RelativeUnitsStyle { full, spellOut, shortForm, abbreviated };

// The active language's locale identifier (the shared localisation service's).
std::string currentLocale();

// The platform's date and time format with these styles. `timeZone` is an
// IANA id; empty means the user's current zone.
std::string date(TimePoint when, DateStyle dateStyle, TimeStyle timeStyle, std::string_view locale,
                 std::string_view timeZone = {});
// The integer with the locale's grouping separators (12,345 / 12.345).
std::string number(std::int64_t value, std::string_view locale);
// Exactly `fractionDigits` fraction digits, with grouping and decimal separators.
std::string number(double value, int fractionDigits, std::string_view locale);
// A fraction as a percentage: 0.25 -> "25%" (German "25 %").
std::string percent(double fraction, int fractionDigits, std::string_view locale);
// The number in words; digits in Japanese, Korean, Chinese and Portuguese,
// and wherever no words can be made.
std::string spelledOut(std::int64_t value, std::string_view locale);
// A byte count in the largest fitting unit ("1.5 MB"); zero as a word.
std::string bytes(std::int64_t count, ByteCountStyle style, std::string_view locale);
// Whole milliseconds (halves away from zero) with the abbreviated unit.
std::string milliseconds(double value, std::string_view locale);
// Hours, minutes and seconds, zero units left out; seconds with one fraction
// digit under a minute. "—" for a value that is not a finite duration.
std::string duration(double seconds, std::string_view locale);
// "3 hours ago", "in 2 days": `when` seen from `reference`.
std::string relative(TimePoint when, TimePoint reference, RelativeUnitsStyle style, std::string_view locale);
// Abbreviated weekday, day and abbreviated month ("Mon 3 Feb"); languages
// that put the month first or write the day with a full stop keep their own form.
std::string weekdayDayMonth(TimePoint when, std::string_view timeZone, std::string_view locale);
// The same, the separator, then 24-hour "HH:mm".
std::string weekdayDayMonthTime(TimePoint when, std::string_view timeZone, std::string_view locale,
                                std::string_view separator);
// The zone's short name at `when` ("CET", "PST", or "GMT+1" where the
// language has none); the zone's identifier when even that is empty.
std::string zoneAbbreviation(TimePoint when, std::string_view timeZone, std::string_view locale);
// The identifier of the system's time zone ("Europe/Berlin").
std::string systemTimeZone();

}  // namespace L10nFormat

}  // namespace qevkit
