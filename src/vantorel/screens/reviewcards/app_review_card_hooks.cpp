#include "vantorel/screens/reviewcards/app_review_card_hooks.h"

#include "qevkit/findings/cardcopy/all_findings_text.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/findingactions/finding_actions_factory.h"
#include "vantorel/screens/findingactions/finding_copy_actions.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/services/pasteboard/system_pasteboard.h"

namespace vantorel {

QWidget* appFindingActions(AppState& state, const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                           qevkit::SendToLane sendToLane) {
    FindingActionsHost host;
    host.opening = &state.findingOpening();
    host.sendToLane = std::move(sendToLane);
    // Read at each press, as "Copy all findings" reads it.
    auto plain = [path = review.path] { return qevkit::recordPlainExplanation(path); };
    return makeFindingCopyActions(item, review, std::move(plain), host);
}

ReviewCardHooks appReviewCardHooks(AppState& state, std::function<qevkit::SendToLane()> sendToLane,
                                   ReviewCardHooks given) {
    ReviewCardHooks hooks = std::move(given);
    if (!hooks.findingActions)
        hooks.findingActions = [&state, sendToLane](const qevkit::SeatFinding& finding) -> QWidget* {
            return appFindingActions(state, *finding.item, *finding.review,
                                     sendToLane ? sendToLane() : qevkit::SendToLane{});
        };
    if (!hooks.allFindingsText) hooks.allFindingsText = qevkit::allFindingsText;
    if (!hooks.copyText) hooks.copyText = [](const std::string& text) { SystemPasteboard().write(text); };
    // The crew is read on the pool: until it lands the lines answer as for
    // no crew, and a host that follows the crew lays its cards again then.
    if (!hooks.ownerLines) {
        VLCrew& crew = VLCrew::shared(state);
        hooks.ownerLines = crew.ownerLookup();
        hooks.followOwners = [&crew](QObject* receiver, std::function<void()> changed) {
            crew.followReading(receiver, std::move(changed));
        };
    }
    return hooks;
}

}  // namespace vantorel
