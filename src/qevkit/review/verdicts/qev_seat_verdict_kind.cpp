/*
 * Maps each verdict kind to its localised label through the shared L10n table.
 */
#include "qevkit/review/verdicts/qev_seat_verdict_kind.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string label(QevSeatVerdictKind kind) {
    switch (kind) {
        case QevSeatVerdictKind::confirmed: return L10n::shared().t("qev.verdict.confirmed");
        case QevSeatVerdictKind::refuted: return L10n::shared().t("qev.verdict.refuted");
        case QevSeatVerdictKind::artifact: return L10n::shared().t("qev.verdict.artifact");
        case QevSeatVerdictKind::retracted: return L10n::shared().t("qev.verdict.retracted");
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer. It
    // gives an empty label.
    return {};
}

}  // namespace qevkit
