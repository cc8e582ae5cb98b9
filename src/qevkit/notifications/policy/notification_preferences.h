#pragma once
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/notifications/policy/notification_kind.h"

namespace qevkit {

struct KindPreference {
    NotificationDelivery delivery = NotificationDelivery::digest;
    bool sound = false;
    bool badge = false;
    bool operator==(const KindPreference&) const = default;
};

// The minute of the day (0 to 1,439) of a moment in the user's time zone.
using MinuteOfDay = std::function<int(TimePoint)>;
// From the process's local time zone.
int localMinuteOfDay(TimePoint when);

struct QuietHours {
    bool enabled = false;
    int startMinute = 1320;  // inclusive
    int endMinute = 480;     // exclusive
    bool letHighThrough = false;
    bool operator==(const QuietHours&) const = default;

    // Equal ends are an empty span; a span may wrap over midnight.
    bool contains(TimePoint when, const MinuteOfDay& minuteOfDay) const;
};

std::chrono::seconds windowLength(DigestWindow window);

// The user's standing choices about notifications, kept in
// notification-preferences.json in the support folder.
struct NotificationPreferences {
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxBytes = 262'144;

    int version = kVersion;
    // Only kinds the user changed; unknown names are kept and written back.
    std::map<std::string, KindPreference> kinds;
    std::map<std::string, ProjectOverride> projects;
    DigestWindow digestWindow = DigestWindow::hour;
    QuietHours quietHours;

    bool operator==(const NotificationPreferences&) const = default;

    static const NotificationPreferences& calm();

    using Reading = struct PreferencesReading;

    static std::string path(const std::string& supportFolder);
    static Reading read(const std::string& supportFolder);
    // The loaded value, or calm for a missing or unusable file.
    static NotificationPreferences readOrCalm(const std::string& supportFolder);
    // Private (0600), atomic; the reason when it could not be written.
    std::expected<void, PrivateWriteFailure> save(const std::string& supportFolder) const;

    KindPreference preference(NotificationKind kind) const;
    void set(const KindPreference& preference, NotificationKind kind);
};

// What a read found; `value` is calm unless the file was loaded.
struct PreferencesReading {
    enum class Kind { loaded, absent, unreadable };
    Kind kind = Kind::absent;
    NotificationPreferences value;
    bool operator==(const PreferencesReading&) const = default;
};

}  // namespace qevkit
