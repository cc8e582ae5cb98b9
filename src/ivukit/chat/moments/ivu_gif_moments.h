#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/chat/days/ivu_conversation_days.h"
#include "ivukit/chat/moments/ivu_moment.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// Which answers carry a moment. Only a fully reviewed fleet has any: under a
// clean one every plain answer may carry a clean sweep, under one with
// findings only the day's first answer a hello; answers naming minor
// severities nod, HIGH or CRITICAL never carry one; at least `cadence`
// answers between two moments. The same turns give the same moments.
namespace IvuGifMoments {

inline constexpr int cadence = 4;

std::map<std::string, IvuMoment> plan(const std::vector<IvuTurn>& turns, std::optional<qevkit::HonestState::Kind> fleet,
                                      const std::vector<IvuGifEntry>& playable, const IvuDayCalendar& calendar);
// 32-bit FNV-1a over the Unicode scalar values.
std::uint32_t fnv1a(std::string_view text);

}  // namespace IvuGifMoments

}  // namespace ivukit
