/*
 * Decides at launch how the previous run ended, then keeps the heartbeat file current.
 * settleLaunch gathers the probes, the ledger flag from the defaults and the previous heartbeat
 * file, and hands them to the pure settle. launch then writes this run's first beat, and that
 * order matters: the old file is judged before it is overwritten. beat and markCleanQuit both go
 * through writeAndRecord, which builds a new heartbeat, writes it and records in the defaults
 * whether the write failed. The boot id and own start ticks captured at launch go into each later
 * beat, and beat also reuses the launch boot time.
 */
#include "qevkit/continuity/heartbeat/continuity_detector.h"

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

bool ContinuityDetector::BeatLedger::read(const Defaults& defaults) { return defaults.boolean(kKey).value_or(false); }

void ContinuityDetector::BeatLedger::record(Defaults& defaults, bool notSaved) {
    // Skipping an unchanged value keeps repeated successful beats from rewriting the defaults each
    // time.
    if (read(defaults) == notSaved) return;
    defaults.set(kKey, notSaved);
}

ContinuityDetector::ContinuityDetector(std::string root, Defaults& defaults, const Clock& clock, LaunchProbes probes)
    : root_(std::move(root)), defaults_(defaults), clock_(clock), probes_(std::move(probes)) {}

ContinuityDetector::HeartbeatRead ContinuityDetector::readHeartbeatOutcome(const std::string& root) {
    // A file that is present but does not decode counts as unreadable, not absent, so settle
    // answers unmeasured instead of none.
    const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(root + "/" + kFileName, kMaxHeartbeatBytes);
    switch (read.kind) {
        case QevSafeRead::Outcome::Kind::data: {
            auto beat = ContinuityHeartbeat::decode(read.bytes);
            if (!beat) return {HeartbeatReadKind::unreadable, std::nullopt};
            return {HeartbeatReadKind::heartbeat, std::move(beat)};
        }
        case QevSafeRead::Outcome::Kind::absent: return {HeartbeatReadKind::absent, std::nullopt};
        // Every other outcome of the safe read is treated as unreadable.
        default: return {HeartbeatReadKind::unreadable, std::nullopt};
    }
}

OnboardingFileIO::Result<void> ContinuityDetector::writeHeartbeat(const ContinuityHeartbeat& beat,
                                                                  const std::string& root) {
    return OnboardingFileIO::writePrivately(beat.encode(), root + "/" + kFileName);
}

ContinuityVerdict ContinuityDetector::settle(bool ledgerNotSaved, const HeartbeatRead& read,
                                             std::optional<TimePoint> bootTime, TimePoint now,
                                             const LaunchProbes& probes) {
    // When the latest write failed, the file on disk may predate the last run's final beats, so it
    // proves nothing and is not consulted.
    if (ledgerNotSaved) return ContinuityVerdict::unmeasured();
    if (read.kind == HeartbeatReadKind::absent) return ContinuityVerdict::none();
    if (read.kind == HeartbeatReadKind::unreadable || !read.beat) return ContinuityVerdict::unmeasured();
    const ContinuityHeartbeat& h = *read.beat;
    if (h.cleanQuit) return ContinuityVerdict::none();
    // Without the current boot time a reboot can be neither confirmed nor ruled out, so an unclean
    // beat counts as the process dying.
    if (!bootTime) return ContinuityVerdict::vantorelDied(h.writtenAt);
    // The absolute distance between the two boot times. For example, a beat boot time of 1000 s
    // against a current one of 1200 s gives 200 s, within the 300 s slack, so it is the same boot
    // unless the ids differ; 1400 s gives 400 s, which is a reboot.
    const auto apart = *bootTime > h.kernBoottime ? *bootTime - h.kernBoottime : h.kernBoottime - *bootTime;
    // A different boot id is a reboot however close the boot times lie.
    const std::optional<std::string> bootId = probes.bootId ? probes.bootId() : std::nullopt;
    const bool otherBoot = h.bootId && bootId && *h.bootId != *bootId;
    // A boot later than the last beat means the machine restarted after that beat was written.
    if (*bootTime > h.writtenAt || apart > kBootSlack || otherBoot)
        return ContinuityVerdict::reboot(*bootTime, h.writtenAt);
    // The writer can only still be running if its beat is at most 90 s old, its pid is valid and
    // the probe finds that pid alive. A beat written 60 s ago by a live pid goes on to the tick
    // check; one written 120 s ago does not.
    if (now - h.writtenAt <= kLiveBeatAge && h.vlPid >= 1 && probes.presence &&
        probes.presence(h.vlPid) == LaunchProbes::Presence::alive) {
        // The pid may have been handed to another process since: only the
        // same start tick makes it the same process.
        const std::optional<std::uint64_t> ticks = probes.startTicks ? probes.startTicks(h.vlPid) : std::nullopt;
        // When either side lacks start ticks, the live pid is given the benefit of the doubt and
        // counts as the previous run still going.
        if (!h.startTicks || !ticks || *ticks == *h.startTicks) return ContinuityVerdict::none();
    }
    // Reached for a stale beat, a pid that is gone, or a live pid whose start ticks differ.
    return ContinuityVerdict::vantorelDied(h.writtenAt);
}

ContinuityVerdict ContinuityDetector::launch() {
    settleLaunch();
    // The previous run's file is replaced only now that its verdict stands.
    beat();
    return verdict_;
}

ContinuityVerdict ContinuityDetector::settleLaunch() {
    launchBootTime_ = probes_.bootTime ? probes_.bootTime() : std::nullopt;
    bootId_ = probes_.bootId ? probes_.bootId() : std::nullopt;
    // Without an ownPid probe the pid is 0, for which the system startTicks probe returns none.
    const std::int32_t pid = probes_.ownPid ? probes_.ownPid() : 0;
    ownStartTicks_ = probes_.startTicks ? probes_.startTicks(pid) : std::nullopt;
    const TimePoint now = clock_.now();
    const bool ledger = BeatLedger::read(defaults_);
    // With the ledger set the file is not read at all; the default HeartbeatRead is never looked
    // at, because settle checks the ledger first.
    const HeartbeatRead read = ledger ? HeartbeatRead{} : readHeartbeatOutcome(root_);
    verdict_ = settle(ledger, read, launchBootTime_, now, probes_);
    return verdict_;
}

void ContinuityDetector::beat() { writeAndRecord(launchBootTime_, false); }

// The boot time is read afresh here, while the boot id and start ticks are the ones captured at
// launch.
void ContinuityDetector::markCleanQuit() { writeAndRecord(probes_.bootTime ? probes_.bootTime() : std::nullopt, true); }

void ContinuityDetector::writeAndRecord(std::optional<TimePoint> bootTime, bool cleanQuit) {
    // With no boot time no heartbeat can be built, so the ledger is marked not saved and the next
    // launch answers unmeasured.
    if (!bootTime) {
        BeatLedger::record(defaults_, true);
        return;
    }
    ContinuityHeartbeat beat;
    beat.kernBoottime = *bootTime;
    beat.vlPid = probes_.ownPid ? probes_.ownPid() : 0;
    beat.writtenAt = clock_.now();
    beat.cleanQuit = cleanQuit;
    beat.startTicks = ownStartTicks_;
    beat.bootId = bootId_;
    // The ledger becomes true when the write returns no value and false after a successful write.
    BeatLedger::record(defaults_, !writeHeartbeat(beat, root_).has_value());
}

}  // namespace qevkit
