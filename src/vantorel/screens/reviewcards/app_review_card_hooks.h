#pragma once
#include <functional>

#include "qevkit/findings/actions/finding_action_row.h"
#include "vantorel/screens/reviewcards/review_card_hooks.h"

class QWidget;

namespace qevkit {
struct QevFindingItem;
struct QevReview;
}  // namespace qevkit

namespace vantorel {

class AppState;

// The action row of one finding of a review, as every screen of the
// application gives it: the copy for an agent carries the plain
// explanations of the review's record, files open through the hub, and
// `sendToLane`, when given, offers the lane button.
QWidget* appFindingActions(AppState& state, const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                           qevkit::SendToLane sendToLane = {});

// The hooks every host of review cards gives them, so a card carries the
// same actions wherever it is shown: each finding's action row (the lane
// button where `sendToLane` answers a hook at the press), "Copy all
// findings" to the clipboard, and the owner lines of the application's one
// crew. The hooks `given` already holds stay.
ReviewCardHooks appReviewCardHooks(AppState& state, std::function<qevkit::SendToLane()> sendToLane = {},
                                   ReviewCardHooks given = {});

}  // namespace vantorel
