/*
 * Formats numbers, dates, durations, byte counts and relative times as text for a locale through
 * ICU, converting ICU's UTF-16 results to UTF-8. Each public function turns the locale identifier
 * into an ICU locale, falling back to the root locale for a tag ICU rejects, then builds or reuses
 * a formatter and reads its output. On failure a function falls back to plain digits, a fixed
 * pattern, an empty string or the dash placeholder, depending on the function. Only date() and the
 * integer number() keep formatters between calls: date() per thread, number() once per process.
 */
#include "qevkit/foundation/l10n/l10n_format.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/fpositer.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/rbnf.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::L10nFormat {

namespace nf = icu::number;

namespace {

// Placeholder returned by milliseconds() and duration() for a value they cannot format.
constexpr std::string_view kNotAValue = "—";

// Parses a BCP 47 tag such as "zh-Hans"; an ill-formed or bogus tag yields the root locale, so
// callers get a usable locale and never an error.
icu::Locale icuLocale(std::string_view id) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale l = icu::Locale::forLanguageTag(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())), status);
    if (U_FAILURE(status) || l.isBogus()) return icu::Locale::getRoot();
    return l;
}

using IcuUtf8::utf8;

// The language subtag only, e.g. "de" for "de-AT"; empty for the root locale, which an unparseable
// tag also becomes.
std::string languageCode(std::string_view locale) { return icuLocale(locale).getLanguage(); }

// Milliseconds since the Unix epoch as ICU's floating-point UDate; the duration_cast truncates
// toward zero, dropping sub-millisecond precision.
UDate udate(TimePoint when) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
}

// An empty id means ICU's default zone; otherwise ICU builds the zone from the id. The caller owns
// the result and here always hands it to an ICU object that adopts it.
std::unique_ptr<icu::TimeZone> timeZoneFor(std::string_view id) {
    if (id.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
}

// Formats through a prepared formatter; if ICU reports a failure, the plain C++ rendering is
// returned instead, e.g. 3.5 becomes "3.500000".
std::string formatted(const nf::LocalizedNumberFormatter& formatter, double value) {
    UErrorCode status = U_ZERO_ERROR;
    const auto result = formatter.formatDouble(value, status);
    icu::UnicodeString text = result.toString(status);
    if (U_FAILURE(status)) return std::to_string(value);
    return utf8(text);
}

// Integer counterpart of the double overload; on failure the fallback is plain digits with no
// grouping, e.g. "12345".
std::string formatted(const nf::LocalizedNumberFormatter& formatter, std::int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    const auto result = formatter.formatInt(value, status);
    icu::UnicodeString text = result.toString(status);
    if (U_FAILURE(status)) return std::to_string(value);
    return utf8(text);
}

// Keeps the fraction digits passed to fixedFraction within 0..20: -3 becomes 0 and 25 becomes 20.
int clampedDigits(int fractionDigits) { return fractionDigits < 0 ? 0 : (fractionDigits > 20 ? 20 : fractionDigits); }

// A date formatter on the Gregorian calendar in the given zone.
std::unique_ptr<icu::SimpleDateFormat> gregorianFormat(const icu::UnicodeString& pattern, const icu::Locale& locale,
                                                       std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return nullptr;
    // The calendar replaces the locale's default one, so dates come out Gregorian whatever
    // calendar the locale prefers; the calendar adopts the released zone, and adoptCalendar then
    // hands the calendar to the format.
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZoneFor(timeZone).release(), locale, status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptCalendar(calendar.release());
    return format;
}

// Formats with a fixed pattern rather than one the locale chooses; returns an empty string if the
// formatter could not be built.
std::string formatPattern(const char* pattern, TimePoint when, std::string_view timeZone, std::string_view locale) {
    auto format = gregorianFormat(icu::UnicodeString(pattern), icuLocale(locale), timeZone);
    if (!format) return {};
    icu::UnicodeString out;
    format->format(udate(when), out);
    return utf8(out);
}

// std::round already rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAwayFromZero(double v) { return std::round(v); }

}  // namespace

// Asks the shared localisation service on each call, so the result follows the application's
// language at that moment.
std::string currentLocale() { return L10n::shared().formatLocale(); }

