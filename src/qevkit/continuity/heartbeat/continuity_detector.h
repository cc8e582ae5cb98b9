#pragma once
#include <optional>
#include <string>

#include "qevkit/continuity/heartbeat/continuity_heartbeat.h"
#include "qevkit/continuity/heartbeat/continuity_verdict.h"
#include "qevkit/continuity/heartbeat/launch_probes.h"
#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit {

class Defaults;

// The launch check and the heartbeat. While the application runs it
// rewrites `<root>/heartbeat.json` every 30 seconds; at a clean quit it
// writes it once more, marked so. At the next launch that file, the
// machine's boot and the process that wrote it settle the verdict, which
// holds for the life of the process. Timers and the recovery task belong
// to the caller; this class only reads, decides and writes.
class ContinuityDetector {
public:
    static constexpr std::size_t kMaxHeartbeatBytes = 4096;
    static constexpr const char* kFileName = "heartbeat.json";
    // Boot times further apart than this belong to different boots.
    static constexpr std::chrono::seconds kBootSlack{300};
    // A beat older than this cannot come from a process that still runs.
    static constexpr std::chrono::seconds kLiveBeatAge{90};
    static constexpr std::chrono::seconds kBeatInterval{30};

    enum class HeartbeatReadKind { heartbeat, absent, unreadable };
    struct HeartbeatRead {
        HeartbeatReadKind kind = HeartbeatReadKind::absent;
        std::optional<ContinuityHeartbeat> beat;
        bool operator==(const HeartbeatRead&) const = default;
    };

    // The flag "continuity.lastBeatNotSaved": true while the latest attempt
    // to write a beat failed or was impossible.
    struct BeatLedger {
        static constexpr const char* kKey = "continuity.lastBeatNotSaved";
        static bool read(const Defaults& defaults);
        // Writes the defaults only when the value changes.
        static void record(Defaults& defaults, bool notSaved);
    };

    ContinuityDetector(std::string root, Defaults& defaults, const Clock& clock, LaunchProbes probes);

    // Settles the verdict, then writes the first beat of this run. Once.
    ContinuityVerdict launch();
    // Settles the verdict and writes nothing: the first beat is then the
    // caller's to write, with `beat`. Once, instead of `launch`.
    ContinuityVerdict settleLaunch();
    const ContinuityVerdict& launchVerdict() const { return verdict_; }
    // One periodic beat with the boot time read at launch; any thread.
    void beat();
    // The clean-quit beat, with the boot time read afresh.
    void markCleanQuit();

    // The verdict from what the launch read: pure.
    static ContinuityVerdict settle(bool ledgerNotSaved, const HeartbeatRead& read, std::optional<TimePoint> bootTime,
                                    TimePoint now, const LaunchProbes& probes);

    static HeartbeatRead readHeartbeatOutcome(const std::string& root);
    static OnboardingFileIO::Result<void> writeHeartbeat(const ContinuityHeartbeat& beat, const std::string& root);

    const std::string& root() const { return root_; }

private:
    void writeAndRecord(std::optional<TimePoint> bootTime, bool cleanQuit);

    std::string root_;
    Defaults& defaults_;
    const Clock& clock_;
    LaunchProbes probes_;
    ContinuityVerdict verdict_;
    std::optional<TimePoint> launchBootTime_;
    std::optional<std::string> bootId_;
    std::optional<std::uint64_t> ownStartTicks_;
};

}  // namespace qevkit
