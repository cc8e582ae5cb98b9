#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/policy/notification_event.h"
#include "qevkit/notifications/policy/notification_policy.h"

namespace qevkit {

class Defaults;
class Scheduler;

// Notices, without any screen open, when a copy of the bylaw written into an
// agent's file stops matching or disappears, and says so once per change.
// It reads only: nothing is written into agent files and nothing repaired.
namespace BylawDriftAlerts {

inline constexpr const char* kEnabledKey = "bylawDriftAlerts";
inline constexpr const char* kMemoryKey = "bylawDriftAlerts.seen.v1";
inline constexpr std::chrono::seconds kInterval{300};

enum class Seen { written, drifted, missing };

struct Alert {
    BylawInstallTarget target = BylawInstallTarget::vlMirror;
    std::string tool;
    std::string path;
    Seen seen = Seen::drifted;
    bool operator==(const Alert&) const = default;
};

// Target raw value -> what the last sweep saw.
using Memory = std::map<std::string, Seen>;

struct Evaluation {
    std::vector<Alert> alerts;
    Memory next;
};
Evaluation evaluate(const Memory& previous, const std::vector<BylawReachRow>& rows);

Memory loadMemory(const Defaults& defaults);
void saveMemory(const Memory& memory, Defaults& defaults);

struct Banner {
    std::string title;
    std::string body;
    bool operator==(const Banner&) const = default;
};
// Paths under `home` are shown from "~".
std::optional<Banner> banner(const std::vector<Alert>& alerts, const std::string& home);

using Measure = std::function<std::vector<BylawReachRow>()>;
using Post = std::function<void(const std::string& id, const std::string& title, const std::string& body)>;

// One sweep: nothing at all while alerts are off; otherwise measure, judge,
// remember and post one banner for what changed into a bad state.
std::vector<Alert> tick(Defaults& defaults, const Measure& measure, const Post& post, const std::string& home,
                        TimePoint now);

// The event every drift banner is routed as.
NotificationEvent event();

// What a drift banner hands the desktop after the user's policy let it
// through: at most 80 and 240 characters, the thread and link fixed.
struct ShownBanner {
    std::string requestIdentifier;
    std::string title;
    std::string body;
    bool sound = false;
    std::string thread = "bylaw-drift";
    std::string deepLink = "bylaw";
    bool operator==(const ShownBanner&) const = default;
};
// Routes each banner under the user's notification policy and shows the
// ones to post now.
Post postThroughPolicy(std::function<NotificationRoute(const NotificationEvent&, TimePoint)> route,
                       std::function<void(const ShownBanner&)> show, std::shared_ptr<const Clock> clock);

}  // namespace BylawDriftAlerts

// Sweeps on a timer for the life of the process. The timer runs on the
// scheduler; each sweep runs in the background.
class BylawDriftWatcher {
public:
    struct Collaborators {
        Scheduler& scheduler;
        std::function<void(std::function<void()>)> runInBackground;
        Defaults& defaults;
        BylawDriftAlerts::Measure measure;
        BylawDriftAlerts::Post post;
        std::string home;
        std::shared_ptr<const Clock> clock;
    };
    explicit BylawDriftWatcher(Collaborators c);
    ~BylawDriftWatcher();
    BylawDriftWatcher(const BylawDriftWatcher&) = delete;
    BylawDriftWatcher& operator=(const BylawDriftWatcher&) = delete;

    // One sweep now, then one every `interval`; a second call does nothing.
    void startWatching(std::chrono::seconds interval);
    bool watching() const { return interval_.has_value(); }

private:
    void sweep();
    void schedule();

    Collaborators c_;
    std::optional<std::chrono::seconds> interval_;
    std::uint64_t timer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qevkit
