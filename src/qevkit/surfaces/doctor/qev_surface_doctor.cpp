/*
 * Gathers, in one pass over the file system and hook settings, a health snapshot of the qev tool,
 * its notification queue, the session inject inbox, the inject and review hooks across runnable
 * watch roots, and the grok rule. The derived queries read only the stored snapshot, so they
 * reflect the moment it was taken. tone grades it as signal, beacon or alert, and summaryLine and
 * reviewHookNote render it as text joined with " · ".
 */
#include "qevkit/surfaces/doctor/qev_surface_doctor.h"

#include <sys/stat.h>

#include <cmath>
#include <set>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/notifications/queue/notify_queue.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/surfaces/inbox/session_inbox.h"
#include "qevkit/surfaces/selftracking/project_self_track.h"

namespace qevkit {

namespace {

// An empty path counts as missing; stat follows symbolic links, so a link to an existing file
// counts as present.
bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Counts unique command strings, so two registrations of the same command count once and only
// differing commands give more than one.
template <class Registrations>
std::size_t distinctCommands(const Registrations& registrations) {
    std::set<std::string> commands;
    for (const auto& r : registrations) commands.insert(r.command);
    return commands.size();
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    // The separator goes before every part but the first; an empty list gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

}  // namespace

std::string_view toneWord(QevSurfaceDoctor::Tone tone) {
    switch (tone) {
        case QevSurfaceDoctor::Tone::signal: return "signal";
        case QevSurfaceDoctor::Tone::beacon: return "beacon";
        case QevSurfaceDoctor::Tone::alert: return "alert";
    }
    // Reached only for a value outside the three enumerators.
    return "alert";
}

QevSurfaceDoctor QevSurfaceDoctor::snapshot(const QevConfig& config, bool selfTrackReady, const Places& places,
                                            TimePoint now) {
    QevSurfaceDoctor d;
    const std::string& home = places.home;
    // With no tool root the flag keeps its default; either script counts as the tool being
    // present.
    if (!config.toolRoot.empty())
        d.toolPresent = exists(config.toolRoot + "/qev.mjs") || exists(config.toolRoot + "/qev-run.mjs");
    d.notifyPending = static_cast<int>(QevNotifyQueue::listPending(places.shared.supportFolder, now).size());

    const std::string global = places.shared.sessionInjectFolder;
    d.globalInjectPresent = exists(global + "/active.json");
    d.globalLivePresent = exists(global + "/" + QevSessionInject::kLiveFileName);
    // Presence and consumed state of the inject file are kept apart, so summaryLine can tell a
    // live inbox from a consumed or empty one.
    d.globalInjectUnconsumed = QevSessionInject::isUnconsumedInboxFile(global + "/active.json");

    const auto roots = QevService::runnableWatchRoots(config, std::nullopt, home);
    QevInjectHook::Query query;
    query.roots = roots;
    query.home = home;
    query.managedSettingsPath = places.managedSettingsPath;
    query.scriptName = std::string(kInjectHookScriptName);
    d.injectHookRoots = QevInjectHook::evaluate(query);

    // Candidates are tried in order: the scripts that the roots' registrations point at, the
    // staged hook, the copy under home's vantorel/scripts, then the resolved checkout's scripts;
    // the first that exists wins.
    std::vector<std::string> candidates;
    for (const auto& root : d.injectHookRoots)
        for (const auto& registration : root.registrations) candidates.push_back(registration.scriptPath);
    const std::string script(kInjectHookScriptName);
    candidates.push_back(places.shared.stagedInjectHook);
    candidates.push_back(home + "/vantorel/scripts/" + script);
    if (auto checkout = ProjectSelfTrack::resolveVantorelPath(home))
        candidates.push_back(*checkout + "/scripts/" + script);
    // If no candidate exists the staged path is kept, and injectHookPresent below comes out false.
    d.injectHookPath = places.shared.stagedInjectHook;
    for (const auto& candidate : candidates)
        if (exists(candidate)) {
            d.injectHookPath = candidate;
            break;
        }
    d.injectHookPresent = exists(d.injectHookPath);

    d.reviewHookRoots = QevReviewHook::evaluate(roots, home, places.managedSettingsPath);
    d.reviewHookOffRoot = QevReviewHook::offRootRegistrations(roots, home, places.managedSettingsPath);

    d.grokRulePresent = exists(home + "/.grok/rules/" + QevSessionInject::kGrokRuleName);
    d.grokSessionCount = static_cast<int>(QevSessionInject::grokActiveSessionCwds(home).size());
    d.runnableRootCount = static_cast<int>(roots.size());
    d.watchRootCount = static_cast<int>(config.watchRoots.size());
    d.sessionInjectEnabled = config.sessionInjectEnabled;
    d.desktopNotifications = config.desktopNotifications;
    d.selfTrackReady = selfTrackReady;
    d.injectHookLastRunAt = lastRun(places.shared.injectLastRunMarker);
    return d;
}

bool QevSurfaceDoctor::injectHookRegistered() const {
    // No roots at all counts as not registered; otherwise every root needs at least one working
    // registration.
    if (injectHookRoots.empty()) return false;
    for (const auto& root : injectHookRoots)
        if (root.workingRegistrations().empty()) return false;
    return true;
}

std::vector<std::string> QevSurfaceDoctor::injectHookDarkRoots() const {
    std::vector<std::string> out;
    for (const auto& root : injectHookRoots)
        if (root.workingRegistrations().empty()) out.push_back(root.root);
    return out;
}

std::vector<std::string> QevSurfaceDoctor::injectHookDoubleRegisteredRoots() const {
    std::vector<std::string> out;
    for (const auto& root : injectHookRoots)
        if (distinctCommands(root.workingRegistrations()) > 1) out.push_back(root.root);
    return out;
}

std::vector<std::string> QevSurfaceDoctor::reviewHookDarkRoots() const {
    std::vector<std::string> out;
    for (const auto& root : reviewHookRoots)
        if (root.covering.empty()) out.push_back(root.root);
    return out;
}

std::vector<std::string> QevSurfaceDoctor::reviewHookDoubleRegisteredRoots() const {
    std::vector<std::string> out;
    for (const auto& root : reviewHookRoots)
        if (distinctCommands(root.covering) > 1) out.push_back(root.root);
    return out;
}

std::vector<std::string> QevSurfaceDoctor::reviewHookMissedRoots() const {
    std::vector<std::string> out;
    for (const auto& root : reviewHookRoots)
        if (!root.missingThisRoot.empty()) out.push_back(root.root);
    return out;
}

std::vector<std::string> QevSurfaceDoctor::reviewHookRefusedRoots() const {
    std::vector<std::string> out;
    for (const auto& root : reviewHookRoots)
        if (root.refusedLink) out.push_back(root.root);
    return out;
}

std::optional<std::string> QevSurfaceDoctor::reviewHookNote() const {
    std::vector<std::string> parts;
    const auto doubled = reviewHookDoubleRegisteredRoots().size();
    const auto missed = reviewHookMissedRoots().size();
    const auto refused = reviewHookRefusedRoots().size();
    // Each problem kind adds one sentence, in the order doubled, missing config, refused link;
    // with none the note is empty and tone can reach signal.
    if (doubled)
        parts.push_back("the review hook runs twice in " + std::to_string(doubled) + " of " +
                        std::to_string(reviewHookRoots.size()) +
                        " watched repos — every panel is reviewed, and billed, twice");
    if (missed)
        parts.push_back(std::to_string(missed) +
                        " watched repo(s) carry no .qev/config.json, so the review hook never reviews their work");
    if (refused)
        parts.push_back("the review hook refuses " + std::to_string(refused) +
                        " watched repo(s): a symbolic link inside .qev/");
    if (parts.empty()) return std::nullopt;
    return joined(parts, " · ");
}

QevSurfaceDoctor::Tone QevSurfaceDoctor::tone() const {
    // The first match decides: a missing tool, hook script or runnable root is alert; inject
    // disabled is beacon even if the hook is unregistered; an unregistered hook is alert; a hook
    // that never ran is beacon.
    if (!toolPresent || !injectHookPresent || runnableRootCount == 0) return Tone::alert;
    if (!sessionInjectEnabled) return Tone::beacon;
    if (!injectHookRegistered()) return Tone::alert;
    if (!injectHookLastRunAt) return Tone::beacon;
    // Signal needs all of these as well: self-track ready, at most 10 pending notifications (11
    // falls to beacon), the live and inject files, the grok rule and no review hook note.
    if (selfTrackReady && notifyPending <= 10 && globalLivePresent && globalInjectPresent && grokRulePresent &&
        !reviewHookNote())
        return Tone::signal;
    return Tone::beacon;
}

std::string QevSurfaceDoctor::summaryLine(TimePoint now) const {
    const L10n& l10n = L10n::shared();
    std::vector<std::string> parts;
    parts.push_back(l10n.t(toolPresent ? "vl.services.toolOk" : "vl.services.toolMissing"));
    parts.push_back(std::to_string(runnableRootCount) + "/" + std::to_string(watchRootCount) + " runnable");
    parts.push_back(l10n.t(desktopNotifications ? "vl.services.notifyOn" : "vl.services.notifyOff"));
    parts.push_back(notifyPending < 1 ? l10n.t("vl.services.queueEmpty") : "queue " + std::to_string(notifyPending));
    parts.push_back(l10n.t(sessionInjectEnabled ? "vl.services.injectOn" : "vl.services.injectOff"));
    parts.push_back(globalInjectUnconsumed ? "inbox live" : globalInjectPresent ? "inbox consumed" : "inbox empty");
    parts.push_back(l10n.t(globalLivePresent ? "vl.services.liveFileOk" : "vl.services.liveFileMissing"));
    const std::string n = std::to_string(injectHookRoots.size());
    // With zero inject roots injectHookRegistered is false, so a present hook reads "hook DARK 0/0
    // roots".
    if (!injectHookPresent)
        parts.push_back("hook MISSING");
    else if (injectHookRegistered())
        parts.push_back("hook wired " + n + "/" + n);
    else
        parts.push_back("hook DARK " + std::to_string(injectHookDarkRoots().size()) + "/" + n + " roots");
    if (auto doubled = injectHookDoubleRegisteredRoots().size())
        parts.push_back("hook runs twice in " + std::to_string(doubled) + " root(s)");
    // Covered roots over all review roots: 4 roots with 1 dark gives "review 3/4".
    if (!reviewHookRoots.empty())
        parts.push_back("review " + std::to_string(reviewHookRoots.size() - reviewHookDarkRoots().size()) + "/" +
                        std::to_string(reviewHookRoots.size()));
    if (auto doubled = reviewHookDoubleRegisteredRoots().size())
        parts.push_back("review hook runs twice in " + std::to_string(doubled) + " root(s)");
    if (auto missed = reviewHookMissedRoots().size())
        parts.push_back("no .qev/config.json in " + std::to_string(missed) + " root(s)");
    if (!reviewHookOffRoot.empty()) parts.push_back("off-root sessions: per turn, unmeasured");
    std::optional<double> age;
    // The age is in seconds since the marker's modification time; with no marker the phrase says
    // the hook never ran.
    if (injectHookLastRunAt) age = std::chrono::duration<double>(now - *injectHookLastRunAt).count();
    parts.push_back(lastRunPhrase(age));
    parts.push_back(selfTrackReady ? "self-track ready" : "self-track incomplete");
    parts.push_back(grokRulePresent ? "grok rule" : "grok rule MISSING");
    parts.push_back("grok sessions " + std::to_string(grokSessionCount));
    return joined(parts, " · ");
}

std::optional<TimePoint> QevSurfaceDoctor::lastRun(const std::string& markerPath) {
    struct stat st {};
    // lstat doesn't follow links, so a symbolic link as marker, like any non-regular file, counts
    // as no run.
    if (::lstat(markerPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The seconds and nanoseconds of the modification time are summed, then converted to
    // TimePoint's duration.
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{st.st_mtim.tv_sec} +
                                                                     std::chrono::nanoseconds{st.st_mtim.tv_nsec})};
}

std::string QevSurfaceDoctor::lastRunPhrase(std::optional<double> age) {
    const L10n& l10n = L10n::shared();
    if (!age) return l10n.t("vl.services.hookNeverRan");
    const double a = *age;
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::trunc(v))); };
    // Whole units are truncated, not rounded: 7300 seconds is under 86400, and 7300/3600 = 2.03
    // gives 2 hours. A negative age from a future timestamp is under 60 and reads as just now.
    if (a < 60) return l10n.t("vl.services.hookLastRanJustNow");
    if (a < 3600) return l10n.t("vl.services.hookLastRanMinAgo", {{"arg1", whole(a / 60)}});
    if (a < 86400) return l10n.t("vl.services.hookLastRanHAgo", {{"arg1", whole(a / 3600)}});
    return l10n.t("vl.services.hookLastRanDAgo", {{"arg1", whole(a / 86400)}});
}

}  // namespace qevkit
