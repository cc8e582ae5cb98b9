#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/queue/notify_item.h"

namespace qevkit::QevNotifyQueue {

// The desk's answer for one drop.
struct Route {
    enum class Kind { banner, noBanner, later };
    Kind kind = Kind::noBanner;
    std::string title;
    std::string body;
    std::string key;  // groups drops into one banner; the system request's identifier
    bool sound = false;
    std::optional<std::int64_t> badge;

    static Route banner(std::string title, std::string body, std::string key, bool sound,
                        std::optional<std::int64_t> badge) {
        return {Kind::banner, std::move(title), std::move(body), std::move(key), sound, badge};
    }
    static Route noBanner() { return {}; }
    static Route later() { return {Kind::later, {}, {}, {}, false, std::nullopt}; }
    bool operator==(const Route&) const = default;
};

// One finding banner for the system's notification service.
struct FindingBanner {
    std::string id;
    std::string title;
    std::string body;
    std::string deepLink;
    bool sound = false;
    std::optional<std::string> requestIdentifier;  // none: "qev-" + id
    std::optional<std::int64_t> badge;
    std::string thread = "qev-findings";
    bool operator==(const FindingBanner&) const = default;
};

// One routed drop waiting in its group.
struct PendingBanner {
    Item item;
    std::string title;
    std::string body;
    std::string link;
    bool sound = false;
    std::optional<std::int64_t> badge;
    std::string shownKey;
    std::string shownIdKey;
};

// One banner for a group: the last one's texts, sound when any asked for it,
// the last badge given.
std::optional<PendingBanner> coalesced(const std::vector<PendingBanner>& banners);

struct DrainCollaborators {
    // Whether notifications of an analysis domain are on; none: all are.
    std::function<bool(const std::string& domain)> domainFilter;
    // Posts one banner; whether the system took it. A banner that was not
    // taken counts as never shown.
    std::function<bool(const FindingBanner& banner)> postFinding;
    // Decides the route of a new drop; none: each drop is posted directly.
    std::function<Route(const Item& item, TimePoint now)> router;
    // Hands a posted drop to the assistant.
    std::function<void(const Item& item)> handToAssistant;
    LinkNormalizer normalizeLink;
};

inline constexpr std::size_t kPostedKeyLimit = 400;

// One pass over the queue: new drops become banners now, wait, or are
// finished without one; every handled file is settled and the queue and the
// claims pruned. `posted` is the caller's memory of handled drops across
// passes. The number of drops handled as new.
int drainAndPost(const std::string& supportFolder, std::set<std::string>& posted, bool post,
                 const DrainCollaborators& collaborators, TimePoint now);

}  // namespace qevkit::QevNotifyQueue
