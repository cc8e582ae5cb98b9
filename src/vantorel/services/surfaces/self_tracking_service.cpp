/*
 * Self-tracking runs in two ways. checkSelfTracking reads the status on the caller's thread and
 * publishes it. ensureSelfTracking goes through a coalescing pass: startPass copies everything the
 * worker needs, and finishPass, back on the service's thread, either reports a failure, adopts and
 * saves the pass's configuration, or retries. Every outcome of finishPass except the retry reports
 * the status to the coalescing pass. After a retry, waiting callers get the later pass's result
 * instead.
 */
#include "vantorel/services/surfaces/self_tracking_service.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/surfaces/inbox/session_inbox.h"
#include "qevkit/surfaces/selftracking/claude_hooks.h"
#include "qevkit/surfaces/settingswrite/staged_hook_script.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

namespace track = qevkit::ProjectSelfTrack;

// What one repairing pass found, from the configuration it started with.
struct SelfTrackingService::Pass {
    // The live configuration is compared with this copy in finishPass to detect edits made while
    // the pass ran.
    qevkit::QevConfig startedFrom;
    qevkit::QevConfig config;  // as the pass left it
    track::Status status;
    std::optional<std::string> failure;
};

SelfTrackingService::SelfTrackingService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

track::Status SelfTrackingService::checkSelfTracking() {
    auto status = track::status(parts_.configuration.qevConfig(), parts_.home);
    publish(status);
    const qevkit::QevSessionInject::Places places{parts_.home, parts_.shared};
    // Besides reading the status, the check also ensures the live rule at the global live path
    // under home.
    qevkit::QevSessionInject::ensureGrokLiveRule(parts_.home, qevkit::QevSessionInject::globalLivePath(places));
    return status;
}

void SelfTrackingService::ensureSelfTracking(std::function<void(const Status&)> done) {
    pass_.request(std::move(done));
}

void SelfTrackingService::startPass() {
    // Everything the worker touches is copied here, so the pool thread never reads parts_ or the
    // live configuration state.
    const qevkit::QevConfig config = parts_.configuration.qevConfig();
    const std::string home = parts_.home;
    const track::HookPlaces hookPlaces{home, parts_.shared, parts_.managedSettingsPath};
    const auto clock = parts_.clock;
    const auto locale = qevkit::L10n::shared().activeLocale();
    qevkit::QevInjectHook::RestageRequest restage;
    restage.home = home;
    restage.paths = parts_.shared;
    restage.bundledScript = qevkit::QevInjectHook::bundledScriptPath(parts_.resourceFolder);
    restage.managedSettingsPath = parts_.managedSettingsPath;
    const qevkit::QevSessionInject::Places places{home, parts_.shared};
    parts_.pool.run(
        this,
        [config, home, hookPlaces, clock, locale, restage, places]() mutable {
            // startedFrom and config start as the same copy. Only config is handed to
            // ensureTracking, so startedFrom keeps the baseline.
            Pass pass{config, config, {}, std::nullopt};
            track::Repair repair{home, *clock, locale, [hookPlaces, clock](const std::string& repo) {
                                     return track::ensureClaudeHooks(repo, hookPlaces, clock->now());
                                 }};
            // pass.config goes in by reference. The copy as ensureTracking leaves it is what
            // finishPass later adopts and saves.
            auto done = track::ensureTracking(pass.config, repair);
            if (!done) {
                // What is on disk now, with the failure as the summary.
                pass.status = track::status(config, home);
                pass.failure = done.error().description;
            } else {
                pass.status = *done;
                // The staged script is refreshed with the watch roots as the pass left them, and
                // only when tracking succeeded.
                restage.roots = pass.config.watchRoots;
                qevkit::QevInjectHook::refreshStagedScriptIfRegistered(restage);
            }
            // The live rule is ensured whether the pass failed or not.
            qevkit::QevSessionInject::ensureGrokLiveRule(home, qevkit::QevSessionInject::globalLivePath(places));
            return pass;
        },
        [this](Pass pass) { finishPass(std::move(pass)); });
}

void SelfTrackingService::finishPass(Pass pass) {
    // Any difference means the user or another service changed the configuration after startPass
    // copied it.
    const bool changedMeanwhile = parts_.configuration.qevConfig() != pass.startedFrom;
    if (pass.failure) {
        // A failure is shown even when the configuration changed meanwhile. The pass's copy is
        // neither adopted nor saved, and no retry follows.
        parts_.surfaces.setSelfTrack(
            false, qevkit::L10n::shared().t("vl.app.selfTrackFailed", {{"localizedDescription", *pass.failure}}),
            pass.status);
    } else if (!changedMeanwhile) {
        // The pass's copy is adopted in memory and then saved, so state and disk both hold what
        // the repair wrote.
        parts_.configuration.assignQevConfigIfChanged(pass.config);
        parts_.configService.saveConfig(pass.config);
        publish(pass.status);
    } else {
        // The configuration was edited while the pass ran: adopting the
        // pass's copy would undo the edit, so the pass runs again from it.
        pass_.retry();
        return;
    }
    // The failure and adopt branches both end here, handing the status to the waiting done
    // callbacks.
    pass_.finished(pass.status);
}

void SelfTrackingService::publish(const track::Status& status) {
    parts_.surfaces.setSelfTrack(status.isReady(), status.summaryLine(), status);
}

}  // namespace vantorel
