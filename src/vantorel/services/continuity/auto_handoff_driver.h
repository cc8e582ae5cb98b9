#pragma once
#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/continuity/autohandoff/auto_handoff_rules.h"
#include "qevkit/continuity/batons/bylaw_fingerprints.h"
#include "qevkit/continuity/briefs/continuity_brief.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

class HandoffState;
class LiveState;
class ReviewsState;
class WorkerPool;

// The automatic handoff on the GUI thread: after every live pass ("live-
// poll"), at quit ("quit") and on request ("manual") it decides by the
// user's settings and what changed whether to write; then writes the room
// baton as the latest brief and as the room's baton, the per-project batons
// with their manifests, prunes old batons hourly on the pool, and publishes
// the outcome. Only a complete write moves the trigger state, so a failed
// one is tried again on the next pass. The files are written on the pool,
// except at quit, when no event loop is left to hear back from it: then a
// writer thread of its own makes and writes them from a copy of what the
// hub holds, while the rest of the quit goes on, and the quit waits for it
// before the process ends.
class AutoHandoffDriver : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCleanQuitKey = "vlCleanQuit";
    // How long the quit handoff may spend gathering sub-agent briefs; a
    // brief not reached by then waits for the next run's recovery.
    static constexpr std::chrono::milliseconds kQuitHarvestBudget{1500};

    struct Parts {
        LiveState& live;
        ReviewsState& reviews;
        HandoffState& handoff;
        WorkerPool& pool;
        qevkit::Defaults& defaults;
        std::shared_ptr<const qevkit::Clock> clock;
        std::string supportFolder;
        std::string version;  // empty: "0.0.9"
        // The exchange selected in the session-history view; none while that
        // view is not built.
        std::function<std::optional<qevkit::HandoffExchange>()> selectedExchange;
        // The effective bylaw's fingerprints; none while the bylaws are not built.
        std::function<std::optional<qevkit::BylawFingerprints>()> bylaw;
    };

    explicit AutoHandoffDriver(Parts parts, QObject* parent = nullptr);

    // `done` runs on the GUI thread when this consideration has ended. At
    // "quit" it has ended on return: the quit's writer is started and
    // waited for.
    void maybeAutoHandoff(const std::string& reason, std::function<void()> done = {});
    // The quit's handoff in two halves: the decision, the clean-quit marker
    // and a copy of what the files are made from here; the files made and
    // written on the quit's writer thread.
    void startQuitHandoff();
    // Waits for the quit's writer until `deadline` and takes its outcome as
    // any pass's; false when it had not ended by then (it is left to run,
    // and each file it writes is replaced whole). True at once when no
    // quit's writer was started.
    bool finishQuitHandoff(std::chrono::steady_clock::time_point deadline);
    // Brings the sub-agent briefs of the active lanes up to date, at most 8
    // lanes per pass, one after another on the pool.
    void harvestContinuityBriefs(qevkit::TimePoint now, std::function<void()> done);
    void refreshHistory();

    const std::map<std::string, qevkit::ContinuityBrief>& continuityBriefs() const { return briefs_; }
    const qevkit::AutoHandoffRules::TriggerState& triggerState() const { return trigger_; }
    std::string handoffsFolder() const;
    std::string continuityFolder() const;

private:
    struct QuitWrite;
    // Decides and writes, or at quit starts the quit's writer.
    void consider(const std::string& reason, std::function<void()> done);
    struct Pass {
        qevkit::TimePoint now;
        std::string fingerprint;
        std::string collisionFingerprint;
        std::string version;
        bool atQuit = false;  // written on the quit's writer: no event loop is left
        std::function<void()> done;
    };
    // The room brief and the room's baton; the failure's words.
    static std::optional<std::string> writeRoom(const std::string& room, qevkit::TimePoint now,
                                                const std::string& handoffs, const std::string& continuity);
    static std::optional<std::string> appendBatons(const std::vector<qevkit::ContinuityBaton>& batons,
                                                   qevkit::TimePoint now, const std::string& continuity);
    void writeProjects(const std::shared_ptr<Pass>& pass);
    void fail(const std::string& reason, const std::shared_ptr<Pass>& pass);
    void succeed(const std::shared_ptr<Pass>& pass);
    // What the quit's writer does, from its copy alone.
    static void writeAtQuit(QuitWrite& write);
    void harvestNext(std::vector<qevkit::LiveSession> queue, std::size_t at, qevkit::TimePoint now,
                     std::function<void()> done);

    Parts parts_;
    qevkit::AutoHandoffRules::TriggerState trigger_;
    std::map<std::string, qevkit::ContinuityBrief> briefs_;
    std::map<std::string, qevkit::TimePoint> misses_;
    // The quit's write under way, and the pass it answers.
    std::shared_ptr<QuitWrite> quitWrite_;
    std::shared_ptr<Pass> quitPass_;
};

}  // namespace vantorel
