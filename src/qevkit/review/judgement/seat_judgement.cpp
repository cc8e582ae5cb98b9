/*
 * Finds the verdicts of a record's seat findings and the one finding that most needs judging.
 * findingsOf flattens the four seat runs into SeatFinding values, verdictFor looks each one up in
 * a verdict list, and worstUnjudged combines the two. SeatVerdictControl::make packages a current
 * verdict, a localised unavailability text and the recording callback.
 */
#include "qevkit/review/judgement/seat_judgement.h"

#include <cctype>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seats/seat_run.h"
#include "qevkit/review/seats/seat_severity.h"

namespace qevkit {
namespace {

// Lowercases byte by byte with std::tolower; the unsigned char cast keeps bytes above 127 from
// being passed as negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SeatVerdictControl SeatVerdictControl::make(std::optional<QevSeatVerdictKind> current,
                                            const std::optional<std::string>& failure,
                                            std::function<void(QevSeatVerdictKind)> record) {
    SeatVerdictControl control{current, std::nullopt, std::move(record)};
    // Only a failure sets the text; the current verdict and the callback are kept either way.
    if (failure) control.unavailable = L10n::shared().t("vl.seat.verdict.unavailable", {{"reason", *failure}});
    return control;
}

namespace SeatJudgement {

std::optional<QevSeatVerdictKind> verdictFor(const SeatFinding& finding, std::span<const QevSeatVerdict> verdicts) {
    const std::string key = QevSeatScorecard::findingKey(*finding.item);
    const std::string seat = lower(rawValue(finding.seat));
    // Searching from the back makes the latest matching verdict win, so a finding judged again
    // shows its newest verdict.
    for (auto it = verdicts.rbegin(); it != verdicts.rend(); ++it)
        if (it->reviewID == finding.reviewID() && it->findingKey == key && lower(it->seat) == seat) return it->verdict;
    return std::nullopt;
}

std::vector<SeatFinding> findingsOf(const std::shared_ptr<const QevReview>& review) {
    std::vector<SeatFinding> findings;
    if (!review) return findings;
    for (auto seat : {ReviewSeat::zizev, ReviewSeat::echo, ReviewSeat::zen, ReviewSeat::obsidian}) {
        // A seat with no member result adds nothing, and the indices count within each seat's own
        // findings list.
        const QevMemberResult* member = seatRunOutline(*review, seat).member;
        if (!member) continue;
        for (std::size_t i = 0; i < member->findings.size(); ++i)
            findings.push_back(SeatFinding{seat, static_cast<std::uint32_t>(i), review, &member->findings[i]});
    }
    return findings;
}

std::optional<SeatFinding> worstUnjudged(const std::shared_ptr<const QevReview>& review,
                                         std::span<const QevSeatVerdict> verdicts) {
    std::optional<SeatFinding> held;
    int heldRank = 0;
    for (auto& finding : findingsOf(review)) {
        if (verdictFor(finding, verdicts)) continue;
        // With ranks 2, 3, 3 in seat order, the first 3 is held and the second does not replace
        // it, because the test is strictly greater.
        int rank = SeatSeverity::rank(finding.item->severity);
        // Every finding shares the record's date, so only a higher rank replaces.
        if (!held || rank > heldRank) {
            held = finding;
            heldRank = rank;
        }
    }
    return held;
}

}  // namespace SeatJudgement

}  // namespace qevkit
