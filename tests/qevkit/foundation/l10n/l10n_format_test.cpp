#include "qevkit/foundation/l10n/l10n_format.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qevkit;
using namespace std::chrono;
namespace F = L10nFormat;

namespace {

// Monday 3 February 2025, 23:30 UTC (already Tuesday in Tokyo).
const F::TimePoint kMondayLate = sys_days{year{2025} / February / 3} + hours{23} + minutes{30};

// ICU separates some units and numbers with no-break spaces; compare as spaces.
std::string spaced(std::string s) {
    for (std::string_view nbsp : {"\u00a0", "\u202f"}) {
        for (auto at = s.find(nbsp); at != std::string::npos; at = s.find(nbsp)) s.replace(at, nbsp.size(), " ");
    }
    return s;
}

}  // namespace

TEST(L10nFormat, NumbersInTheGivenLanguage) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {F::number(std::int64_t{12345}, "en"), "12,345"},
        {F::number(std::int64_t{12345}, "de"), "12.345"},
        {F::number(std::int64_t{-1234567}, "fr"), "-1 234 567"},
        {F::number(1234.5, 2, "en"), "1,234.50"},
        {F::number(1234.5, 2, "de"), "1.234,50"},
        {F::number(2.0, 0, "en"), "2"},
        {F::percent(0.5, 0, "en"), "50%"},  // a fraction: fifty per cent, not half of one
        {F::percent(0.5, 0, "de"), "50 %"},
        {F::percent(0.1234, 1, "en"), "12.3%"},
        {F::spelledOut(3, "en"), "three"},
        {F::spelledOut(3, "de"), "drei"},
        {F::spelledOut(3, "cs"), "tři"},
        {F::spelledOut(3, "pt"), "3"},
        {F::spelledOut(3, "ja"), "3"},
        {F::spelledOut(3, "ko"), "3"},
        {F::spelledOut(3, "zh-Hans"), "3"},
        {F::spelledOut(12000, "pt"), "12.000"},
        {F::milliseconds(12.5, "en"), "13 ms"},  // halves away from zero
        {F::milliseconds(-12.5, "en"), "-13 ms"},
        {F::milliseconds(12.4, "en"), "12 ms"},
        {F::bytes(0, F::ByteCountStyle::file, "en"), "Zero kB"},
        {F::bytes(1, F::ByteCountStyle::file, "en"), "1 byte"},
        {F::bytes(999, F::ByteCountStyle::file, "en"), "999 bytes"},
        {F::bytes(1'500'000, F::ByteCountStyle::file, "en"), "1.5 MB"},
        {F::bytes(1'500'000, F::ByteCountStyle::file, "de"), "1,5 MB"},
        {F::bytes(999'999, F::ByteCountStyle::decimal, "en"), "1 MB"},  // rounds into the next unit
        {F::bytes(1'048'576, F::ByteCountStyle::memory, "en"), "1 MB"},
        {F::bytes(1'000'000, F::ByteCountStyle::binary, "en"), "977 kB"},
        {F::bytes(3'210'000'000, F::ByteCountStyle::file, "en"), "3.21 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(spaced(c.got), c.expected);
}

TEST(L10nFormat, Durations) {
    struct Case {
        double seconds;
        std::string locale, expected;
    };
    const Case cases[] = {
        {59.94, "en", "59.9 sec"},
        {59.96, "en", "60.0 sec"},  // under a minute: seconds with one digit
        {0.0, "en", "0.0 sec"},
        {60.0, "en", "1 min"},
        {3600.0, "en", "1 hr"},  // zero units hidden
        {3725.4, "en", "1 hr, 2 min, 5 sec"},
        {3725.4, "de", "1 Std., 2 Min. und 5 Sek."},
        {60.5, "en", "1 min"},  // ties to even
        {61.5, "en", "1 min, 2 sec"},
        {-90.0, "en", "-1 min, 30 sec"},
        {std::nan(""), "en", "—"},
        {1e300, "en", "—"},
    };
    for (const auto& c : cases) EXPECT_EQ(spaced(F::duration(c.seconds, c.locale)), c.expected) << c.seconds;
}

TEST(L10nFormat, DatesWeekdaysAndRelativeTimes) {
    struct Case {
        std::string got, expected;
    };
    const F::TimePoint morning = sys_days{year{2025} / February / 3} + hours{9} + minutes{5};
    const Case cases[] = {
        {F::weekdayDayMonth(kMondayLate, "UTC", "en"), "Mon 3 Feb"},
        {F::weekdayDayMonth(kMondayLate, "Asia/Tokyo", "en"), "Tue 4 Feb"},  // the zone decides the day
        {F::weekdayDayMonth(kMondayLate, "UTC", "de"), "Mo., 3. Feb."},      // ordinal day kept
        {F::weekdayDayMonth(kMondayLate, "UTC", "fr"), "lun. 3 févr."},
        {F::weekdayDayMonth(kMondayLate, "UTC", "es"), "lun 3 feb"},
        {F::weekdayDayMonth(kMondayLate, "UTC", "nl"), "ma 3 feb"},
        {F::weekdayDayMonth(kMondayLate, "UTC", "ja"), "2月3日(月)"},  // month first kept
        {F::weekdayDayMonth(kMondayLate, "UTC", "zh-Hans"), "2月3日周一"},
        {F::weekdayDayMonthTime(morning, "UTC", "en", " · "), "Mon 3 Feb · 09:05"},
        {F::weekdayDayMonthTime(kMondayLate, "America/New_York", "de", ", "), "Mo., 3. Feb., 18:30"},
        {F::date(kMondayLate, F::DateStyle::abbreviated, F::TimeStyle::shortened, "en", "UTC"),
         "Feb 3, 2025, 11:30 PM"},
        {F::date(kMondayLate, F::DateStyle::numeric, F::TimeStyle::omitted, "de", "UTC"), "03.02.25"},
        {F::date(kMondayLate, F::DateStyle::omitted, F::TimeStyle::omitted, "de", "UTC"), ""},
        {F::relative(kMondayLate - hours{3}, kMondayLate, F::RelativeUnitsStyle::full, "en"), "3 hours ago"},
        {F::relative(kMondayLate + hours{49}, kMondayLate, F::RelativeUnitsStyle::spellOut, "en"), "in two days"},
        {F::relative(kMondayLate - minutes{5}, kMondayLate, F::RelativeUnitsStyle::full, "de"), "vor 5 Minuten"},
        {F::relative(kMondayLate + days{400}, kMondayLate, F::RelativeUnitsStyle::full, "en"), "in 1 year"},
    };
    for (const auto& c : cases) EXPECT_EQ(spaced(c.got), c.expected);
}
