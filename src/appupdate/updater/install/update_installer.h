#pragma once
#include <sys/types.h>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "appupdate/updater/install/gate_refusal.h"
#include "appupdate/updater/install/install_refusal.h"

namespace qevkit {
class ProcessStarting;
}

namespace appupdate {

// What the controller drives; a substitute takes its place in its tests.
class UpdateInstalling {
public:
    virtual ~UpdateInstalling() = default;
    virtual std::optional<InstallRefusal> preflight() const = 0;
    // A stop requested through `stop` ends the staging early, leaving nothing
    // staged.
    virtual std::expected<StagedUpdate, InstallRefusal> stage(const std::string& archive, const std::string& version,
                                                              const std::string& build, std::stop_token stop) const = 0;
    virtual std::expected<void, InstallRefusal> install(const StagedUpdate& staged) const = 0;
    virtual void discard(const StagedUpdate& staged) const = 0;
    // True when the helper that starts the new copy once this process has
    // ended was started (and the application asked to quit).
    virtual bool relaunch() const = 0;
};

// The install is the folder that holds bin/vantorel. Only one that sits
// directly in one of `applicationsFolders` (/opt, ~/.local/opt) updates
// itself. A new copy is unpacked into a private .vantorel-update-<uuid>
// folder beside it, verified, and exchanged with the install in one
// renameat2(RENAME_EXCHANGE); a copy that fails its check afterwards is
// exchanged back.
class UpdateInstaller final : public UpdateInstalling {
public:
    using Gate = std::function<std::expected<void, GateRefusal>(const std::string& app, const std::string& identifier,
                                                                const std::string& teamId)>;

    struct Config {
        std::string installedApp;
        std::string bundleId;
        std::optional<std::string> teamId;
        std::string currentVersion;
        std::string currentBuild;
        std::vector<std::string> applicationsFolders;
        Gate gate;
        // Starts the relaunch helper (a runner allowed /bin/sh).
        const qevkit::ProcessStarting* starter = nullptr;
        // Asks the application to quit, once the helper runs.
        std::function<void()> requestQuit;
        std::chrono::seconds relaunchWait{60};
    };

    explicit UpdateInstaller(Config config);

    // /opt and <home>/.local/opt.
    static std::vector<std::string> defaultApplicationsFolders(const std::string& home);
    static std::optional<InstallRefusal> preflight(const std::string& installedApp,
                                                   const std::optional<std::string>& teamId,
                                                   const std::vector<std::string>& applicationsFolders);
    // /bin/sh's arguments: "-c", the script, "vl-relaunch", the pid, the install.
    static std::vector<std::string> relaunchArguments(pid_t pid, const std::string& app, std::chrono::seconds wait);

    std::optional<InstallRefusal> preflight() const override;
    // Honours a stop between the archive's entries and before the gate; a
    // stopped staging is refused as `imageUnreadable` with the text "stopped"
    // and its folder removed.
    std::expected<StagedUpdate, InstallRefusal> stage(const std::string& archive, const std::string& version,
                                                      const std::string& build, std::stop_token stop) const override;
    std::expected<void, InstallRefusal> verify(const StagedUpdate& staged) const;
    std::expected<void, InstallRefusal> install(const StagedUpdate& staged) const override;
    void discard(const StagedUpdate& staged) const override;
    bool relaunch() const override;

    // Exchanges two entries in one step; the system's reason on failure.
    static std::optional<std::string> swap(const std::string& a, const std::string& b);

private:
    InstallRefusal rollBack(const StagedUpdate& staged, const std::string& why) const;
    Config config_;
};

}  // namespace appupdate
