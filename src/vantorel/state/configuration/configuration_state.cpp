/*
 * Holds the two configurations and notifies on each change; the user configuration is a reference,
 * so editConfig changes the caller's object in place.
 */
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

ConfigurationState::ConfigurationState(qevkit::Config& config, qevkit::QevConfig qevConfig, QObject* parent)
    : QObject(parent), config_(config), qevConfig_(std::move(qevConfig)) {}

void ConfigurationState::editConfig(const std::function<void(qevkit::Config&)>& edit) {
    edit(config_);
    emit configChanged();
}

void ConfigurationState::setQevConfig(qevkit::QevConfig config) {
    // The previous roots are copied before the move so the hook can hear them; the hook runs after
    // qevConfigChanged, so listeners see the new configuration first.
    std::vector<std::string> previous = qevConfig_.watchRoots;
    qevConfig_ = std::move(config);
    emit qevConfigChanged();
    if (previous != qevConfig_.watchRoots && watchRootsHook_) watchRootsHook_(previous);
}

bool ConfigurationState::assignQevConfigIfChanged(qevkit::QevConfig config) {
    if (config == qevConfig_) return false;
    setQevConfig(std::move(config));
    return true;
}

bool ConfigurationState::setSharedWatchListError(std::optional<std::string> error) {
    if (error == sharedWatchListError_) return false;
    sharedWatchListError_ = std::move(error);
    emit sharedWatchListErrorChanged();
    return true;
}

void ConfigurationState::setWatchRootsRemovedOnLoad(std::vector<std::string> roots) {
    // Always notifies, even when the list is unchanged.
    watchRootsRemovedOnLoad_ = std::move(roots);
    emit watchRootsRemovedOnLoadChanged();
}

}  // namespace vantorel
