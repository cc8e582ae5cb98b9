#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "ivukit/voice/speech/ivu_pcm_sink.h"

namespace vantorel {

// Plays through the output its probe finds. The answer is kept, so the
// probe runs once, not for every chunk; an answer of none is asked again at
// the next utterance, so a sound server that starts after the application
// is found without a restart. An output that refuses a chunk is forgotten
// the same way. Safe from any thread.
class IvuProbedSink final : public ivukit::IvuPCMSink {
public:
    // None: no output can play now.
    using Probe = std::function<std::shared_ptr<ivukit::IvuPCMSink>()>;
    explicit IvuProbedSink(Probe probe) : probe_(std::move(probe)) {}

    void prepare() override;
    bool enqueue(std::vector<std::int16_t> pcm, double sampleRate) override;
    void stopAll() override;

private:
    Probe probe_;
    std::mutex mutex_;
    std::shared_ptr<ivukit::IvuPCMSink> found_;
    bool probed_ = false;
};

}  // namespace vantorel
