/*
 * Watches the installed copies of the bylaw for changes into a bad state and raises at most one
 * banner per sweep. Each tick loads the per-target memory of the last sweep from defaults,
 * measures reach rows and judges them against that memory. It then saves the new memory and posts
 * only when something newly drifted or newly went missing. postThroughPolicy wraps the desktop
 * display in the user's notification policy, and BylawDriftWatcher repeats the tick on a scheduler
 * timer, guarding each callback with a shared flag that its destructor clears.
 */
#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/notifications/queue/banner_text.h"

namespace qevkit {

namespace BylawDriftAlerts {

namespace {

// These strings are the stored memory format and must stay in step with seenFromRaw.
constexpr std::string_view seenRaw(Seen seen) {
    switch (seen) {
        case Seen::written: return "written";
        case Seen::drifted: return "drifted";
        case Seen::missing: return "missing";
    }
    return "missing";
}

// An unknown string gives none, so loadMemory drops that entry instead of guessing a state.
std::optional<Seen> seenFromRaw(std::string_view raw) {
    if (raw == "written") return Seen::written;
    if (raw == "drifted") return Seen::drifted;
    if (raw == "missing") return Seen::missing;
    return std::nullopt;
}

// Example: with home "/home/a", "/home/a/AGENTS.md" becomes "~/AGENTS.md"; an empty home leaves
// every path as it is.
std::string driftShortenedPath(const std::string& path, const std::string& home) {
    if (!home.empty() && path.starts_with(home)) return "~" + path.substr(home.size());
    return path;
}

}  // namespace

// Targets whose agent is absent, or that the operator turned off, are neither remembered nor
// alerted, so they drop out of next.
Evaluation evaluate(const Memory& previous, const std::vector<BylawReachRow>& rows) {
    Evaluation out;
    for (const BylawReachRow& row : rows) {
        if (row.reach == BylawReachRow::Reach::vendorAbsent || row.reach == BylawReachRow::Reach::disabledByOperator)
            continue;
        // An unreached target counts as missing, a reached one that drifted as drifted, and any
        // other reached one as written.
        const Seen now = row.reach == BylawReachRow::Reach::notReached ? Seen::missing
                         : row.match == BylawReachRow::Match::drifted  ? Seen::drifted
                                                                       : Seen::written;
        const std::string key(rawValue(row.target));
        auto prior = previous.find(key);
        const bool wasDrifted = prior != previous.end() && prior->second == Seen::drifted;
        const bool wasWritten = prior != previous.end() && prior->second == Seen::written;
        out.next[key] = now;
        // Alerts fire only on a transition. Drifted alerts after any state but drifted, including
        // a first sighting; missing alerts only right after written. Example: memory says written
        // and the row is not reached, giving one missing alert; the next sweep remembers missing
        // and stays quiet.
        const bool alert = (now == Seen::drifted && !wasDrifted) || (now == Seen::missing && wasWritten);
        if (alert) out.alerts.push_back({row.target, BylawReachCopy::toolLabel(row.target), row.path, now});
    }
    return out;
}

// A stored value that is not an object gives an empty memory.
Memory loadMemory(const Defaults& defaults) {
    Memory memory;
    const std::optional<nlohmann::json> stored = defaults.value(kMemoryKey);
    if (!stored || !stored->is_object()) return memory;
    // One non-string value discards the whole memory, while an unknown string skips only its own
    // entry. An empty memory makes every drifted target alert again.
    for (const auto& [key, value] : stored->items())
        if (!value.is_string()) return {};
    for (const auto& [key, value] : stored->items())
        if (const auto seen = seenFromRaw(value.get<std::string>())) memory[key] = *seen;
    return memory;
}

// Overwrites the whole stored object, so any target absent from memory is forgotten.
void saveMemory(const Memory& memory, Defaults& defaults) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, seen] : memory) out[key] = std::string(seenRaw(seen));
    defaults.set(kMemoryKey, out);
}

// One line per alert, joined by newlines and worded by whether the target is missing or drifted;
// the title is pluralised on the alert count.
std::optional<Banner> banner(const std::vector<Alert>& alerts, const std::string& home) {
    if (alerts.empty()) return std::nullopt;
    const L10n& l = L10n::shared();
    std::string body;
    for (const Alert& alert : alerts) {
        if (!body.empty()) body += '\n';
        const char* key = alert.seen == Seen::missing ? "vl.prefs.bylaw.driftAlert.missingLine"
                                                      : "vl.prefs.bylaw.driftAlert.driftedLine";
        body += l.t(key, {{"tool", alert.tool}, {"path", driftShortenedPath(alert.path, home)}});
    }
    return Banner{l.plural("vl.prefs.bylaw.driftAlert.title", static_cast<std::int64_t>(alerts.size())), body};
}

