#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ivukit {

// The 0-to-1 loudness of the assistant's speech: a block's root-mean-square
// on a decibel scale from -60 dB, smoothed with a fast attack and a slower
// release, published at most 30 times a second. A plain value.
class IvuLevelMeter {
public:
    static constexpr float floorDB = -60;
    static constexpr double attackSeconds = 0.03;
    static constexpr double releaseSeconds = 0.15;
    static constexpr int maxPublishHz = 30;

    float level() const { return level_; }
    void reset() {
        level_ = 0;
        lastPublish_.reset();
    }
    float ingest(std::span<const float> samples, double sampleRate);
    // The level to publish, or none when the last publish was too recent.
    std::optional<float> publishIfDue(double nowSeconds);

    static float levelOf(std::span<const float> samples);
    static float instantaneousLevel(const std::vector<std::int16_t>& samples);

private:
    float level_ = 0;
    std::optional<double> lastPublish_;
};

}  // namespace ivukit
