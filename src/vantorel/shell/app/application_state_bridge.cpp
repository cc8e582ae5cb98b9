#include "vantorel/shell/app/application_state_bridge.h"

namespace vantorel {

ApplicationStateBridge::ApplicationStateBridge(const qevkit::AppPaths& paths, qevkit::Defaults& defaults,
                                               QObject* parent)
    : StateBridge(parent), paths_(paths), defaults_(defaults) {}

void ApplicationStateBridge::checkEnvironment() {}

void ApplicationStateBridge::startLoops() {}

void ApplicationStateBridge::refreshLive(bool, std::function<void()> done) {
    if (done) done();
}

void ApplicationStateBridge::perform(RefreshStep, std::function<void()> done) {
    if (done) done();
}

}  // namespace vantorel
