#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/verdicts/qev_seat_verdict_kind.h"

namespace qevkit {

// The verdict row's two-step question: after "Wrong" it asks whose fault
// it is, and only a blame answers it.
struct SeatVerdictFlow {
    bool askingWhose = false;

    // The kind to record when `kind` answers the open question (and closes
    // it); none while no question is open or for a kind that is no blame.
    std::optional<QevSeatVerdictKind> whose(QevSeatVerdictKind kind);

    bool operator==(const SeatVerdictFlow&) const = default;
};

namespace SeatVerdictGesture {

struct Blame {
    std::string title;
    QevSeatVerdictKind kind;
    bool operator==(const Blame&) const = default;
};
// "The seat's" (refuted), then "Ours — our artifact" (artifact); looked up
// on every call so a language change shows at once.
std::vector<Blame> blame();

}  // namespace SeatVerdictGesture

// The row's second line: the recorded verdict (or "Not judged") and the note
// under it (why nothing can be recorded, or that it stays on this computer).
struct SeatVerdictRecordLine {
    std::string verdict;
    ColorToken verdictColor;
    bool verdictEmphasised = false;  // a recorded verdict
    std::string note;
    ColorToken noteColor;
    bool operator==(const SeatVerdictRecordLine&) const = default;
};
SeatVerdictRecordLine recordLine(const SeatVerdictControl& control);
ColorToken verdictColor(QevSeatVerdictKind kind);

}  // namespace qevkit
