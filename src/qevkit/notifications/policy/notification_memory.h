#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/policy/notification_kind.h"

namespace qevkit {

struct StandingCondition {
    TimePoint since;
    TimePoint lastSeen;
    std::int64_t count = 1;
    IncompleteReason reason = IncompleteReason::other;
    bool operator==(const StandingCondition&) const = default;
};

struct NotificationDigestLine {
    enum class Topic { findings, reviewIncompleteBegan, reviewResumed, laneBus, bylawDrift, other, seatDied };
    Topic topic = Topic::findings;
    NotificationKind kind = NotificationKind::findingHigh;
    std::optional<std::string> project;
    std::int64_t count = 1;
    std::optional<IncompleteReason> reason;
    TimePoint firstAt;
    TimePoint lastAt;
    bool operator==(const NotificationDigestLine&) const = default;
};

inline constexpr EnumName<NotificationDigestLine::Topic> kDigestTopicNames[] = {
    {NotificationDigestLine::Topic::findings, "findings"},
    {NotificationDigestLine::Topic::reviewIncompleteBegan, "reviewIncompleteBegan"},
    {NotificationDigestLine::Topic::reviewResumed, "reviewResumed"},
    {NotificationDigestLine::Topic::laneBus, "laneBus"},
    {NotificationDigestLine::Topic::bylawDrift, "bylawDrift"},
    {NotificationDigestLine::Topic::other, "other"},
    {NotificationDigestLine::Topic::seatDied, "seatDied"}};
constexpr std::span<const EnumName<NotificationDigestLine::Topic>> enumNames(NotificationDigestLine::Topic) {
    return kDigestTopicNames;
}
static_assert(isNameTable(kDigestTopicNames));

// What the policy remembers between events (kept by the desk, saved as
// notify-memory.json): episodes of high alerts, the recent alert rate,
// standing conditions, the pending digest and the unseen count.
struct NotificationMemory {
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxBytes = 1'048'576;

    int version = kVersion;
    std::map<std::string, TimePoint> lastHighAlert;
    std::vector<TimePoint> recentAlerts;
    std::map<std::string, StandingCondition> standing;
    std::map<std::string, NotificationDigestLine> digest;
    std::int64_t unseenAlerts = 0;
    std::optional<std::map<std::string, std::string>> completeBanner;
    std::optional<std::map<std::string, std::map<std::string, TimePoint>>> seenHighFingerprints;

    bool operator==(const NotificationMemory&) const = default;

    static std::string path(const std::string& supportFolder);
    // A fresh memory for anything but a good file of version 1.
    static NotificationMemory load(const std::string& supportFolder);
    // Private (0600) and atomic; whether the file was written.
    bool save(const std::string& supportFolder) const;

    // Dates in the file: seconds since 2001-01-01 00:00:00 UTC.
    static double referenceSeconds(TimePoint when);
    static TimePoint fromReferenceSeconds(double seconds);
};

}  // namespace qevkit
