/*
 * Fills the review panel card with the seat names in HonestState's seat order. It joins those
 * names for the localised line, and its title and line come from the l10n keys.
 */
#include "ivukit/crewboard/faces/crew_review_panel_face.h"

#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/review_seat.h"

namespace ivukit {

CrewReviewPanelFace CrewReviewPanelFace::make(const qevkit::L10n& l10n) {
    CrewReviewPanelFace face;
    std::string joined;
    for (const qevkit::ReviewSeat seat : qevkit::HonestState::seatOrder) {
        face.seats.emplace_back(qevkit::displayName(seat));
        // The middle-dot separator goes only between names, so there is none at either end.
        if (!joined.empty()) joined += " \u00B7 ";
        joined += face.seats.back();
    }
    face.title = l10n.t("qev.crew.lead.panelTitle");
    face.line = l10n.t("qev.crew.lead.panelLine", {{"seats", joined}});
    return face;
}

}  // namespace ivukit
