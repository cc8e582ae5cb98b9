/*
 * Sends chunks to whatever output the probe returns and keeps that output under the mutex. prepare
 * clears the probed flag only when no output is kept, so the next enqueue probes again. An output
 * that refuses a chunk is dropped, so it is probed for anew as well.
 */
#include "vantorel/services/voice/ivu_probed_sink.h"

namespace vantorel {

void IvuProbedSink::prepare() {
    std::lock_guard lock(mutex_);
    if (!found_) probed_ = false;
}

bool IvuProbedSink::enqueue(std::vector<std::int16_t> pcm, double sampleRate) {
    // Empty chunks and non-positive or NaN rates count as played and never trigger a probe.
    if (pcm.empty() || !(sampleRate > 0)) return true;
    std::shared_ptr<ivukit::IvuPCMSink> output;
    {
        std::lock_guard lock(mutex_);
        if (!probed_) {
            probed_ = true;
            found_ = probe_ ? probe_() : nullptr;
        }
        output = found_;
    }
    if (!output) return false;
    if (output->enqueue(std::move(pcm), sampleRate)) return true;
    std::lock_guard lock(mutex_);
    // The output is cleared only if no other thread replaced it meanwhile.
    if (found_ == output) found_.reset();
    return false;
}

void IvuProbedSink::stopAll() {
    std::shared_ptr<ivukit::IvuPCMSink> output;
    {
        std::lock_guard lock(mutex_);
        output = found_;
    }
    if (output) output->stopAll();
}

}  // namespace vantorel
