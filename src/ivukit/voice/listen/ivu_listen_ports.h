#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace ivukit {

// The microphone: 16 kHz mono 16-bit frames as they are captured.
class IvuMicEngine {
public:
    using Frames = std::function<void(std::span<const std::int16_t>)>;
    virtual ~IvuMicEngine() = default;
    virtual bool isRunning() const = 0;
    virtual bool tapInstalled() const = 0;
    // Opens the capture device and hands every block of frames to
    // `onFrames` on the capture thread. False when the device will not open;
    // nothing is left running then.
    virtual bool start(Frames onFrames) = 0;
    // Closes the device; nothing happens when it is closed.
    virtual void stop() = 0;
};

// The audio of one utterance on its way to the recogniser. `append` comes
// from the capture thread, `endAudio` from the main thread.
class IvuRecognitionRequest {
public:
    virtual ~IvuRecognitionRequest() = default;
    virtual void append(std::span<const std::int16_t> frames) = 0;
    // No more audio: the recogniser delivers its final text.
    virtual void endAudio() = 0;
};

// A running recognition; once cancelled it delivers nothing more.
class IvuRecognitionTask {
public:
    virtual ~IvuRecognitionTask() = default;
    virtual void cancel() = 0;
};

// An on-device recogniser of English (US).
class IvuRecognizing {
public:
    // Partial texts as they change, then the final one; from any thread.
    using OnText = std::function<void(const std::string& text, bool isFinal)>;
    virtual ~IvuRecognizing() = default;
    virtual bool supportsOnDevice() const = 0;
    virtual std::shared_ptr<IvuRecognitionRequest> makeRequest() = 0;
    virtual std::unique_ptr<IvuRecognitionTask> begin(std::shared_ptr<IvuRecognitionRequest> request,
                                                      OnText onText) = 0;
};

}  // namespace ivukit