std::string date(TimePoint when, DateStyle dateStyle, TimeStyle timeStyle, std::string_view locale,
                 std::string_view timeZone) {
    // Maps the application's styles onto ICU's; the trailing return is reached only for a value
    // outside the enum.
    auto dateStyleOf = [](DateStyle s) {
        switch (s) {
            case DateStyle::omitted: return icu::DateFormat::kNone;
            case DateStyle::numeric: return icu::DateFormat::kShort;
            case DateStyle::abbreviated: return icu::DateFormat::kMedium;
            case DateStyle::longForm: return icu::DateFormat::kLong;
            case DateStyle::complete: return icu::DateFormat::kFull;
        }
        return icu::DateFormat::kNone;
    };
    auto timeStyleOf = [](TimeStyle s) {
        switch (s) {
            case TimeStyle::omitted: return icu::DateFormat::kNone;
            case TimeStyle::shortened: return icu::DateFormat::kShort;
            case TimeStyle::standard: return icu::DateFormat::kMedium;
            case TimeStyle::complete: return icu::DateFormat::kFull;
        }
        return icu::DateFormat::kNone;
    };
    // With both parts omitted there is nothing to show, so it returns empty before touching the
    // cache.
    if (dateStyle == DateStyle::omitted && timeStyle == TimeStyle::omitted) return {};
    // Lists format a date per row: making an ICU formatter costs far more than
    // formatting, so each thread keeps its few recent ones (a formatter is not
    // safe to share between threads). ICU reads the default zone once per
    // process, so an empty zone may be kept too.
    struct ReadyFormat {
        DateStyle dateStyle;
        TimeStyle timeStyle;
        std::string locale;
        std::string timeZone;
        std::unique_ptr<icu::DateFormat> format;
    };
    // Most recently used first: a hit is rotated to the front and a miss is inserted there, so the
    // back is always the least recently used entry.
    thread_local std::vector<ReadyFormat> ready;
    // The key is all four inputs; locale and zone are compared as exact strings, so "de" and
    // "de-DE" take separate entries.
    auto found = std::find_if(ready.begin(), ready.end(), [&](const ReadyFormat& r) {
        return r.dateStyle == dateStyle && r.timeStyle == timeStyle && r.locale == locale && r.timeZone == timeZone;
    });
    if (found == ready.end()) {
        std::unique_ptr<icu::DateFormat> format(
            icu::DateFormat::createDateTimeInstance(dateStyleOf(dateStyle), timeStyleOf(timeStyle), icuLocale(locale)));
        // A null formatter from ICU gives an empty string and leaves the cache unchanged.
        if (!format) return {};
        format->adoptTimeZone(timeZoneFor(timeZone).release());
        constexpr std::size_t kKeptFormats = 8;
        // When 8 entries are already kept, the least recently used one is dropped before the new
        // one goes in front.
        if (ready.size() == kKeptFormats) ready.pop_back();
        ready.insert(ready.begin(),
                     ReadyFormat{dateStyle, timeStyle, std::string(locale), std::string(timeZone), std::move(format)});
        found = ready.begin();
    } else if (found != ready.begin()) {
        // Rotating [begin, found+1) moves the hit to the front and shifts the entries before it
        // back by one, in order: [A,B,C] with a hit on C becomes [C,A,B].
        std::rotate(ready.begin(), found, found + 1);
        found = ready.begin();
    }
    icu::UnicodeString out;
    found->format->format(udate(when), out);
    return utf8(out);
}

std::string number(std::int64_t value, std::string_view locale) {
    // Plural lookups format every count: keep one ready formatter per
    // application language (formatting through one is thread-safe).
    static const auto cached = [] {
        // Runs once, on the first call; C++ makes the initialisation of this static happen once
        // even under concurrent callers. It pairs each application locale's identifier with a
        // formatter for it.
        std::vector<std::pair<std::string, nf::LocalizedNumberFormatter>> all;
        for (AppLocale l : AppLocales::allCases) {
            const std::string id = AppLocales::formatLocale(l);
            all.emplace_back(id, nf::NumberFormatter::withLocale(icuLocale(id)));
        }
        return all;
    }();
    // The identifier must match exactly; any other locale string, even one naming the same
    // language differently, gets a throwaway formatter below.
    for (const auto& [id, formatter] : cached) {
        if (id == locale) return formatted(formatter, value);
    }
    return formatted(nf::NumberFormatter::withLocale(icuLocale(locale)), value);
}

std::string number(double value, int fractionDigits, std::string_view locale) {
    // A fresh formatter per call; fixedFraction pads or rounds to exactly the clamped digit count,
    // e.g. 2.0 with 2 digits gives "2.00" in English.
    return formatted(nf::NumberFormatter::withLocale(icuLocale(locale))
                         .precision(nf::Precision::fixedFraction(clampedDigits(fractionDigits))),
                     value);
}

