/*
 * Cuts a conversation into calendar days and writes each day's heading, using ICU for both the day
 * boundaries and the upper-casing. IvuDayCalendar::startOfDay is the one rule for what counts as a
 * day: group uses it to merge neighbouring turns, and title compares its results for `day` and
 * `now`. header builds on title, so both show the same localized word or date. Dates are formatted
 * in formattingLocale, which falls back to the application's current locale when the calendar
 * names none.
 */
#include "ivukit/chat/days/ivu_conversation_days.h"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukit {

IvuDayCalendar::TimePoint IvuDayCalendar::startOfDay(TimePoint when) const {
    using std::chrono::milliseconds;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone, hence the release below rather than a copy; an empty id takes
    // ICU's default zone.
    std::unique_ptr<icu::TimeZone> zone(timeZone.empty()
                                            ? icu::TimeZone::createDefault()
                                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.release(), status));
    const auto ms = std::chrono::duration_cast<milliseconds>(when.time_since_epoch()).count();
    // When ICU cannot build a calendar, the day is cut at UTC midnight by dropping the
    // milliseconds past the last whole day; a failed getTime falls back the same way.
    if (U_FAILURE(status) || !calendar) return TimePoint(milliseconds(ms - (ms % 86'400'000)));
    calendar->setTime(static_cast<UDate>(ms), status);
    // Zeroing hour, minute, second and millisecond and reading the time back gives midnight of
    // that day in the calendar's zone.
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar->getTime(status);
    if (U_FAILURE(status)) return TimePoint(milliseconds(ms - (ms % 86'400'000)));
    return TimePoint(milliseconds(static_cast<long long>(start)));
}

std::string IvuDayCalendar::formattingLocale() const {
    return locale.empty() ? qevkit::L10nFormat::currentLocale() : locale;
}

std::vector<IvuConversationDays::Group> IvuConversationDays::group(const std::vector<IvuTurn>& turns,
                                                                   const IvuDayCalendar& calendar) {
    std::vector<Group> groups;
    for (const auto& turn : turns) {
        const auto day = calendar.startOfDay(turn.at);
        // Only a turn on the same day as the group just before joins it; turns are taken in the
        // given order, so a day that comes back after another day starts a second group.
        if (!groups.empty() && groups.back().day == day)
            groups.back().turns.push_back(turn);
        else
            groups.push_back({day, {turn}});
    }
    return groups;
}

std::string IvuConversationDays::title(IvuDayCalendar::TimePoint day, const IvuDayCalendar& calendar,
                                       IvuDayCalendar::TimePoint now) {
    // Both sides go through startOfDay, so `day` need not already be the start of a day.
    if (calendar.startOfDay(day) == calendar.startOfDay(now)) return qevkit::L10n::shared().t("qev.ivu.panel.today");
    return qevkit::L10nFormat::date(day, qevkit::L10nFormat::DateStyle::abbreviated,
                                    qevkit::L10nFormat::TimeStyle::omitted, calendar.formattingLocale(),
                                    calendar.timeZone);
}

std::string IvuConversationDays::header(IvuDayCalendar::TimePoint day, const IvuDayCalendar& calendar,
                                        IvuDayCalendar::TimePoint now) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(title(day, calendar, now));
    // Upper-casing follows the formatting locale's case rules rather than a fixed mapping.
    text.toUpper(icu::Locale::createCanonical(calendar.formattingLocale().c_str()));
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<std::string> IvuConversationDays::historyLine(const IvuHistoryBinding::State& state) {
    return IvuHistoryBinding::line(state, qevkit::L10n::shared());
}

}  // namespace ivukit
