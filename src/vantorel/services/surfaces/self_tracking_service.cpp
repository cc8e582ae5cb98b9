#include "vantorel/services/surfaces/self_tracking_service.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/surfaces/inbox/session_inbox.h"
#include "qevkit/surfaces/selftracking/claude_hooks.h"
#include "qevkit/surfaces/settingswrite/staged_hook_script.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

namespace track = qevkit::ProjectSelfTrack;

SelfTrackingService::SelfTrackingService(Parts parts) : parts_(std::move(parts)) {}

track::Status SelfTrackingService::ensureSelfTracking(bool writeDisk) {
    if (!writeDisk) {
        auto status = track::status(parts_.configuration.qevConfig(), parts_.home);
        applySelfTrackStatus(status);
        return status;
    }
    qevkit::QevConfig copy = parts_.configuration.qevConfig();
    const track::HookPlaces hookPlaces{parts_.home, parts_.shared, parts_.managedSettingsPath};
    auto clock = parts_.clock;
    track::Repair repair{parts_.home, *clock, qevkit::L10n::shared().activeLocale(),
                         [hookPlaces, clock](const std::string& repo) {
                             return track::ensureClaudeHooks(repo, hookPlaces, clock->now());
                         }};
    auto done = track::ensureTracking(copy, repair);
    if (!done) {
        // What is on disk now, with the failure as the summary; nothing is saved.
        auto status = track::status(parts_.configuration.qevConfig(), parts_.home);
        parts_.surfaces.setSelfTrack(
            false,
            qevkit::L10n::shared().t("vl.app.selfTrackFailed", {{"localizedDescription", done.error().description}}),
            status);
        return status;
    }
    parts_.configuration.assignQevConfigIfChanged(copy);
    parts_.configService.saveConfig(copy);
    qevkit::QevInjectHook::RestageRequest restage;
    restage.home = parts_.home;
    restage.paths = parts_.shared;
    restage.bundledScript = qevkit::QevInjectHook::bundledScriptPath(parts_.resourceFolder);
    restage.roots = copy.watchRoots;
    restage.managedSettingsPath = parts_.managedSettingsPath;
    qevkit::QevInjectHook::refreshStagedScriptIfRegistered(restage);
    applySelfTrackStatus(*done);
    return *done;
}

void SelfTrackingService::applySelfTrackStatus(const track::Status& status) {
    parts_.surfaces.setSelfTrack(status.isReady(), status.summaryLine(), status);
    const qevkit::QevSessionInject::Places places{parts_.home, parts_.shared};
    qevkit::QevSessionInject::ensureGrokLiveRule(parts_.home, qevkit::QevSessionInject::globalLivePath(places));
}

}  // namespace vantorel
