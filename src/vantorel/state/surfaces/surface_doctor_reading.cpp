/*
 * Builds the heartbeat pane's reading from a doctor snapshot, mostly as a field-by-field copy of
 * its flags, path and counts. Only a few values are derived: the tone becomes its word, the
 * summary line is phrased against `now`, and the review-hook roots become two counts, all roots
 * and dark roots.
 */
#include "vantorel/state/surfaces/surface_doctor_reading.h"

namespace vantorel {

qevkit::SurfaceDoctorReading surfaceDoctorReading(const qevkit::QevSurfaceDoctor& d, qevkit::TimePoint now) {
    qevkit::SurfaceDoctorReading r;
    r.tone = std::string(qevkit::toneWord(d.tone()));
    r.summaryLine = d.summaryLine(now);
    r.notifyPending = d.notifyPending;
    r.globalInjectPresent = d.globalInjectPresent;
    r.globalInjectUnconsumed = d.globalInjectUnconsumed;
    r.globalLivePresent = d.globalLivePresent;
    r.injectHookPresent = d.injectHookPresent;
    r.injectHookPath = d.injectHookPath;
    r.grokRulePresent = d.grokRulePresent;
    r.grokSessionCount = d.grokSessionCount;
    r.runnableRootCount = d.runnableRootCount;
    r.watchRootCount = d.watchRootCount;
    // Container sizes are narrowed to the reading's signed 64-bit counts; for example, three hook
    // roots with one dark root give 3 and 1.
    r.reviewHookRootCount = static_cast<std::int64_t>(d.reviewHookRoots.size());
    r.reviewHookDarkCount = static_cast<std::int64_t>(d.reviewHookDarkRoots().size());
    r.reviewHookNote = d.reviewHookNote();
    return r;
}

}  // namespace vantorel
