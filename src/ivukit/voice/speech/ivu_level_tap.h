#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "ivukit/voice/speech/ivu_level_meter.h"

namespace ivukit {

// The output level measured as the audio plays, not as it is queued: the
// samples wait here until the device has played them, then go through the
// level meter 512 frames at a time, each block timed by its first frame's
// place in the playback. Nothing queued, nothing measured. A plain value;
// the player guards it.
class IvuLevelTap {
public:
    static constexpr std::size_t blockFrames = 512;

    // A new playback at this rate: sample time 0, nothing queued, level 0.
    void restart(double sampleRate);
    // Samples queued after the rest.
    void queued(std::span<const float> samples);
    // The device has now played this many frames since the restart: every
    // whole block within them is measured. The level to report, when one is
    // due (the latest, when several blocks fell due at once).
    std::optional<float> played(std::uint64_t frames);
    // Played to the end: the tail shorter than a block is dropped and the
    // meter goes back to 0; the sample time runs on.
    void stop();

    float level() const { return meter_.level(); }
    double sampleRate() const { return rate_; }
    std::size_t waiting() const { return waiting_.size(); }

private:
    IvuLevelMeter meter_;
    double rate_ = 0;
    std::deque<float> waiting_;   // queued, not yet measured
    std::uint64_t measured_ = 0;  // frames measured since the restart
};

}  // namespace ivukit
