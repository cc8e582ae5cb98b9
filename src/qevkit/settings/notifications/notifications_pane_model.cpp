/*
 * Holds the notifications tab's state apart from its widgets: preferences loaded from the support
 * folder, the drift switch from Defaults, a snapshot of the desk's standing conditions and the
 * shared tone. The constructor reads only the drift switch, so the preferences stay calm and the
 * standing map stays empty until reload() runs. Each preference setter goes through save(), which
 * edits a copy, writes it and adopts it only on success. setTone stores tone.json on its own path.
 * The static helpers map kinds, windows and overrides to localised titles.
 */
#include "qevkit/settings/notifications/notifications_pane_model.h"

#include <algorithm>
#include <set>

#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/foundation/settings/shared_tone.h"
#include "qevkit/notifications/wording/notification_words.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

NotificationsPaneModel::NotificationsPaneModel(Parts parts) : parts_(std::move(parts)) { readDrift(); }

void NotificationsPaneModel::readDrift() {
    driftOn_ = parts_.defaults.boolean(BylawDriftAlerts::kEnabledKey).value_or(true);
}

void NotificationsPaneModel::reload() {
    const PreferencesReading reading = NotificationPreferences::read(parts_.supportFolder);
    // Any reading that is not loaded shows the calm defaults. unreadable_ is raised only for the
    // unreadable kind, so the pane can single out that case.
    prefs_ = reading.kind == PreferencesReading::Kind::loaded ? reading.value : NotificationPreferences::calm();
    unreadable_ = reading.kind == PreferencesReading::Kind::unreadable;
    readDrift();
    // A Parts without a standing callback yields an empty map. This avoids calling an empty
    // std::function, which would throw bad_function_call.
    standing_ = parts_.standing ? parts_.standing() : std::map<std::string, StandingCondition>{};
    tone_ = SharedTone::inSupportFolder(parts_.supportFolder).chosen();
}

const std::vector<NotificationKind>& NotificationsPaneModel::kinds() {
    static const std::vector<NotificationKind> all{NotificationKind::findingHigh, NotificationKind::findingMed,
                                                   NotificationKind::findingLow,  NotificationKind::reviewIncomplete,
                                                   NotificationKind::laneBus,     NotificationKind::bylawDrift,
                                                   NotificationKind::spend,       NotificationKind::team,
                                                   NotificationKind::ivu};
    return all;
}

bool NotificationsPaneModel::dimmed(NotificationKind kind) {
    return kind == NotificationKind::spend || kind == NotificationKind::team || kind == NotificationKind::ivu;
}

std::string NotificationsPaneModel::title(NotificationKind kind, const L10n& l10n) {
    return l10n.t("vl.notify.kind." + std::string(rawValue(kind)));
}

// The checks run in a fixed order: dimmed, then off, then reviewIncomplete whatever its delivery,
// then the alert variants, and digest last. For example, bylawDrift with the switch off gets the
// off help even when the file says alert, because delivery() consults driftOn_.
std::string NotificationsPaneModel::help(NotificationKind kind, const L10n& l10n) const {
    if (dimmed(kind)) return l10n.t("vl.notify.pane.help.noEmitter");
    const NotificationDelivery now = delivery(kind);
    if (now == NotificationDelivery::off) return l10n.t("vl.notify.pane.help.off");
    if (kind == NotificationKind::reviewIncomplete) return l10n.t("vl.notify.pane.help.standing");
    if (now == NotificationDelivery::alert) {
        if (kind == NotificationKind::findingHigh) return l10n.t("vl.notify.pane.help.high");
        if (kind == NotificationKind::bylawDrift) return l10n.t("vl.notify.pane.help.bylaw");
        return l10n.t("vl.notify.pane.help.alert");
    }
    return l10n.t("vl.notify.pane.help.digest");
}

bool NotificationsPaneModel::showsOptions(NotificationKind kind) const {
    return !dimmed(kind) && delivery(kind) == NotificationDelivery::alert;
}

NotificationDelivery NotificationsPaneModel::delivery(NotificationKind kind) const {
    // While the drift switch is off, bylawDrift reads as off whatever the file stores. The stored
    // delivery shows again once the switch is back on.
    if (kind == NotificationKind::bylawDrift && !driftOn_) return NotificationDelivery::off;
    return prefs_.preference(kind).delivery;
}

// The edit is applied to a copy, so a failed write leaves prefs_ as it was and records the
// localised reason. On success the copy replaces prefs_ and any earlier error is cleared. The
// callers in this file ignore the return value.
bool NotificationsPaneModel::save(const std::function<void(NotificationPreferences&)>& edit) {
    NotificationPreferences copy = prefs_;
    edit(copy);
    const auto saved = copy.save(parts_.supportFolder);
    if (!saved) {
        saveError_ = parts_.l10n.t("vl.notify.pane.saveFailed", {{"reason", saved.error().reason}});
        return false;
    }
    prefs_ = std::move(copy);
    saveError_.reset();
    return true;
}

void NotificationsPaneModel::setDelivery(NotificationKind kind, NotificationDelivery delivery) {
    // A dimmed kind cannot change, so the call returns quietly without setting an error.
    if (dimmed(kind)) return;
    if (kind == NotificationKind::bylawDrift) {
        // Any non-off choice for drift turns the switch on first and then also stores that
        // delivery in the file.
        parts_.defaults.set(BylawDriftAlerts::kEnabledKey, delivery != NotificationDelivery::off);
        readDrift();
        // Off is the drift switch alone: the stored delivery waits for it
        // to come back on.
        if (delivery == NotificationDelivery::off) return;
    }
    save([&](NotificationPreferences& p) {
        KindPreference preference = p.preference(kind);
        preference.delivery = delivery;
        p.set(preference, kind);
    });
}

