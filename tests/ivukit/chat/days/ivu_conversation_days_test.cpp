/*
 * These tests check how chat turns are grouped into runs by the local calendar day, and how each
 * day is titled and headed in a given time zone and language. They also check which history states
 * produce a line above the conversation. A calendar is a time zone plus a language, and the same
 * instants can group differently in different zones.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/days/ivu_conversation_days.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

using DaysClock = std::chrono::system_clock;

// 2026-03-10 00:00 in Berlin (UTC+1) is 2026-03-09 23:00 UTC.
DaysClock::time_point daysBerlinMidnight() { return DaysClock::time_point(std::chrono::seconds(1773097200)); }

// Only the id and the time are set, because grouping reads nothing else from a turn.
IvuTurn daysTurn(int id, DaysClock::time_point at) {
    IvuTurn turn;
    turn.id = id;
    turn.at = at;
    return turn;
}

// Turns one minute either side of Berlin midnight split into two runs, and the second run's day is
// that midnight instant. In UTC both turns fall an hour earlier on the same day. Runs are
// consecutive rather than buckets, so returning to the first day starts a third run.
TEST(IvuConversationDaysTest, RunsBreakAtLocalMidnight) {
    using std::chrono::minutes;
    const IvuDayCalendar berlin{"Europe/Berlin", "en"};
    const auto midnight = daysBerlinMidnight();
    const std::vector<IvuTurn> turns = {daysTurn(1, midnight - minutes(1)), daysTurn(2, midnight + minutes(1))};
    const auto groups = IvuConversationDays::group(turns, berlin);
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[1].day, midnight);
    // In UTC both turns fall on one day.
    EXPECT_EQ(IvuConversationDays::group(turns, IvuDayCalendar{"UTC", "en"}).size(), 1U);
    EXPECT_TRUE(IvuConversationDays::group({}, berlin).empty());
    // Monday, Tuesday, Monday again: three runs.
    const std::vector<IvuTurn> back = {daysTurn(1, midnight - minutes(5)), daysTurn(2, midnight + minutes(5)),
                                       daysTurn(3, midnight - minutes(4))};
    EXPECT_EQ(IvuConversationDays::group(back, berlin).size(), 3U);
}

// The current time is 09:00 on the same Berlin day as midnight, so midnight reads as the localized
// "today" title and the header "TODAY". One minute earlier is the day before, which gets a dated
// header: English and French are upper-cased, and German is all numbers.
TEST(IvuConversationDaysTest, TodayAndUpperCasedDatesInTwoLanguages) {
    using std::chrono::minutes;
    const auto midnight = daysBerlinMidnight();
    const auto now = midnight + std::chrono::hours(9);
    const IvuDayCalendar english{"Europe/Berlin", "en"};
    EXPECT_EQ(IvuConversationDays::title(midnight, english, now), qevkit::L10n::shared().t("qev.ivu.panel.today"));
    EXPECT_EQ(IvuConversationDays::header(midnight, english, now), "TODAY");
    const auto yesterday = IvuConversationDays::header(midnight - minutes(1), english, now);
    EXPECT_EQ(yesterday, "MAR 9, 2026");
    const auto german = IvuConversationDays::header(midnight - minutes(1), IvuDayCalendar{"Europe/Berlin", "de"}, now);
    EXPECT_EQ(german, "09.03.2026");
    const auto french = IvuConversationDays::header(midnight - minutes(1), IvuDayCalendar{"Europe/Berlin", "fr"}, now);
    EXPECT_EQ(french, "9 MARS 2026");
}

// Kept and not-kept states give no line. Restored counts pick singular or plural, and notSaved
// carries its reason into the text. Every hidden reason and the unreadable state produce a line.
TEST(IvuConversationDaysTest, HistoryLines) {
    using State = IvuHistoryBinding::State;
    EXPECT_FALSE(IvuConversationDays::historyLine(State::kept()));
    EXPECT_FALSE(IvuConversationDays::historyLine(State::notKept()));
    EXPECT_NE(IvuConversationDays::historyLine(State::restored(1))->find("1 earlier turn came"), std::string::npos);
    EXPECT_NE(IvuConversationDays::historyLine(State::restored(2))->find("turns"), std::string::npos);
    EXPECT_NE(IvuConversationDays::historyLine(State::notSaved("disk full"))->find("disk full"), std::string::npos);
    for (const auto& state : {State::hidden(IvuHistoryBinding::HiddenReason::switchedOff),
                              State::hidden(IvuHistoryBinding::HiddenReason::settingsUnreadable), State::unreadable()})
        EXPECT_TRUE(IvuConversationDays::historyLine(state));
}

}  // namespace
}  // namespace ivukit
