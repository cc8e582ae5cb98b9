#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/voice/sidecar/ivu_sidecar_install.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// Where a run of the voice setup script stands.
struct IvuInstallState {
    enum class Kind { idle, running, failed, installed };
    Kind kind = Kind::idle;
    std::vector<std::string> lines;  // running
    std::string message;             // failed
    bool operator==(const IvuInstallState&) const = default;
};

// Whether the voice is installed, and the one run at a time of its setup
// script, published line by line. Runs on the scheduler's thread.
class IvuVoiceInstallation {
public:
    IvuVoiceInstallation(IvuSidecarInstall install, std::string home, std::shared_ptr<qevkit::Scheduler> scheduler);

    // The program is an executable file, the voice map a file and the model
    // folder a folder; read from the disk on every call.
    static bool voiceInstalled(const IvuSidecarInstall& install);
    bool voiceInstalled() const { return voiceInstalled(install_); }
    const IvuSidecarInstall& voiceInstall() const { return install_; }

    // Runs `script` with `environment`, or with HOME and a plain PATH alone.
    // Nothing while a run is going on. `done` gets whether it installed.
    void installVoice(const std::string& script, const std::optional<std::map<std::string, std::string>>& environment,
                      std::function<void(bool installed)> done);
    const IvuInstallState& state() const { return state_; }
    const std::vector<std::string>& log() const { return log_; }
    void onChange(std::function<void(const IvuInstallState&)> listener) { listener_ = std::move(listener); }

private:
    IvuSidecarInstall install_;
    std::string home_;
    std::shared_ptr<qevkit::Scheduler> scheduler_;
    IvuInstallState state_;
    std::vector<std::string> log_;
    std::function<void(const IvuInstallState&)> listener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void publish(IvuInstallState state);
};

}  // namespace ivukit