void NotificationsPaneModel::setSound(NotificationKind kind, bool on) {
    save([&](NotificationPreferences& p) {
        KindPreference preference = p.preference(kind);
        preference.sound = on;
        p.set(preference, kind);
    });
}

void NotificationsPaneModel::setBadge(NotificationKind kind, bool on) {
    save([&](NotificationPreferences& p) {
        KindPreference preference = p.preference(kind);
        preference.badge = on;
        p.set(preference, kind);
    });
}

void NotificationsPaneModel::reset() {
    // driftOn_ is set directly rather than through readDrift, since the value was just written.
    parts_.defaults.set(BylawDriftAlerts::kEnabledKey, true);
    driftOn_ = true;
    save([](NotificationPreferences& p) { p = NotificationPreferences::calm(); });
}

void NotificationsPaneModel::setDigestWindow(DigestWindow window) {
    save([&](NotificationPreferences& p) { p.digestWindow = window; });
}
void NotificationsPaneModel::setQuietHoursEnabled(bool on) {
    save([&](NotificationPreferences& p) { p.quietHours.enabled = on; });
}
// The minute is stored as given; there is no range check here.
void NotificationsPaneModel::setQuietStart(int minute) {
    save([&](NotificationPreferences& p) { p.quietHours.startMinute = minute; });
}
void NotificationsPaneModel::setQuietEnd(int minute) {
    save([&](NotificationPreferences& p) { p.quietHours.endMinute = minute; });
}
void NotificationsPaneModel::setLetHighThrough(bool on) {
    save([&](NotificationPreferences& p) { p.quietHours.letHighThrough = on; });
}

ProjectOverride NotificationsPaneModel::projectOverride(const std::string& name) const {
    // An empty name always follows the defaults, and setProjectOverride ignores it, so an empty
    // key is never read from or written to the map.
    if (name.empty()) return ProjectOverride::followDefaults;
    const auto found = prefs_.projects.find(name);
    return found == prefs_.projects.end() ? ProjectOverride::followDefaults : found->second;
}

void NotificationsPaneModel::setProjectOverride(const std::string& name, ProjectOverride value) {
    if (name.empty()) return;
    save([&](NotificationPreferences& p) {
        // Choosing followDefaults deletes the entry rather than storing it, so the file's project
        // map holds only real overrides.
        if (value == ProjectOverride::followDefaults)
            p.projects.erase(name);
        else
            p.projects[name] = value;
    });
}

// The tone is saved on its own path, not through save(). A failure leaves tone_ and the L10n
// wording unchanged. A success does not clear an earlier saveError_.
void NotificationsPaneModel::setTone(Tone tone) {
    const auto saved = SharedTone::inSupportFolder(parts_.supportFolder).save(tone);
    if (!saved) {
        saveError_ = parts_.l10n.t("vl.notify.pane.saveFailed", {{"reason", saved.error().reason}});
        return;
    }
    tone_ = tone;
    parts_.l10n.setTone(tone);
}

std::vector<NotificationsPaneModel::ProjectRow> NotificationsPaneModel::projectRows(
    const std::vector<QevReview>& reviews) const {
    // Maps each project to its latest review by createdAt. On equal times the earlier review in
    // the list stays, because only a strictly newer one replaces it.
    std::map<std::string, const QevReview*> newest;
    for (const QevReview& review : reviews) {
        if (review.projectName.empty()) continue;
        auto [at, fresh] = newest.try_emplace(review.projectName, &review);
        if (!fresh && at->second->createdAt < review.createdAt) at->second = &review;
    }
    // Names from reviews and from overrides are merged in a std::set, so the rows come out sorted
    // and without duplicates. For example, reviews for "b" and an override for "a" give a row "a"
    // with no kind, then a row "b" with its newest review's kind.
    std::set<std::string> names;
    for (const auto& [name, review] : newest) names.insert(name);
    for (const auto& [name, value] : prefs_.projects)
        if (!name.empty()) names.insert(name);
    std::vector<ProjectRow> rows;
    for (const std::string& name : names) {
        ProjectRow row{name, std::nullopt};
        if (const auto found = newest.find(name); found != newest.end())
            row.kind = HonestState::of(*found->second).kind();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The time is shown without a date, in the short style and the current locale. The count is
// written as a plain decimal.
std::string NotificationsPaneModel::standingLine(const StandingCondition& condition, const L10n& l10n) {
    return l10n.t("vl.notify.pane.standingLine",
                  {{"reason", NotificationWords::reason(l10n, condition.reason)},
                   {"time", L10nFormat::date(condition.since, L10nFormat::DateStyle::omitted,
                                             L10nFormat::TimeStyle::shortened, L10nFormat::currentLocale())},
                   {"count", std::to_string(condition.count)}});
}

// The localisation key is formed from the enum's raw value; overrideTitle does the same for
// project overrides.
std::string NotificationsPaneModel::windowTitle(DigestWindow window, const L10n& l10n) {
    return l10n.t("vl.notify.pane.window." + std::string(rawValue(window)));
}

std::string NotificationsPaneModel::overrideTitle(ProjectOverride value, const L10n& l10n) {
    return l10n.t("vl.notify.pane.project." + std::string(rawValue(value)));
}

}  // namespace qevkit