std::string percent(double fraction, int fractionDigits, std::string_view locale) {
    // The percent unit only adds the sign, and the power-of-ten scale does the multiplying, so
    // 0.256 with 1 digit gives "25.6%" in English.
    return formatted(nf::NumberFormatter::withLocale(icuLocale(locale))
                         .unit(icu::NoUnit::percent())
                         .scale(nf::Scale::powerOfTen(2))
                         .precision(nf::Precision::fixedFraction(clampedDigits(fractionDigits))),
                     fraction);
}

std::string spelledOut(std::int64_t value, std::string_view locale) {
    const std::string language = languageCode(locale);
    // These four languages get grouped digits straight away, without building the spell-out rules.
    if (language == "ja" || language == "ko" || language == "zh" || language == "pt") return number(value, locale);
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icuLocale(locale), status);
    // If the locale's spell-out rules fail to build, or give an empty result below, the digits
    // from number() are used instead.
    if (U_FAILURE(status)) return number(value, locale);
    icu::UnicodeString out;
    format.format(static_cast<int64_t>(value), out);
    if (out.isEmpty()) return number(value, locale);
    return utf8(out);
}

std::string bytes(std::int64_t count, ByteCountStyle style, std::string_view locale) {
    const icu::Locale loc = icuLocale(locale);
    // file and decimal divide by 1000, memory and binary by 1024; the unit names come from the
    // same kilobyte-to-petabyte list either way.
    const bool binary = style == ByteCountStyle::memory || style == ByteCountStyle::binary;
    const double base = binary ? 1024.0 : 1000.0;
    auto unitFormatter = [&](const icu::MeasureUnit& unit, UNumberUnitWidth width, int maxFraction) {
        return nf::NumberFormatter::withLocale(loc).unit(unit).unitWidth(width).precision(
            nf::Precision::maxFraction(maxFraction));
    };
    // Zero is formatted as kilobytes, then the first '0' in that text is swapped for the locale's
    // spelled-out zero.
    if (count == 0) {
        // Zero is written as a word in front of the smallest multiple unit.
        std::string text =
            formatted(unitFormatter(icu::MeasureUnit::getKilobyte(), UNUM_UNIT_WIDTH_SHORT, 0), std::int64_t{0});
        UErrorCode status = U_ZERO_ERROR;
        icu::RuleBasedNumberFormat spellOut(icu::URBNF_SPELLOUT, loc, status);
        icu::UnicodeString spelled;
        if (U_SUCCESS(status)) spellOut.format(static_cast<int32_t>(0), spelled);
        const std::string word = utf8(spelled);
        // Only the first '0' is replaced; if spell-out failed or the text has no '0', the digit
        // form is returned unchanged.
        if (const auto at = text.find('0'); at != std::string::npos && !word.empty()) {
            icu::UnicodeString u = icu::UnicodeString::fromUTF8(word);
            // Title-cases the first code point only, so English "zero" becomes "Zero".
            u.replace(0, 1, static_cast<UChar32>(u_totitle(u.char32At(0))));
            text.replace(at, 1, utf8(u));
        }
        return text;
    }
    const double magnitude = std::fabs(static_cast<double>(count));
    // Below one base unit the count is shown in bytes with the full unit name, e.g. 512 as "512
    // bytes" in English.
    if (magnitude < base) {
        return formatted(unitFormatter(icu::MeasureUnit::getByte(), UNUM_UNIT_WIDTH_FULL_NAME, 0), count);
    }
    const icu::MeasureUnit units[] = {icu::MeasureUnit::getKilobyte(), icu::MeasureUnit::getMegabyte(),
                                      icu::MeasureUnit::getGigabyte(), icu::MeasureUnit::getTerabyte(),
                                      icu::MeasureUnit::getPetabyte()};
    // Maximum digits shown per unit: none for kB, one for MB, two from GB up; trailing zeros are
    // dropped.
    const int fractionDigits[] = {0, 1, 2, 2, 2};
    std::size_t index = 0;
    double scaled = magnitude / base;
    // Move up while the value, once rounded to its unit's digits, reaches the next unit.
    while (index + 1 < std::size(units)) {
        const double step = std::pow(10.0, fractionDigits[index]);
        // Checking the rounded value keeps a value of one full base unit from being shown in the
        // smaller unit: 999,950 with base 1000 is 999.95 kB, which rounds to 1000, so it moves on
        // to 0.99995 MB, shown as "1 MB". The loop stops at PB however large the value.
        if (std::round(scaled * step) / step < base) break;
        scaled /= base;
        ++index;
    }
    // The sign is restored only after scaling the magnitude, so -1,500,000 in file style gives
    // -1.5 MB.
    const double value = count < 0 ? -scaled : scaled;
    return formatted(unitFormatter(units[index], UNUM_UNIT_WIDTH_SHORT, fractionDigits[index]), value);
}

