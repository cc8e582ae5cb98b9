/*
 * Decides whether another program is capturing from the default input by walking the probe's three
 * reads in order: the default device, then whether that device runs anywhere, then the per-process
 * list. A missing probe function counts as a failed read, and a failed read gives `unmeasured`.
 */
#include "ivukit/voice/calls/ivu_call_detector.h"

#include <algorithm>

namespace ivukit {

IvuCallReading IvuCallDetector::read(bool ownCaptureLive) const {
    const DeviceRead input = probe_.defaultInput ? probe_.defaultInput() : DeviceRead{};
    if (input.kind == DeviceRead::Kind::none) return IvuCallReading::notInCall;
    if (input.kind == DeviceRead::Kind::failed) return IvuCallReading::unmeasured;
    const std::optional<bool> running = probe_.runningSomewhere ? probe_.runningSomewhere(input.device) : std::nullopt;
    if (!running) return IvuCallReading::unmeasured;
    if (!*running) return IvuCallReading::notInCall;
    const std::optional<std::vector<AudioProcess>> processes = probe_.processes ? probe_.processes() : std::nullopt;
    // Without the process list, a running device is blamed on another program only when this
    // process is not capturing itself, because the two cannot be told apart.
    if (!processes) return ownCaptureLive ? IvuCallReading::unmeasured : IvuCallReading::inCall;
    for (const AudioProcess& process : *processes) {
        if (!process.runningInput || process.pid == ownPid_) continue;
        // A process whose device list is unreadable still counts. Only a readable list that lacks
        // the default device excludes it.
        if (process.inputDevices &&
            std::ranges::find(*process.inputDevices, input.device) == process.inputDevices->end())
            continue;
        if (process.bundleId && std::ranges::find(ivuBundleIds, *process.bundleId) != ivuBundleIds.end()) continue;
        return IvuCallReading::inCall;
    }
    return IvuCallReading::notInCall;
}

}  // namespace ivukit
