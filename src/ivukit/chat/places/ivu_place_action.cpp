/*
 * Turns a resolved finding place into a button. The label and enabled state come from the open
 * plan, the help comes from the plan for the named app, and pressing runs the supplied performer.
 */
#include "ivukit/chat/places/ivu_place_action.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

std::optional<IvuPlaceAction> IvuPlaceAction::of(const std::optional<qevkit::FindingPlaces::Resolved>& resolved,
                                                 const std::string& app, Performer performer) {
    if (!resolved) return std::nullopt;
    const auto& plan = resolved->plan;
    IvuPlaceAction action;
    action.enabled = plan.opensSomething();
    action.label = action.enabled ? plan.label(resolved->file, resolved->line)
                                  : qevkit::L10n::shared().t("qev.ivu.chat.cannotOpen");
    action.help = plan.help(app);
    // The closure holds its own copy of the plan and the performer. It does nothing when the plan
    // opens nothing or no performer was given.
    action.perform = [plan, performer = std::move(performer)] {
        if (plan.opensSomething() && performer) performer(plan);
    };
    return action;
}

}  // namespace ivukit
