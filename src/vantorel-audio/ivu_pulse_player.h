#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ivukit/voice/speech/ivu_pcm_sink.h"

namespace vantorel {

// Plays the assistant's speech on the sound server straight through
// libpulse, for a server Qt's own audio never saw: Qt looks for it once,
// when it first lists devices, and a server started after that stays
// unknown to it until the application restarts. Chunks play back to back on
// a thread of its own; a chunk at another rate waits for the ones before
// it to play out. The output level is reported as the samples are written
// (the server plays them a short buffer later), at most 30 times a second,
// and none when playing stops; from that thread.
class IvuPulsePlayer final : public ivukit::IvuPCMSink {
public:
    using LevelCallback = std::function<void(std::optional<float>)>;
    // `server`: the server's address; none: libpulse's default one.
    explicit IvuPulsePlayer(LevelCallback onLevel, std::optional<std::string> server = std::nullopt);
    ~IvuPulsePlayer() override;
    IvuPulsePlayer(const IvuPulsePlayer&) = delete;
    IvuPulsePlayer& operator=(const IvuPulsePlayer&) = delete;

    // Whether a server answers there now and takes a playback stream.
    static bool reachable(const std::optional<std::string>& server = std::nullopt);

    // False when no stream could be opened on the server.
    bool enqueue(std::vector<std::int16_t> pcm, double sampleRate) override;
    void stopAll() override;

private:
    struct Chunk {
        int rate = 0;
        std::vector<float> samples;
    };
    struct Stream;

    LevelCallback onLevel_;
    std::optional<std::string> server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Chunk> queue_;
    std::uint64_t stops_ = 0;
    bool playing_ = false;  // written to the server and not yet played out
    bool ending_ = false;
    std::thread worker_;

    void run();
};

}  // namespace vantorel
