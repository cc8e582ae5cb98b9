#pragma once
#include <span>
#include <vector>

#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

// Reduces a trail of verdicts to the current verdict of each finding and
// gives any list of verdicts one fixed order, so every reader sees the same
// answer whatever order the files were listed in.
namespace QevSeatVerdictLedger {

// Whether `a` ranks strictly below `b`: by instant, then a refutation above
// any other kind, then the stored word, then the note (none as empty).
bool precedenceLess(const QevSeatVerdict& a, const QevSeatVerdict& b);

// The current verdict of each identity (seat compared without case): the one
// of highest precedence, the first met on a tie; in deterministic order.
std::vector<QevSeatVerdict> current(std::span<const QevSeatVerdict> verdicts);

// Stable sort by seat as held, review id, finding key, then precedence.
std::vector<QevSeatVerdict> deterministicOrder(std::span<const QevSeatVerdict> verdicts);
void sortDeterministically(std::vector<QevSeatVerdict>& verdicts);

}  // namespace QevSeatVerdictLedger

}  // namespace qevkit
