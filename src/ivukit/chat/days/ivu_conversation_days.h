#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "ivukit/brain/session/ivu_ask_session.h"

namespace ivukit {

// The calendar the conversation's days are cut with: a time zone (an IANA
// id; empty is the system's) and the locale its dates are written in (empty
// is the application's language).
struct IvuDayCalendar {
    std::string timeZone;
    std::string locale;

    using TimePoint = std::chrono::system_clock::time_point;
    // The start of the day holding `when`, in the zone.
    TimePoint startOfDay(TimePoint when) const;
    std::string formattingLocale() const;
};

// The conversation cut into runs of neighbouring turns of one day, each
// with its header, and the one line about the kept history.
namespace IvuConversationDays {

struct Group {
    IvuDayCalendar::TimePoint day;
    std::vector<IvuTurn> turns;
    bool operator==(const Group&) const = default;
};

std::vector<Group> group(const std::vector<IvuTurn>& turns, const IvuDayCalendar& calendar);
// "TODAY" for the day holding `now`; else the abbreviated date.
std::string title(IvuDayCalendar::TimePoint day, const IvuDayCalendar& calendar, IvuDayCalendar::TimePoint now);
// The title as the header shows it: upper case in the calendar's language.
std::string header(IvuDayCalendar::TimePoint day, const IvuDayCalendar& calendar, IvuDayCalendar::TimePoint now);
// None for a history that is simply kept or not kept.
std::optional<std::string> historyLine(const IvuHistoryBinding::State& state);

}  // namespace IvuConversationDays

}  // namespace ivukit