std::vector<Alert> tick(Defaults& defaults, const Measure& measure, const Post& post, const std::string& home,
                        TimePoint now) {
    // Returns before loading or saving, so while alerts are off the memory is left as it was.
    if (defaults.boolean(kEnabledKey) == false) return {};
    const Memory previous = loadMemory(defaults);
    // A missing measure yields no rows; the saved memory is then empty, because saveMemory
    // replaces the whole object.
    const std::vector<BylawReachRow> rows = measure ? measure() : std::vector<BylawReachRow>{};
    Evaluation judged = evaluate(previous, rows);
    // Memory is saved before posting, so a change is judged only once even when there is no post
    // or the post drops it.
    saveMemory(judged.next, defaults);
    if (const std::optional<Banner> shown = banner(judged.alerts, home); shown && post) {
        // The id joins the alerted targets' raw names with '+' and ends in whole Unix seconds, for
        // example "bylaw-drift-vlMirror+agentsMdHome-1234".
        std::string id = "bylaw-drift-";
        for (std::size_t i = 0; i < judged.alerts.size(); ++i) {
            if (i > 0) id += '+';
            id += rawValue(judged.alerts[i].target);
        }
        id += "-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
        post(id, shown->title, shown->body);
    }
    return judged.alerts;
}

NotificationEvent event() {
    NotificationEvent e;
    e.kind = NotificationKind::bylawDrift;
    return e;
}

// The route is asked with the clock's time at each post, not once at creation. A null route drops
// every banner, a null show makes the post do nothing, and clock must be non-null whenever a route
// is set.
Post postThroughPolicy(std::function<NotificationRoute(const NotificationEvent&, TimePoint)> route,
                       std::function<void(const ShownBanner&)> show, std::shared_ptr<const Clock> clock) {
    return [route = std::move(route), show = std::move(show), clock = std::move(clock)](
               const std::string& id, const std::string& title, const std::string& body) {
        const NotificationRoute decided = route ? route(event(), clock->now()) : NotificationRoute::drop();
        if (decided.kind != NotificationRoute::Kind::post || !show) return;
        ShownBanner shown;
        shown.requestIdentifier = id;
        shown.title = clampBannerText(title, 80);
        shown.body = clampBannerText(body, 240);
        shown.sound = decided.sound;
        show(shown);
    };
}

}  // namespace BylawDriftAlerts

BylawDriftWatcher::BylawDriftWatcher(Collaborators c) : c_(std::move(c)) {}

// Clearing the shared flag first makes any timer callback that is already queued return without
// touching this object; a scheduled timer is then cancelled.
BylawDriftWatcher::~BylawDriftWatcher() {
    *alive_ = false;
    if (timer_ != 0) c_.scheduler.cancel(timer_);
}

void BylawDriftWatcher::startWatching(std::chrono::seconds interval) {
    // interval_ doubles as the started flag.
    if (interval_) return;
    interval_ = interval;
    sweep();
    schedule();
}

// Each firing sweeps and then reschedules itself, so timer_ holds the latest id. The weak pointer
// lets a callback that outlives the watcher find that it is gone before using this.
void BylawDriftWatcher::schedule() {
    std::weak_ptr<bool> alive = alive_;
    timer_ = c_.scheduler.postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(*interval_), [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        sweep();
        schedule();
    });
}

// defaults is captured by address, so the Defaults object itself must outlive any background
// sweep; the other collaborators are copied.
void BylawDriftWatcher::sweep() {
    // The sweep holds its own copies: it may outlast the watcher's owner.
    auto work = [defaults = &c_.defaults, measure = c_.measure, post = c_.post, home = c_.home, clock = c_.clock] {
        BylawDriftAlerts::tick(*defaults, measure, post, home, clock->now());
    };
    // Without a background runner, the sweep runs inline on the caller's thread, including the
    // first sweep in startWatching.
    if (c_.runInBackground)
        c_.runInBackground(std::move(work));
    else
        work();
}

}  // namespace qevkit
