/*
 * Holds the verdict row's logic: the whose-fault question that follows "Wrong", the two blame
 * choices that answer it, a colour for each verdict kind, and the line showing the recorded
 * verdict with its note. recordLine colours a current verdict with verdictColor and otherwise
 * shows the not-judged text in the unverified colour.
 */
#include "qevkit/review/seatviews/seat_verdict_flow.h"

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::optional<QevSeatVerdictKind> SeatVerdictFlow::whose(QevSeatVerdictKind kind) {
    // While no question is open, any kind gives none and the flow stays as it is.
    if (!askingWhose) return std::nullopt;
    // Only refuted or artifact answers the question; any other kind gives none and leaves the
    // question open.
    if (kind != QevSeatVerdictKind::refuted && kind != QevSeatVerdictKind::artifact) return std::nullopt;
    // The question closes here, so a second call with the same kind gives none.
    askingWhose = false;
    return kind;
}

namespace SeatVerdictGesture {

std::vector<Blame> blame() {
    const L10n& l10n = L10n::shared();
    return {{l10n.t("vl.seat.verdict.blameSeat"), QevSeatVerdictKind::refuted},
            {l10n.t("vl.seat.verdict.blameOurs"), QevSeatVerdictKind::artifact}};
}

}  // namespace SeatVerdictGesture

ColorToken verdictColor(QevSeatVerdictKind kind) {
    switch (kind) {
        case QevSeatVerdictKind::confirmed: return Theme::signal;
        case QevSeatVerdictKind::refuted: return Theme::alert;
        case QevSeatVerdictKind::artifact: return Theme::vantorMuted;
        case QevSeatVerdictKind::retracted: return Theme::beacon;
    }
    // Reached only for a value outside the four named kinds.
    return Theme::vantorMuted;
}

SeatVerdictRecordLine recordLine(const SeatVerdictControl& control) {
    const L10n& l10n = L10n::shared();
    SeatVerdictRecordLine line;
    if (control.current) {
        line.verdict = l10n.t("vl.seat.verdict.recorded", {{"label", label(*control.current)}});
        line.verdictColor = verdictColor(*control.current);
        line.verdictEmphasised = true;
    } else {
        line.verdict = l10n.t("qev.honest.notJudged");
        line.verdictColor = StateColor::unverified;
    }
    // An unavailable reason takes the place of the note saying the verdict stays on this computer,
    // and is shown in the alert colour.
    if (control.unavailable) {
        line.note = *control.unavailable;
        line.noteColor = Theme::alert;
    } else {
        line.note = l10n.t("qev.honest.recordedOnThisMacOnly");
        line.noteColor = Theme::vantorMuted;
    }
    return line;
}

}  // namespace qevkit