std::string milliseconds(double value, std::string_view locale) {
    // NaN and infinities get the dash instead of ICU's own symbols.
    if (!std::isfinite(value)) return std::string(kNotAValue);
    // The value is rounded beforehand because Precision::integer alone would use ICU's default
    // half-even rounding: 2.5 gives 3 ms here, not 2.
    return formatted(nf::NumberFormatter::withLocale(icuLocale(locale))
                         .unit(icu::MeasureUnit::getMillisecond())
                         .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                         .precision(nf::Precision::integer()),
                     roundHalfAwayFromZero(value));
}

std::string duration(double seconds, std::string_view locale) {
    // Past this the millisecond count no longer fits 64 bits.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e15) return std::string(kNotAValue);
    // The value is rounded to whole milliseconds before a unit is chosen, so 59.9996 s becomes
    // 60,000 ms and takes the hours-minutes-seconds path.
    const auto ms = static_cast<std::int64_t>(roundHalfAwayFromZero(seconds * 1000.0));
    const icu::Locale loc = icuLocale(locale);
    const std::int64_t magnitude = ms < 0 ? -ms : ms;
    // Under a minute the seconds get one fraction digit, ties to even: 1,250 ms gives 1.2 seconds.
    if (magnitude < 60'000) {
        return formatted(nf::NumberFormatter::withLocale(loc)
                             .unit(icu::MeasureUnit::getSecond())
                             .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                             .precision(nf::Precision::fixedFraction(1))
                             .roundingMode(UNUM_ROUND_HALFEVEN),
                         static_cast<double>(ms) / 1000.0);
    }
    // Whole seconds, ties to even.
    std::int64_t total = magnitude / 1000;
    const std::int64_t rest = magnitude % 1000;
    // E.g. 90,500 ms is 90 s with 500 left over; 90 is even, so it stays 90 and is shown as 1
    // minute and 30 seconds, while 91,500 ms rounds up to 92.
    if (rest > 500 || (rest == 500 && total % 2 == 1)) ++total;
    const std::int64_t parts[] = {total / 3600, (total / 60) % 60, total % 60};
    const icu::MeasureUnit partUnits[] = {icu::MeasureUnit::getHour(), icu::MeasureUnit::getMinute(),
                                          icu::MeasureUnit::getSecond()};
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    bool first = true;
    for (std::size_t i = 0; i < 3; ++i) {
        if (parts[i] == 0) continue;
        // Only the first non-zero part carries the minus sign, so -3,700 s reads as -1 h, 1 min,
        // 40 s.
        const std::int64_t v = (first && ms < 0) ? -parts[i] : parts[i];
        first = false;
        // Each Measure gets a cloned unit; zero parts are skipped, so a whole number of hours
        // gives a single measure.
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(v)), partUnits[i].clone(), status);
    }
    icu::MeasureFormat format(loc, UMEASFMT_WIDTH_SHORT, status);
    icu::UnicodeString out;
    icu::FieldPosition pos(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, pos, status);
    // Status carries through every call above, so a failure in building a measure or the formatter
    // also ends here with the dash.
    if (U_FAILURE(status)) return std::string(kNotAValue);
    return utf8(out);
}

