#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ivukit/voice/coordinator/ivu_drop.h"
#include "ivukit/voice/settings/ivu_settings.h"
#include "ivukit/wording/spoken/ivu_line.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// Words a notification line; none when there is nothing to say.
class IvuNotifyNarrating {
public:
    virtual ~IvuNotifyNarrating() = default;
    virtual std::optional<IvuLine> line(const IvuNotifyUtterance& utterance, const IvuSettings& settings) = 0;
};

// The one place that decides what is said and when: each notification is
// taken once (the last 1024 keys remembered), urgent ones are said at once,
// the rest gathered into one summary after 30 s; quiet hours and calls are
// kept, at most six notification lines go out in ten minutes (then one
// overflow line), and every line goes through one queue in order, so two
// never overlap. Runs on the scheduler's thread.
class IvuCoordinator {
public:
    static constexpr std::chrono::seconds coalesceWindow{30};
    static constexpr int rateLimit = 6;
    static constexpr std::chrono::seconds rateWindow{600};
    static constexpr std::size_t rememberedKeys = 1024;

    struct Collaborators {
        std::function<IvuSettings()> settings;
        std::shared_ptr<IvuNotifyNarrating> narrator;  // none: no notification is spoken
        // Says one line and calls `done` when it is over (never fails).
        std::function<void(const IvuLine&, std::function<void()> done)> speaker;
        std::function<bool()> isInCall;
        std::shared_ptr<const qevkit::Clock> clock;
        // The local minute of the day of an instant.
        std::function<int(qevkit::TimePoint)> minuteOfDay;
        bool autoFlush = true;
        std::function<void()> onCancel;
    };

    IvuCoordinator(Collaborators collaborators, std::shared_ptr<qevkit::Scheduler> scheduler);
    ~IvuCoordinator();

    void notify(const IvuDrop& drop);
    void flushCoalesced();
    // Queued whatever the notification settings say.
    void say(const IvuLine& line);
    // Skips everything queued and held; the line being said is stopped by
    // `onCancel`.
    void cancelAll();
    // `done` runs once the queue has run dry (at once when it has).
    void idle(std::function<void()> done);

    static bool isQuiet(int minuteOfDay, const IvuSettings& settings);
    // The local minute of the day, for the application.
    static int localMinuteOfDay(qevkit::TimePoint instant);

private:
    using LineMaker = std::function<std::optional<IvuLine>(const IvuSettings&)>;
    struct Queued {
        LineMaker make;
        std::uint64_t generation = 0;
    };

    Collaborators c_;
    std::shared_ptr<qevkit::Scheduler> scheduler_;
    std::set<std::string> seen_;
    std::deque<std::string> seenOrder_;
    std::vector<IvuDrop> batch_;
    bool flushArmed_ = false;
    std::deque<qevkit::TimePoint> spokenAt_;
    bool overflowSaid_ = false;
    std::uint64_t generation_ = 0;
    std::deque<Queued> queue_;
    bool speaking_ = false;
    std::vector<std::function<void()>> idleWaiters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    bool remember(const std::string& key);
    bool isQuietNow(const IvuSettings& settings) const;
    void hold(const IvuDrop& drop);
    void armFlush();
    void deliverNotification(IvuNotifyUtterance utterance);
    void enqueue(LineMaker make);
    void speakNext();
};

}  // namespace ivukit
