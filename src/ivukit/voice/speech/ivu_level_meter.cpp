/*
 * Turns blocks of audio samples into a 0-to-1 loudness. levelOf maps a block's root-mean-square
 * onto decibels between floorDB and 0, and ingest eases the held level toward that target with a
 * time constant chosen by direction. publishIfDue rate-limits reads of the held level against a
 * clock the caller supplies.
 */
#include "ivukit/voice/speech/ivu_level_meter.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

float IvuLevelMeter::levelOf(std::span<const float> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const float s : samples)
        if (std::isfinite(s)) sum += static_cast<double>(s) * s;
    const auto rms = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    // Silence gives 0, since log10 of 0 is minus infinity, and so does a non-finite result.
    if (!(rms > 0) || !std::isfinite(rms)) return 0;
    // Worked example: an rms of 0.1 is -20 dB, so (-20 + 60) / 60 gives 0.667. An rms of 1 gives
    // 1, and anything quieter than -60 dB clamps to 0.
    return std::clamp((20.0f * std::log10(rms) - floorDB) / -floorDB, 0.0f, 1.0f);
}

float IvuLevelMeter::instantaneousLevel(const std::vector<std::int16_t>& samples) {
    std::vector<float> floats(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) floats[i] = static_cast<float>(samples[i]) / 32768.0f;
    return levelOf(floats);
}

float IvuLevelMeter::ingest(std::span<const float> samples, double sampleRate) {
    if (!(sampleRate > 0) || samples.empty()) return level_;
    const float target = levelOf(samples);
    const double constant = level_ < target ? attackSeconds : releaseSeconds;
    const double duration = static_cast<double>(samples.size()) / sampleRate;
    // Worked example: 512 frames at 48000 Hz last about 0.0107 s. Rising, with the 0.03 s attack,
    // step is about 0.30. Falling, with the 0.15 s release, step is about 0.069.
    const double step = 1.0 - std::exp(-duration / constant);
    double next = level_ + (target - level_) * step;
    // Snapping small values to 0 lets a release reach exact zero instead of decaying forever.
    if (next < 0.001) next = 0;
    level_ = static_cast<float>(std::clamp(next, 0.0, 1.0));
    return level_;
}

std::optional<float> IvuLevelMeter::publishIfDue(double nowSeconds) {
    // The first call always publishes. The 1e-9 slack lets calls exactly 1/30 s apart pass despite
    // rounding.
    if (lastPublish_ && nowSeconds - *lastPublish_ < 1.0 / maxPublishHz - 1e-9) return std::nullopt;
    lastPublish_ = nowSeconds;
    return level_;
}

}  // namespace ivukit
