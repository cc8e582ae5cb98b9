#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/notifications/policy/notification_event.h"
#include "qevkit/notifications/policy/notification_memory.h"
#include "qevkit/notifications/policy/notification_preferences.h"

namespace qevkit {

// The decision for one event.
struct NotificationRoute {
    enum class Kind { post, holdForDigest, drop };
    Kind kind = Kind::drop;
    bool sound = false;
    bool badge = false;
    std::string id;  // notification identifier, for `post`

    static NotificationRoute post(bool sound, bool badge, std::string id) {
        return {Kind::post, sound, badge, std::move(id)};
    }
    static NotificationRoute holdForDigest() { return {Kind::holdForDigest, false, false, {}}; }
    static NotificationRoute drop() { return {}; }
    bool operator==(const NotificationRoute&) const = default;
};

// Keeps notifications calm: a high finding interrupts once per project and
// then, for fifteen minutes, only a real escalation replaces it, silently;
// other alerts are limited per ten minutes; a review that cannot finish is
// told once when it starts and once when it is fixed; everything held goes
// into one digest. Pure functions over the memory handed in.
namespace NotificationPolicy {

inline constexpr std::chrono::seconds kHighEpisode{900};
inline constexpr std::chrono::seconds kRecentWindow{600};
inline constexpr std::size_t kRecentLimit = 3;
inline constexpr std::chrono::seconds kSkewAllowance{60};

NotificationRoute route(const NotificationEvent& event, const NotificationPreferences& preferences,
                        NotificationMemory& memory, TimePoint now, const MinuteOfDay& minuteOfDay);
KindPreference effectiveDelivery(const NotificationEvent& event, const NotificationPreferences& preferences);
bool digestDue(const NotificationMemory& memory, const NotificationPreferences& preferences, TimePoint now);
std::optional<std::vector<NotificationDigestLine>> takeDigest(NotificationMemory& memory);
// Lower-cased letters, marks and numbers, at most 64; "none" when empty.
std::string stableSlug(std::string_view text);

void pruneCap(NotificationMemory& memory, TimePoint now);
void remember(const std::optional<std::vector<std::string>>& fingerprints, const std::string& project, TimePoint now,
              NotificationMemory& memory);
int rank(const NotificationDigestLine& line);

}  // namespace NotificationPolicy

}  // namespace qevkit