std::string relative(TimePoint when, TimePoint reference, RelativeUnitsStyle style, std::string_view locale) {
    const icu::Locale loc = icuLocale(locale);
    // Signed seconds: negative when `when` lies before `reference`, which ICU renders as the past.
    const double delta = std::chrono::duration<double>(when - reference).count();
    const double magnitude = std::fabs(delta);
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit that the distance fills at least once.
    const Step steps[] = {{365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH},
                          {7.0 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
                          {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE}};
    Step chosen{1, UDAT_REL_UNIT_SECOND};
    for (const Step& s : steps) {
        if (magnitude >= s.seconds) {
            chosen = s;
            break;
        }
    }
    // Truncated toward zero, not rounded: -5,400 s picks hours and gives -1, "1 hour ago"; 45 days
    // picks months and gives 1. A month counts as 30 days and a year as 365.
    const double value = std::trunc(delta / chosen.seconds);

    UErrorCode status = U_ZERO_ERROR;
    icu::NumberFormat* numberFormat = nullptr;
    UDateRelativeDateTimeFormatterStyle width = UDAT_STYLE_LONG;
    switch (style) {
        case RelativeUnitsStyle::full: break;
        case RelativeUnitsStyle::spellOut:
            // The spell-out style keeps the long width and swaps in rule-based words for the
            // number.
            numberFormat = new icu::RuleBasedNumberFormat(icu::URBNF_SPELLOUT, loc, status);
            break;
        case RelativeUnitsStyle::shortForm: width = UDAT_STYLE_SHORT; break;
        case RelativeUnitsStyle::abbreviated: width = UDAT_STYLE_NARROW; break;
    }
    // If the spell-out rules could not be built, digits are used instead, and the status is
    // cleared so the formatter below can still be made.
    if (U_FAILURE(status)) {
        delete numberFormat;
        numberFormat = nullptr;
        status = U_ZERO_ERROR;
    }
    // A null number format leaves the number to ICU's default for the locale; a non-null one is
    // adopted by this formatter.
    icu::RelativeDateTimeFormatter format(loc, numberFormat, width, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    format.formatNumeric(value, chosen.unit, out, status);
    if (U_FAILURE(status)) return {};
    return utf8(out);
}

std::string weekdayDayMonth(TimePoint when, std::string_view timeZone, std::string_view locale) {
    static constexpr const char* kFixed = "EEE d MMM";
    // English skips the generator and always uses the fixed order.
    if (languageCode(locale) == "en") return formatPattern(kFixed, when, timeZone, locale);

    const icu::Locale loc = icuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_FAILURE(status)) return formatPattern(kFixed, when, timeZone, locale);
    // The generator turns the skeleton into the locale's own order and punctuation for these
    // fields.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("EEEdMMM"), status);
    auto format = U_SUCCESS(status) ? gregorianFormat(pattern, loc, timeZone) : nullptr;
    if (!format) return formatPattern(kFixed, when, timeZone, locale);

    icu::UnicodeString text;
    icu::FieldPositionIterator iterator;
    // The iterator records where each field landed in the output, which the checks below use to
    // read the locale's order.
    format->format(udate(when), text, &iterator, status);
    if (U_FAILURE(status)) return formatPattern(kFixed, when, timeZone, locale);
    struct Part {
        int32_t field, begin, end;
    };
    std::vector<Part> parts;
    for (icu::FieldPosition fp; iterator.next(fp);)
        parts.push_back({fp.getField(), fp.getBeginIndex(), fp.getEndIndex()});

    auto isMonth = [](int32_t f) { return f == UDAT_MONTH_FIELD || f == UDAT_STANDALONE_MONTH_FIELD; };
    const Part* month = nullptr;
    const Part* day = nullptr;
    for (const Part& p : parts) {
        // Takes the first month field and the first day field; either may be absent from the
        // generated pattern.
        if (!month && isMonth(p.field)) month = &p;
        if (!day && p.field == UDAT_DATE_FIELD) day = &p;
    }
    // Month-first languages keep their own order.
    if (month && day && month->begin < day->begin) return utf8(text);
    if (!day) return formatPattern(kFixed, when, timeZone, locale);
    // Languages that write the day as an ordinal ("3.") keep their own form.
    int32_t nextField = text.length();
    for (const Part& p : parts) {
        if (p.begin >= day->end && p.begin < nextField) nextField = p.begin;
    }
    if (nextField > day->end && text.charAt(day->end) == u'.') return utf8(text);
    // Day-first languages without an ordinal dot get the fixed pattern, still with this locale's
    // weekday and month names.
    return formatPattern(kFixed, when, timeZone, locale);
}

std::string weekdayDayMonthTime(TimePoint when, std::string_view timeZone, std::string_view locale,
                                std::string_view separator) {
    std::string out = weekdayDayMonth(when, timeZone, locale);
    out.append(separator);
    // The time is always 24-hour, whatever the locale's clock convention.
    out += formatPattern("HH:mm", when, timeZone, locale);
    return out;
}

std::string zoneAbbreviation(TimePoint when, std::string_view timeZone, std::string_view locale) {
    // An empty result means the formatter could not be built; the fallback is the given id or, for
    // an empty id, the host's zone id.
    std::string out = formatPattern("z", when, timeZone, locale);
    if (!out.empty()) return out;
    return timeZone.empty() ? systemTimeZone() : std::string(timeZone);
}

std::string systemTimeZone() {
    // Asks the host system directly, not ICU's default zone; the result is an empty string if
    // detection returns null.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (zone) zone->getID(id);
    return utf8(id);
}

}  // namespace qevkit::L10nFormat
