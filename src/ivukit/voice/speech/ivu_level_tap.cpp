/*
 * Holds queued output samples and feeds them to an IvuLevelMeter only once the device reports that
 * it has played them. queued appends samples, played drains whole 512-frame blocks, and restart
 * and stop reset the meter. measured_ counts frames consumed since the restart and also serves as
 * each block's timestamp for publishIfDue.
 */
#include "ivukit/voice/speech/ivu_level_tap.h"

#include <vector>

namespace ivukit {

void IvuLevelTap::restart(double sampleRate) {
    rate_ = sampleRate;
    measured_ = 0;
    waiting_.clear();
    meter_.reset();
}

void IvuLevelTap::queued(std::span<const float> samples) {
    waiting_.insert(waiting_.end(), samples.begin(), samples.end());
}

std::optional<float> IvuLevelTap::played(std::uint64_t frames) {
    if (!(rate_ > 0)) return std::nullopt;
    std::optional<float> due;
    std::vector<float> block(blockFrames);
    // A block is measured only when it is fully queued and its last frame has played. With
    // measured_ at 0 and frames at 1000, one block goes, and the next waits until frames reaches
    // 1024.
    while (waiting_.size() >= blockFrames && frames >= measured_ + blockFrames) {
        std::copy(waiting_.begin(), waiting_.begin() + blockFrames, block.begin());
        waiting_.erase(waiting_.begin(), waiting_.begin() + blockFrames);
        meter_.ingest(block, rate_);
        // The publish time is the block's first frame in seconds. When several blocks are due, the
        // later levels overwrite the earlier ones.
        if (const std::optional<float> level = meter_.publishIfDue(static_cast<double>(measured_) / rate_)) due = level;
        measured_ += blockFrames;
    }
    return due;
}

void IvuLevelTap::stop() {
    // The tail shorter than a block has played too: the next block's time
    // starts after it.
    measured_ += waiting_.size();
    waiting_.clear();
    meter_.reset();
}

}  // namespace ivukit
