#pragma once
#include <cstdint>
#include <vector>

namespace ivukit {

// A consumer of 16-bit mono audio, normally the audio player.
class IvuPCMSink {
public:
    virtual ~IvuPCMSink() = default;
    // An utterance is about to be played.
    virtual void prepare() {}
    // Plays the samples after what is queued. False when no output device
    // could take them (the audio is dropped).
    virtual bool enqueue(std::vector<std::int16_t> pcm, double sampleRate) = 0;
    // Stops at once and drops the queue; callable from any thread.
    virtual void stopAll() = 0;
};

}  // namespace ivukit
