#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivukit {

enum class IvuCallReading { inCall, notInCall, unmeasured };
// Speech waits unless nobody else is capturing.
inline bool holdsSpeech(IvuCallReading reading) { return reading != IvuCallReading::notInCall; }

// Whether another program is capturing from the default microphone now,
// from the sound server's own bookkeeping: no prompt, nothing listened to.
// This process and the programs of this family never count. A read that
// fails holds speech back.
class IvuCallDetector {
public:
    struct DeviceRead {
        enum class Kind { device, none, failed };
        Kind kind = Kind::failed;
        std::uint32_t device = 0;
        bool operator==(const DeviceRead&) const = default;
    };
    struct AudioProcess {
        std::int32_t pid = 0;
        std::optional<std::string> bundleId;  // the family's id, or the program's name
        bool runningInput = false;
        std::optional<std::vector<std::uint32_t>> inputDevices;  // none: unreadable
        bool operator==(const AudioProcess&) const = default;
    };
    struct Probe {
        std::function<DeviceRead()> defaultInput;
        std::function<std::optional<bool>(std::uint32_t device)> runningSomewhere;
        std::function<std::optional<std::vector<AudioProcess>>()> processes;
    };
    static constexpr std::array<std::string_view, 2> ivuBundleIds{"com.marquent.vantorel", "com.marquent.qevpipeline"};

    IvuCallDetector(Probe probe, std::int32_t ownPid) : probe_(std::move(probe)), ownPid_(ownPid) {}
    IvuCallReading read(bool ownCaptureLive) const;

private:
    Probe probe_;
    std::int32_t ownPid_;
};

}  // namespace ivukit
