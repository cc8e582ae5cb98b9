/*
 * Change-guarded setters for the reach and the repull flag, and the reach derived from a snapshot.
 */
#include "vantorel/state/bylaw/bylaw_state.h"

#include "qevkit/bylaw/reach/bylaw_reach.h"

namespace vantorel {

bool BylawState::setReach(Reach reach) {
    if (reach == reach_) return false;
    reach_ = reach;
    emit reachChanged();
    return true;
}

BylawState::Reach BylawState::of(const qevkit::BylawReachSnapshot& snapshot) {
    const int need = snapshot.need();
    const int ok = snapshot.ok();
    // Need 0 is never install OK; 5 of 5 is, 4 of 5 is not.
    return {need > 0 && ok == need, ok, need};
}

void BylawState::setNeedsRepullAfterTeamSwitch(bool needs) {
    if (needs == needsRepull_) return;
    needsRepull_ = needs;
    emit repullChanged();
}

}  // namespace vantorel
