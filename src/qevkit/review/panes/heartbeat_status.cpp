/*
 * Turns three published readings into the heartbeat pane's rows: the status snapshot into the
 * status section, the surface doctor's reading into the doctor section with its note kept apart,
 * and each watch root's health into a health row. Each function is a pure mapping that reads
 * nothing but its argument and the shared localization, so rows can be rebuilt whenever a reading
 * changes. Labels and most values are localized keys; counts are written either as plain digits or
 * through the current locale's number format.
 */
#include "qevkit/review/panes/heartbeat_status.h"

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/status/qev_pipeline_posture.h"

namespace qevkit {

namespace {

// Looks up a localization key in the shared table, filling any named arguments.
std::string t(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }
// Plain decimal digits, not the locale's number format; only the review-hook row below goes
// through L10nFormat::number.
std::string integer(std::int64_t v) { return std::to_string(v); }

}  // namespace

// The rows come in a fixed order. The read-error row and the last-scan row appear only while their
// optionals are set, so the list has four to six entries.
std::vector<LabelledRow> pipelineStatusRows(const QevStatusSnapshot& status, TimePoint now) {
    std::vector<LabelledRow> rows;
    rows.push_back(
        {t("vl.qev.toolPresent"), status.toolPresent ? t("vl.qev.statusWord.yes") : t("vl.qev.noSetToolRoot")});
    rows.push_back({t("vl.qev.pipeline"), statusText(status.posture)});
    // The error row carries the readError style and its own accessibility id so the view can tint
    // it and tests can find it.
    if (status.lastError)
        rows.push_back(
            {t("vl.qev.pipelineRead"), *status.lastError, LabelledRow::Style::readError, "qev-posture-read-error"});
    rows.push_back({t("vl.qev.watchRootsPresent"), integer(status.watchRootsPresent)});
    rows.push_back({t("vl.qev.unread"), integer(status.unreadCount)});
    // The last scan is shown relative to `now`, so the caller must pass the current time on each
    // rebuild for the text to stay fresh.
    if (status.lastScan) rows.push_back({t("vl.qev.lastScan"), Theme::relative(*status.lastScan, now)});
    return rows;
}

// The two status words are looked up once and shared by the live-findings and inject-hook rows.
DoctorRows surfaceDoctorRows(const SurfaceDoctorReading& d) {
    const std::string present = t("vl.qev.harnessPresent"), missing = t("vl.qev.statusWord.missing");
    DoctorRows rows;
    rows.beforeNote.push_back({t("vl.qev.notifyQueuePending"), integer(d.notifyPending)});
    // Unconsumed is checked first, so a finding that is present and unconsumed reads "not
    // acknowledged". Present alone reads "acknowledged", and neither reads "none".
    rows.beforeNote.push_back(
        {t("vl.qev.latestFindingForAgents"), d.globalInjectUnconsumed ? t("vl.qev.notAcknowledged")
                                             : d.globalInjectPresent  ? t("vl.qev.statusWord.acknowledged")
                                                                      : t("vl.qev.statusWord.none")});
    rows.beforeNote.push_back({t("vl.qev.liveFindingsFile"), d.globalLivePresent ? present : missing});
    rows.beforeNote.push_back({t("vl.qev.injectHook"), d.injectHookPresent ? present : missing});
    // For example, 3 runnable of 5 watch roots reads "3 / 5".
    rows.beforeNote.push_back(
        {t("vl.qev.runnableRoots"), integer(d.runnableRootCount) + " / " + integer(d.watchRootCount)});
    // No measured root reads "not measured", never "0 / 0 roots".
    const std::string locale = L10nFormat::currentLocale();
    // The ok count is the measured roots minus the dark ones. For example, 5 measured with 2 dark
    // gives ok 3 of total 5.
    rows.beforeNote.push_back(
        {t("vl.qev.reviewHookStop"),
         d.reviewHookRootCount == 0
             ? t("qev.honest.notMeasured")
             : t("vl.qev.statusWord.rootsOf",
                 {{"ok", L10nFormat::number(d.reviewHookRootCount - d.reviewHookDarkCount, locale)},
                  {"total", L10nFormat::number(d.reviewHookRootCount, locale)}})});
    // The optional note is passed through untouched, and the view places it between the two row
    // groups.
    rows.note = d.reviewHookNote;
    rows.afterNote.push_back(
        {t("vl.qev.grokLiveRule"), d.grokRulePresent ? t("vl.qev.harnessInstalled") : t("vl.qev.notInstalled")});
    rows.afterNote.push_back({t("vl.qev.activeGrokSessions"), integer(d.grokSessionCount)});
    return rows;
}

// One row per health entry, in the given order. A run is offered only when the folder exists and
// is not disabled, and the accessibility id uses the root's last path component.
std::vector<RootHealthRow> rootHealthRows(const std::vector<QevRootHealth>& health) {
    std::vector<RootHealthRow> rows;
    for (const auto& h : health)
        rows.push_back({h.root, h.label(), h.tone(), h.findingsNote, h.rootExists && !h.disabled,
                        "qev-run-root-" + LexicalPath::lastComponent(h.root)});
    return rows;
}

}  // namespace qevkit
