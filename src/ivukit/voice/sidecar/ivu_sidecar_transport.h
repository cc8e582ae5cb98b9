#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ivukit {

// The speech output's view of one launch of the voice sidecar.
class IvuSidecarTransport {
public:
    struct Handlers {
        std::function<void(std::string)> line;  // each output line, in order
        std::function<void()> ended;            // once, after the last line
    };
    virtual ~IvuSidecarTransport() = default;
    // Starts the sidecar; the handlers run on the scheduler the transport was
    // given. An error text when nothing could be started.
    virtual std::optional<std::string> start(Handlers handlers) = 0;
    // Writes one request line and its LF: false when it could not be written.
    virtual bool send(const std::string& line) = 0;
    // None while running or before the start.
    virtual std::optional<std::int32_t> exitStatus() const = 0;
    // Asks a running sidecar to end; nothing otherwise.
    virtual void terminate() = 0;
};

}  // namespace ivukit
