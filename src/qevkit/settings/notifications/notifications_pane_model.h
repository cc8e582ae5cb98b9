#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/tone.h"
#include "qevkit/notifications/policy/notification_kind.h"
#include "qevkit/notifications/policy/notification_memory.h"
#include "qevkit/notifications/policy/notification_preferences.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

class Defaults;
class L10n;
struct QevReview;

// The notifications tab without its widgets: the preferences file the
// notification desk reads at each event, the bylaw drift switch in the
// user defaults, the desk's standing conditions and the shared tone. Every
// edit goes through one save step: the whole file is written, and on a
// failure the shown values stay as they were and the reason is kept.
class NotificationsPaneModel {
public:
    struct Parts {
        std::string supportFolder;  // where notification-preferences.json and tone.json live
        Defaults& defaults;         // "bylawDriftAlerts"
        // The desk's standing conditions, copied under its lock.
        std::function<std::map<std::string, StandingCondition>()> standing;
        L10n& l10n;  // switched to a newly saved tone
    };
    explicit NotificationsPaneModel(Parts parts);

    void reload();

    const NotificationPreferences& prefs() const { return prefs_; }
    bool unreadable() const { return unreadable_; }
    const std::optional<std::string>& saveError() const { return saveError_; }
    bool driftOn() const { return driftOn_; }
    const std::map<std::string, StandingCondition>& standing() const { return standing_; }
    Tone tone() const { return tone_; }

    // The nine kinds in the order the card lists them.
    static const std::vector<NotificationKind>& kinds();
    // Spend, team and the assistant: nothing sends them yet, so their rows
    // are dimmed and cannot be changed.
    static bool dimmed(NotificationKind kind);
    static std::string title(NotificationKind kind, const L10n& l10n);
    std::string help(NotificationKind kind, const L10n& l10n) const;
    // Sound and badge show only for a live kind delivered as an alert.
    bool showsOptions(NotificationKind kind) const;

    NotificationDelivery delivery(NotificationKind kind) const;
    void setDelivery(NotificationKind kind, NotificationDelivery delivery);
    void setSound(NotificationKind kind, bool on);
    void setBadge(NotificationKind kind, bool on);
    void reset();

    void setDigestWindow(DigestWindow window);
    void setQuietHoursEnabled(bool on);
    void setQuietStart(int minute);
    void setQuietEnd(int minute);
    void setLetHighThrough(bool on);

    ProjectOverride projectOverride(const std::string& name) const;
    void setProjectOverride(const std::string& name, ProjectOverride value);

    // Saves tone.json and switches the wording; a failure keeps the old tone.
    void setTone(Tone tone);

    // One row per project with a review or an override, by name; the kind
    // of its newest review, none when it only has an override.
    struct ProjectRow {
        std::string name;
        std::optional<HonestState::Kind> kind;
        bool operator==(const ProjectRow&) const = default;
    };
    std::vector<ProjectRow> projectRows(const std::vector<QevReview>& reviews) const;
    // "Reviews can’t finish — <reason>. Since <time>, seen <n>×."
    static std::string standingLine(const StandingCondition& condition, const L10n& l10n);

    static std::string windowTitle(DigestWindow window, const L10n& l10n);
    static std::string overrideTitle(ProjectOverride value, const L10n& l10n);

private:
    bool save(const std::function<void(NotificationPreferences&)>& edit);
    void readDrift();

    Parts parts_;
    NotificationPreferences prefs_ = NotificationPreferences::calm();
    bool unreadable_ = false;
    std::optional<std::string> saveError_;
    bool driftOn_ = true;
    std::map<std::string, StandingCondition> standing_;
    Tone tone_ = Tone::plain;
};

}  // namespace qevkit
