/*
 * Fills in the export's and the diagnostics report's neighbour hooks that start-up left empty.
 * Each hook reads the hub's surfaces or handoff state when it is called, not when it is installed.
 * The two static converters copy the surface doctor's snapshot and the self-tracking status into
 * the export's fact records, and the hooks go through them. The lambdas hold references to the
 * surfaces and handoff states, so those must outlive the hooks; the home folder and the clock are
 * captured by value.
 */
#include "vantorel/hub/hub_export_hooks.h"

#include "qevkit/surfaces/selftracking/project_self_track.h"
#include "vantorel/state/continuity/handoff_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

// A field-by-field copy. The registration flag and the two root counts come from the doctor's
// methods, so they are worked out at each call.
qevkit::SurfaceDoctorFacts HubExportHooks::surfaceDoctorFacts(const qevkit::QevSurfaceDoctor& d,
                                                              qevkit::TimePoint now) {
    qevkit::SurfaceDoctorFacts f;
    f.summaryLine = d.summaryLine(now);
    // The tone enum is turned into its word, so the export carries text.
    f.tone = std::string(qevkit::toneWord(d.tone()));
    f.notifyPending = d.notifyPending;
    f.globalInjectPresent = d.globalInjectPresent;
    f.globalInjectUnconsumed = d.globalInjectUnconsumed;
    f.globalLivePresent = d.globalLivePresent;
    f.injectHookPresent = d.injectHookPresent;
    f.injectHookRegistered = d.injectHookRegistered();
    // The counts are the sizes of the dark and double-registered root lists, widened to 64 bits:
    // three dark roots give 3.
    f.injectHookDarkRootCount = static_cast<std::int64_t>(d.injectHookDarkRoots().size());
    f.injectHookDoubleRegisteredRootCount = static_cast<std::int64_t>(d.injectHookDoubleRegisteredRoots().size());
    f.injectHookPath = d.injectHookPath;
    f.sessionInjectEnabled = d.sessionInjectEnabled;
    f.desktopNotifications = d.desktopNotifications;
    f.grokRulePresent = d.grokRulePresent;
    f.grokSessionCount = d.grokSessionCount;
    f.runnableRootCount = d.runnableRootCount;
    f.watchRootCount = d.watchRootCount;
    f.selfTrackReady = d.selfTrackReady;
    f.toolPresent = d.toolPresent;
    return f;
}

qevkit::SelfTrackFacts HubExportHooks::selfTrackFacts(const qevkit::ProjectSelfTrack::Status& s,
                                                      const std::string& summary) {
    qevkit::SelfTrackFacts f;
    f.vantorelPath = s.vantorelPath;
    f.pathExists = s.pathExists;
    f.qevDirPresent = s.qevDirPresent;
    f.qevConfigPresent = s.qevConfigPresent;
    f.qevDisabled = s.qevDisabled;
    f.qevAutoLinkPresent = s.qevAutoLinkPresent;
    f.claudeSettingsPresent = s.claudeSettingsPresent;
    f.inWatchRoots = s.inWatchRoots;
    f.oxtrelInWatchRoots = s.oxtrelInWatchRoots;
    // Each checklist row becomes an (id, ok) pair, in the checklist's order.
    for (const auto& row : s.checklist()) f.checklist.emplace_back(row.id, row.ok);
    // The line shown already carries the configuration's note.
    f.baseSummaryLine = summary;
    return f;
}

void HubExportHooks::fillMissing(ExportNeighbours& hooks, const SurfacesState& surfaces, const HandoffState& handoff,
                                 std::string home, std::shared_ptr<const qevkit::Clock> clock) {
    // Each hook is set only when it is empty, so a hook given by start-up or a test wins over the
    // default below.
    if (!hooks.surfaceDoctor)
        hooks.surfaceDoctor = [&surfaces, clock]() -> std::optional<qevkit::SurfaceDoctorFacts> {
            const auto& doctor = surfaces.qevSurfaceDoctor();
            // Until the surfaces state has published a snapshot, the hook answers nullopt and the
            // export has no doctor facts.
            if (!doctor) return std::nullopt;
            // The clock is asked at call time, so the summary's relative times are told against
            // the moment of the export.
            return surfaceDoctorFacts(*doctor, clock->now());
        };
    if (!hooks.selfTrackStatus)
        hooks.selfTrackStatus = [&surfaces, home](const qevkit::QevConfig& config) {
            // The status the surfaces state published is preferred, together with the summary it
            // shows; otherwise the status is read from the config and the captured home.
            if (const auto& published = surfaces.selfTrackStatus())
                return std::optional(selfTrackFacts(*published, surfaces.selfTrackSummary()));
            // Not looked at yet in this run: what the disk says now.
            const auto status = qevkit::ProjectSelfTrack::status(config, home);
            return std::optional(selfTrackFacts(status, status.summaryLine()));
        };
    if (!hooks.selfTrackShown)
        hooks.selfTrackShown = [&surfaces] {
            // The ready flag and the summary are always filled; the status stays nullopt unless
            // one was published.
            SelfTrackShown shown{surfaces.selfTrackReady(), surfaces.selfTrackSummary(), std::nullopt};
            if (const auto& status = surfaces.selfTrackStatus())
                shown.status = selfTrackFacts(*status, surfaces.selfTrackSummary());
            return shown;
        };
    if (!hooks.continuity)
        hooks.continuity = [&handoff] {
            // All three values are read from the handoff state at call time.
            return ContinuityFacts{handoff.autoHandoffConfig().autoEnabled, handoff.lastAutoHandoffAt(),
                                   handoff.lastAutoHandoffError()};
        };
}

}  // namespace vantorel
