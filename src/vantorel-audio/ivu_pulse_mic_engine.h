#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ivukit/voice/listen/ivu_listen_ports.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace vantorel {

// The microphone over the sound server (PulseAudio, or PipeWire's PulseAudio
// server): a record stream from the default source at 16 kHz mono 16-bit,
// its frames handed on from the sound server's thread. `server` overrides
// the server address (tests' own server).
class IvuPulseMicEngine final : public ivukit::IvuMicEngine {
public:
    explicit IvuPulseMicEngine(std::optional<std::string> server = std::nullopt);
    ~IvuPulseMicEngine() override;

    bool isRunning() const override { return running_.load(); }
    bool tapInstalled() const override { return running_.load(); }
    // False when there is no server or source, the default source is the
    // monitor of an output, or the stream is refused within two seconds.
    bool start(Frames onFrames) override;
    void stop() override;

    // Whether a capture device exists and opens now: a stream opened and
    // closed again at once.
    static bool captureDeviceOpens(std::optional<std::string> server = std::nullopt);

private:
    struct Capture;
    std::optional<std::string> server_;
    std::unique_ptr<Capture> capture_;
    std::atomic<bool> running_{false};
};

}  // namespace vantorel
