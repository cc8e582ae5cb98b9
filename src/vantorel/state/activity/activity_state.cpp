/*
 * Setters for the activity state: a refresh stamp always notifies, the environment check only when
 * its value changes.
 */
#include "vantorel/state/activity/activity_state.h"

namespace vantorel {

void ActivityState::stampRefresh(qevkit::TimePoint now) {
    lastRefresh_ = now;
    emit lastRefreshChanged();
}

bool ActivityState::setEnvCheck(qevkit::EnvCheckState state) {
    if (state == envCheck_) return false;
    envCheck_ = std::move(state);
    emit envCheckChanged();
    return true;
}

}  // namespace vantorel
