/*
 * Checks on disk whether the voice is in place, and runs its setup script one run at a time.
 * installVoice clears the log and publishes running. Each output line is appended to the log and
 * republished. The exit status then publishes failed or installed before `done` is told. publish
 * stores each state before the listener sees it.
 */
#include "ivukit/voice/install/ivu_voice_installation.h"

#include <sys/stat.h>
#include <unistd.h>

#include "ivukit/voice/install/ivu_setup_run.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

IvuVoiceInstallation::IvuVoiceInstallation(IvuSidecarInstall install, std::string home,
                                           std::shared_ptr<qevkit::Scheduler> scheduler)
    : install_(std::move(install)), home_(std::move(home)), scheduler_(std::move(scheduler)) {}

// The program must exist as a regular file with execute access, the script only needs to exist as
// anything, and the model path must be a folder.
bool IvuVoiceInstallation::voiceInstalled(const IvuSidecarInstall& install) {
    struct stat st {};
    if (::stat(install.python.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(install.python.c_str(), X_OK) != 0)
        return false;
    if (::stat(install.script.c_str(), &st) != 0) return false;
    return ::stat(install.modelDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void IvuVoiceInstallation::publish(IvuInstallState state) {
    state_ = std::move(state);
    if (listener_) listener_(state_);
}

void IvuVoiceInstallation::installVoice(const std::string& script,
                                        const std::optional<std::map<std::string, std::string>>& environment,
                                        std::function<void(bool installed)> done) {
    // A call made during a run is dropped, and its `done` is never called.
    if (state_.kind == IvuInstallState::Kind::running) return;
    log_.clear();
    publish({IvuInstallState::Kind::running, {}, {}});
    const std::map<std::string, std::string> env = environment.value_or(
        std::map<std::string, std::string>{{"HOME", home_}, {"PATH", "/usr/local/bin:/usr/bin:/bin"}});
    // When the object is destroyed alive_ goes with it, and both callbacks then return without
    // touching this.
    std::weak_ptr<bool> alive = alive_;
    IvuSetupRun::start(
        script, env, scheduler_,
        [this, alive](std::string line) {
            if (alive.expired()) return;
            log_.push_back(std::move(line));
            publish({IvuInstallState::Kind::running, log_, {}});
        },
        [this, alive, done = std::move(done)](std::int32_t status) {
            if (alive.expired()) return;
            if (status != 0) {
                // The message is the last output line, or, when there was no output, a localized
                // text carrying the status, such as -1 when the script could not start.
                const std::string message = log_.empty() ? qevkit::L10n::shared().t("qev.ivu.voice.installStopped",
                                                                                    {{"code", std::to_string(status)}})
                                                         : log_.back();
                publish({IvuInstallState::Kind::failed, {}, message});
            } else {
                publish({IvuInstallState::Kind::installed, {}, {}});
            }
            if (done) done(status == 0);
        });
}

}  // namespace ivukit
